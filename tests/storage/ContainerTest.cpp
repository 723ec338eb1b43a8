// Byte coders, the file header and the record streams.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "FixedClock.h"
#include "StorageTestUtil.h"
#include "storage/ByteOrder.h"
#include "storage/PdbHeader.h"
#include "storage/RecordIO.h"

namespace corvane {
namespace {

using testing::MakeLocalTime;
using testing::ScopedFixedClock;
using testing::TempDir;

// One round-trip case: the value, the byte order, and the three bytes that order must produce.
struct ThreeByteCase {
  std::uint32_t value;
  bool bigEndian;
  std::array<std::uint8_t, 3> bytes;
};

// GoogleTest uses this to name a failing parameter, printed in hex with its byte order.
void PrintTo(const ThreeByteCase& c, std::ostream* os) { *os << "0x" << std::hex << c.value << (c.bigEndian ? " big" : " little") << std::dec; }

class ThreeByteTest : public ::testing::TestWithParam<ThreeByteCase> {};

TEST_P(ThreeByteTest, WritesAndReadsBothByteOrders) {
  const auto& c = GetParam();
  // The 0xEE filler makes any byte the writer leaves untouched show up as a mismatch.
  std::uint8_t out[3] = {0xEE, 0xEE, 0xEE};
  Write3ByteLong(c.value, out, c.bigEndian);
  EXPECT_EQ(out[0], c.bytes[0]);
  EXPECT_EQ(out[1], c.bytes[1]);
  EXPECT_EQ(out[2], c.bytes[2]);
  // Reading back is compared against the value masked to 24 bits, because the writer keeps only
  // the low three bytes.
  EXPECT_EQ(Read3ByteLong(c.bytes.data(), c.bigEndian), c.value & 0xFFFFFF);
}

// The cases check the same value in both orders, zero, all ones, and where the lowest byte lands
// in each order.
INSTANTIATE_TEST_SUITE_P(
    Values, ThreeByteTest,
    ::testing::Values(ThreeByteCase{0x123456, true, {0x12, 0x34, 0x56}},
                      ThreeByteCase{0x123456, false, {0x56, 0x34, 0x12}},
                      ThreeByteCase{0, false, {0, 0, 0}},
                      ThreeByteCase{0xFFFFFF, true, {0xFF, 0xFF, 0xFF}},
                      ThreeByteCase{0x000001, false, {0x01, 0x00, 0x00}},
                      ThreeByteCase{0x000001, true, {0x00, 0x00, 0x01}}));

TEST(ByteOrderTest, ThreeByteWriteDropsBitsAbove24) {
  std::uint8_t out[3];
  // The top byte 0xAB is dropped silently, so reading back yields only 0x123456.
  Write3ByteLong(0xAB123456, out, false);
  EXPECT_EQ(Read3ByteLong(out, false), 0x123456u);
}

// The memory short reader is big-endian and returns the two bytes it consumed. A 16-bit target
// gets the raw 0xFFFE, while a 32-bit signed target is sign-extended to -2.
TEST(ByteOrderTest, MemoryShortReadsUnsignedOrSignExtended) {
  const std::uint8_t bytes[2] = {0xFF, 0xFE};
  std::uint16_t u = 0;
  std::int32_t s = 0;
  EXPECT_EQ(ReadMemShort(bytes, &u), 2);
  EXPECT_EQ(ReadMemShort(bytes, &s), 2);
  EXPECT_EQ(u, 0xFFFE);
  EXPECT_EQ(s, -2);
  std::uint8_t out[2];
  EXPECT_EQ(WriteMemShort(out, 0x1234), 2);
  EXPECT_EQ(out[0], 0x12);
  EXPECT_EQ(out[1], 0x34);
}

TEST(ByteOrderTest, LittleAndBigEndianCodersAreMirrorImages) {
  std::uint8_t b[4];
  // Storing big-endian and loading little-endian reverses the bytes: 01 02 03 04 reads back as
  // 0x04030201.
  StoreBE32(b, 0x01020304);
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(b[3], 4);
  EXPECT_EQ(LoadLE32(b), 0x04030201u);
  StoreLE16(b, 0xABCD);
  EXPECT_EQ(b[0], 0xCD);
  EXPECT_EQ(LoadBE16(b), 0xCDAB);
}

// The FILE helpers write big-endian and return 1 on success.
TEST(ByteOrderTest, FileHelpersAreBigEndianAndReadMissingBytesAsZero) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::tmpfile(), &std::fclose);
  ASSERT_TRUE(f);
  EXPECT_EQ(WriteShort(f.get(), 0xFFFE), 1);
  EXPECT_EQ(WriteLong(f.get(), -2), 1);
  EXPECT_EQ(WriteULong(f.get(), 0x01020304), 1);
  std::fputc(0x7F, f.get());  // a lone byte before the end
  std::rewind(f.get());
  std::int32_t wide = 0;
  std::int32_t l = 0;
  std::uint32_t ul = 0;
  std::uint16_t partial = 0;
  // Unlike the memory reader and the record source, the file reader fills a 32-bit target without
  // sign extension, so it holds 0xFFFE.
  EXPECT_EQ(ReadShort(f.get(), &wide), 1);
  EXPECT_EQ(wide, 0xFFFE) << "the 32-bit form does not sign-extend";
  EXPECT_EQ(ReadLong(f.get(), &l), 1);
  EXPECT_EQ(l, -2);
  EXPECT_EQ(ReadULong(f.get(), &ul), 1);
  EXPECT_EQ(ul, 0x01020304u);
  // Only the lone 0x7F is left before end of file. The missing second byte reads as zero, giving
  // 0x7F00, and the call still reports success.
  EXPECT_EQ(ReadShort(f.get(), &partial), 1);
  EXPECT_EQ(partial, 0x7F00);
}

// ---- header ----------------------------------------------------------------

PDBHeader SampleHeader() {
  // Each field gets a distinct value so that swapped or misplaced offsets show up in the layout
  // test.
  PDBHeader h;
  h.SetName("Inventory");
  h.pdbflags = 0x0008;
  h.pdbversion = 0x0102;
  h.creationTime = 0x11223344;
  h.modificationTime = 0x55667788;
  h.backupTime = 0x99AABBCC;
  h.modificationNumber = 86;
  h.appInfoOffset = 896;
  h.sortInfoOffset = 0x0A0B0C0D;
  h.pdbtype = kCorvType;
  h.pdbcreator = kCorvCreator;
  h.uniqueID = 0x01020304;
  h.nextRecordID = 0x05060708;
  h.numRecords = 0x1234;
  return h;
}

// Layout checked here: the name at 0 with byte 31 zero, then 16-bit flags at 32 and version at 34.
// Next come 32-bit creation, modification and backup times at 36, 40 and 44, the modification
// number at 48, and the app-info and sort-info offsets at 52 and 56. Type and creator follow at 60
// and 64, then the unique and next record IDs at 68 and 72, and the 16-bit record count at 76.
TEST(PdbHeaderTest, EncodesEveryFieldAtItsOffset) {
  std::uint8_t bytes[kPdbHeaderSize];
  EncodeHeader(SampleHeader(), bytes);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes)), "Inventory");
  EXPECT_EQ(bytes[31], 0);
  EXPECT_EQ(LoadBE16(bytes + 32), 0x0008);
  EXPECT_EQ(LoadBE16(bytes + 34), 0x0102);
  EXPECT_EQ(LoadBE32(bytes + 36), 0x11223344u);
  EXPECT_EQ(LoadBE32(bytes + 40), 0x55667788u);
  EXPECT_EQ(LoadBE32(bytes + 44), 0x99AABBCCu);
  EXPECT_EQ(LoadBE32(bytes + 48), 86u);
  EXPECT_EQ(LoadBE32(bytes + 52), 896u);
  EXPECT_EQ(LoadBE32(bytes + 56), 0x0A0B0C0Du);
  // Both four-character codes encode as the same text, "Corv", so the checks at 60 and 64 only
  // prove that each code lands in its own slot.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes + 60), 4), "Corv");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes + 64), 4), "Corv");
  EXPECT_EQ(LoadBE32(bytes + 68), 0x01020304u);
  EXPECT_EQ(LoadBE32(bytes + 72), 0x05060708u);
  EXPECT_EQ(LoadBE16(bytes + 76), 0x1234);

  // Decoding then encoding again must reproduce every byte, so no field is lost or moved on the
  // way through the struct.
  PDBHeader back;
  DecodeHeader(bytes, back);
  std::uint8_t again[kPdbHeaderSize];
  EncodeHeader(back, again);
  EXPECT_EQ(0, std::memcmp(bytes, again, kPdbHeaderSize));
}

TEST(PdbHeaderTest, NameIsCutTo31CharactersAndTerminated) {
  PDBHeader h;
  // SetName keeps 31 characters, so byte 31 of the encoded header is always the terminator.
  h.SetName(std::string(40, 'N'));
  EXPECT_EQ(h.Name(), std::string(31, 'N'));
  std::uint8_t bytes[kPdbHeaderSize];
  EncodeHeader(h, bytes);
  EXPECT_EQ(bytes[31], 0);
  // A name without terminator on disk is read as 31 characters.
  std::memset(bytes, 'Q', 32);
  DecodeHeader(bytes, h);
  EXPECT_EQ(h.Name(), std::string(31, 'Q'));
}

TEST(PdbHeaderTest, InitPDBHeaderUsesTheClock) {
  // The fixed clock reports a local time with daylight saving in effect, alongside the given epoch
  // seconds.
  ScopedFixedClock clock(MakeLocalTime(2021, 7, 1, 12, 0, 0, /*dst=*/true), 1625140800);
  PDBHeader h;
  h.numRecords = 7;
  h.uniqueID = 9;
  InitPDBHeader("New", h, clock.clock());
  EXPECT_EQ(h.Name(), "New");
  EXPECT_EQ(h.pdbflags, 8);
  EXPECT_EQ(h.pdbversion, 0);
  // The modification time is set five seconds after the creation time. The record count and both
  // IDs are reset to zero even though the header had other values.
  EXPECT_EQ(h.creationTime, 1625140800u + 3600u) << "daylight-saving time adds an hour";
  EXPECT_EQ(h.modificationTime, h.creationTime + 5);
  EXPECT_EQ(h.backupTime, 0u);
  EXPECT_EQ(h.modificationNumber, 86u);
  // 86 and 416 are the fixed values InitPDBHeader writes. The test only pins them.
  EXPECT_EQ(h.appInfoOffset, 416u);
  EXPECT_EQ(h.sortInfoOffset, 0u);
  EXPECT_EQ(h.pdbtype, kCorvType);
  EXPECT_EQ(h.pdbcreator, kCorvCreator);
  EXPECT_EQ(h.uniqueID, 0u);
  EXPECT_EQ(h.nextRecordID, 0u);
  EXPECT_EQ(h.numRecords, 0);
}

// An encoded header followed by `extra` zero bytes, used as the contents of a test file.
Bytes HeaderFile(const PDBHeader& h, std::size_t extra = 0) {
  Bytes bytes(kPdbHeaderSize + extra, 0);
  EncodeHeader(h, bytes.data());
  return bytes;
}

// When the creation time is later than the modification time, WriteHeader lowers it to the
// modification time. The header is taken by reference, so the caller's copy changes too, as the
// check on h shows.
TEST(PdbHeaderTest, WriteHeaderLowersCreationTimeInCallersHeaderToo) {
  PDBHeader h = SampleHeader();
  h.creationTime = 2000;
  h.modificationTime = 1000;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::tmpfile(), &std::fclose);
  ASSERT_EQ(WriteHeader(h, f.get()), 1);
  EXPECT_EQ(h.creationTime, 1000u);
  std::rewind(f.get());
  std::uint8_t bytes[kPdbHeaderSize];
  ASSERT_EQ(std::fread(bytes, 1, kPdbHeaderSize, f.get()), kPdbHeaderSize);
  EXPECT_EQ(LoadBE32(bytes + 36), 1000u);
  EXPECT_EQ(LoadBE32(bytes + 40), 1000u);
}

// ReadHeader applies the same clamp when reading: creation 5000 after modification 4000 becomes
// 4000. An unknown type still reads as success.
TEST(PdbHeaderTest, ReadHeaderClampsTimesAndChecksOnlyTheCreator) {
  TempDir dir;
  PDBHeader h = SampleHeader();
  h.creationTime = 5000;
  h.modificationTime = 4000;
  h.pdbtype = FourCC("XXXX");
  testing::WriteBytes(dir.File("a.pdb"), HeaderFile(h));
  PDBHeader read;
  EXPECT_EQ(ReadHeader(dir.File("a.pdb"), read), 1) << "the type field is not checked";
  EXPECT_EQ(read.creationTime, 4000u);
  EXPECT_EQ(read.modificationTime, 4000u);
  int error = 0;
  EXPECT_TRUE(PDBFileIsCV3File(dir.File("a.pdb"), &error));
}

// Only the creator code decides acceptance.
TEST(PdbHeaderTest, OtherCreatorIsRejectedWhateverTheType) {
  TempDir dir;
  PDBHeader h = SampleHeader();
  h.pdbcreator = FourCC("Xorv");
  h.pdbtype = kCorvType;
  testing::WriteBytes(dir.File("b.pdb"), HeaderFile(h));
  PDBHeader read;
  // A wrong creator gives -1, but the decoded fields are still stored in `read`.
  EXPECT_EQ(ReadHeader(dir.File("b.pdb"), read), -1);
  EXPECT_EQ(read.Name(), "Inventory") << "the header is filled in either case";
  EXPECT_EQ(read.pdbcreator, FourCC("Xorv"));
  int error = 0;
  // The file could be read, so no error is reported. The result is false only because the creator
  // differs.
  EXPECT_FALSE(PDBFileIsCV3File(dir.File("b.pdb"), &error));
  EXPECT_EQ(error, 0);
  // Passing the other creator explicitly makes the same file acceptable.
  EXPECT_EQ(ReadHeaderWithCreator(dir.File("b.pdb"), read, FourCC("Xorv")), 1);
}

TEST(PdbHeaderTest, MissingOrShortFiles) {
  TempDir dir;
  PDBHeader read;
  // A missing file gives 0 from ReadHeader and -1 in the error out-parameter of PDBFileIsCV3File.
  EXPECT_EQ(ReadHeader(dir.File("missing.pdb"), read), 0);
  int error = 0;
  EXPECT_FALSE(PDBFileIsCV3File(dir.File("missing.pdb"), &error));
  EXPECT_EQ(error, -1);

  Bytes bytes = HeaderFile(SampleHeader());
  bytes.resize(70);  // the creator is there, the rest of the header is not
  testing::WriteBytes(dir.File("short.pdb"), bytes);
  // At 70 bytes the header is incomplete, so ReadHeader fails. The creator at 64 to 67 is still
  // complete, so the creator check passes.
  EXPECT_EQ(ReadHeader(dir.File("short.pdb"), read), 0);
  error = 0;
  EXPECT_TRUE(PDBFileIsCV3File(dir.File("short.pdb"), &error));
  // At 66 bytes the creator itself is cut, so the check fails.
  bytes.resize(66);
  testing::WriteBytes(dir.File("shorter.pdb"), bytes);
  EXPECT_FALSE(PDBFileIsCV3File(dir.File("shorter.pdb"), &error));
  EXPECT_EQ(FourCCText(kCorvCreator), "Corv");
}

// ---- RecordIO ----------------------------------------------------------------

TEST(RecordIOTest, WritersAreBigEndianAndWriteRecordHandsOverThenResets) {
  testing::MemoryRecordSink sink;
  sink.Putc(0xAA);
  sink.WriteShort(0x0102);
  sink.WriteLong(-1);
  sink.WriteULong(0x0A0B0C0D);
  const std::uint8_t raw[2] = {7, 8};
  sink.Write(raw, 2);
  // 1 + 2 + 4 + 4 + 2 = 13 bytes are buffered before the record is handed over.
  EXPECT_EQ(sink.GetBufLen(), 13u);
  const std::uint8_t uid[3] = {1, 2, 3};
  // WriteRecord passes the buffer to the sink and empties it, so the next record starts at length
  // zero.
  EXPECT_EQ(sink.WriteRecord(0, uid), 1);
  EXPECT_EQ(sink.GetBufLen(), 0u);
  ASSERT_EQ(sink.records.size(), 1u);
  EXPECT_EQ(sink.records[0],
            (Bytes{0xAA, 1, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0x0A, 0x0B, 0x0C, 0x0D, 7, 8}));
}

TEST(RecordIOTest, ReadingPastTheRecordReportsZero) {
  // One 8-byte record is read from memory.
  testing::MemoryRecordSource source({Bytes{0x80, 0x01, 0xFF, 0xFE, 0, 0, 0, 5}});
  ASSERT_EQ(source.ReadRecord(), 1);
  signed char c = 0;
  // ReadChar into a signed char turns 0x80 into -128.
  EXPECT_EQ(source.ReadChar(&c), 1);
  EXPECT_EQ(c, -128);
  std::int32_t s = 0;
  // Reset rewinds to the start of the current record so the same bytes can be read again as
  // shorts.
  source.Reset();
  std::uint16_t u = 0;
  EXPECT_EQ(source.ReadShort(&u), 1);
  EXPECT_EQ(u, 0x8001);
  // Here, unlike the FILE reader, a 32-bit target is sign-extended.
  EXPECT_EQ(source.ReadShort(&s), 1);
  EXPECT_EQ(s, -2) << "the 32-bit target is sign-extended";
  std::int32_t l = 0;
  EXPECT_EQ(source.ReadLong(&l), 1);
  EXPECT_EQ(l, 5);
  // 2 + 2 + 4 bytes consume the whole record, so nothing is left. The read-error check still
  // reports 1 because no read has gone past the end yet.
  EXPECT_EQ(source.GetReadLen(), 0u);
  EXPECT_EQ(source.CheckReadError(), 1);
  // A read past the end returns 0, zeroes the target, and makes the read-error check return 0.
  EXPECT_EQ(source.ReadChar(&c), 0);
  EXPECT_EQ(source.CheckReadError(), 0);
  EXPECT_EQ(c, 0) << "bytes past the record read as zero";
  EXPECT_EQ(source.ReadRecord(), 0) << "no record left";
}

TEST(RecordIOTest, ARecordOverTheLimitIsRefused) {
  testing::MemoryRecordSink sink;
  // Exactly kMaxRecordSize bytes still fit. The next byte sets the overflow flag.
  Bytes big(kMaxRecordSize, 1);
  sink.Write(big.data(), big.size());
  EXPECT_FALSE(sink.Overflowed());
  sink.Putc(2);
  EXPECT_TRUE(sink.Overflowed());
  // An overflowed record is not written, and the buffer is cleared so that the next record holds
  // only the byte written after.
  EXPECT_EQ(sink.WriteRecord(0, nullptr), 0);
  EXPECT_TRUE(sink.records.empty());
  // The stream is usable again afterwards.
  sink.Putc(3);
  EXPECT_EQ(sink.WriteRecord(0, nullptr), 1);
  EXPECT_EQ(sink.records.at(0), Bytes{3});
}

TEST(RecordIOTest, ReadRecordReportsIDsToTheMap) {
  // Each record read is reported to the attached map, so after two reads the map holds two entries
  // and the lookup gives position 1.
  testing::MemoryRecordSource source({Bytes{1}, Bytes{2}});
  UIDMap map;
  source.SetUIDMap(&map);
  EXPECT_EQ(source.ReadRecord(), 1);
  EXPECT_EQ(source.ReadRecord(), 1);
  EXPECT_EQ(source.RecordCount(), 2);
  EXPECT_EQ(map.Count(), 2);
  int position = -1;
  EXPECT_EQ(map.GetUID(1, nullptr, &position), 1);
  EXPECT_EQ(position, 1);
}

// A file of three records with the record list of a real container.
Bytes ThreeRecordFile(std::size_t lastSize) {
  // The header claims 3 records, followed by three 8-byte list entries. Each entry holds a
  // big-endian offset, one attribute byte, and the ID bytes 12 34 5x.
  PDBHeader h;
  InitPDBHeader("Three", h, SystemClock());
  h.numRecords = 3;
  Bytes file(kPdbHeaderSize + 3 * 8, 0);
  EncodeHeader(h, file.data());
  const std::uint32_t first = static_cast<std::uint32_t>(file.size());
  // The records are "ab" (2 bytes), "cde" (3 bytes) and then lastSize bytes of 'z'. Each offset is
  // the previous one plus that record's size.
  const std::uint32_t offsets[3] = {first, first + 2, first + 5};
  const std::uint8_t attrs[3] = {0x40, 0x00, 0x81};
  for (int i = 0; i < 3; ++i) {
    std::uint8_t* e = file.data() + kPdbHeaderSize + 8 * i;
    StoreBE32(e, offsets[i]);
    e[4] = attrs[i];
    e[5] = 0x12;
    e[6] = 0x34;
    e[7] = static_cast<std::uint8_t>(0x50 + i);
  }
  file.insert(file.end(), {'a', 'b', 'c', 'd', 'e'});
  file.insert(file.end(), lastSize, 'z');
  return file;
}

TEST(RecordIOFileTest, ReadsRecordsThroughTheListAndLastToTheEnd) {
  TempDir dir;
  testing::WriteBytes(dir.File("t.pdb"), ThreeRecordFile(1000));
  RecordIOFile io;
  // InitRead takes the record count and the offset of the list, which directly follows the header.
  ASSERT_EQ(io.InitRead(dir.File("t.pdb"), 3, kPdbHeaderSize), 1);
  ASSERT_EQ(io.Entries().size(), 3u);
  // The ID 0x123450 is stored 12 34 50 and held least significant first.
  EXPECT_EQ(io.Entries()[0].uid, (std::array<std::uint8_t, 3>{0x50, 0x34, 0x12}));
  std::uint8_t attr = 0;
  std::uint8_t uid[3];
  ASSERT_EQ(io.ReadRecord(&attr, uid), 1);
  // A record's length is the next entry's offset minus its own, here 2 and then 3.
  EXPECT_EQ(io.GetLength(), 2u);
  EXPECT_EQ(attr, 0x40);
  EXPECT_EQ(uid[0], 0x50);
  EXPECT_EQ(io.GetAttr(), 0x40);
  ASSERT_EQ(io.ReadRecord(&attr, uid), 1);
  EXPECT_EQ(io.GetLength(), 3u);
  EXPECT_EQ(io.GetBuf()[0], 'c');
  ASSERT_EQ(io.ReadRecord(&attr, uid), 1);
  EXPECT_EQ(io.GetLength(), 1000u) << "the last record extends to the end of the file";
  EXPECT_EQ(attr, 0x81);
  std::uint8_t last[3];
  io.GetUID(last);
  // The third ID was stored as 12 34 52, so its first held byte is 0x52.
  EXPECT_EQ(last[0], 0x52);
  EXPECT_EQ(io.ReadRecord(&attr, uid), 0);
}

// The first two records are read normally. Only the oversize last record fails, with an error text
// that the test checks.
TEST(RecordIOFileTest, LastRecordOverTheLimitIsRefused) {
  TempDir dir;
  testing::WriteBytes(dir.File("t.pdb"), ThreeRecordFile(kMaxRecordSize + 1));
  RecordIOFile io;
  ASSERT_EQ(io.InitRead(dir.File("t.pdb"), 3, kPdbHeaderSize), 1);
  EXPECT_EQ(io.ReadRecord(), 1);
  EXPECT_EQ(io.ReadRecord(), 1);
  EXPECT_EQ(io.ReadRecord(), 0);
  EXPECT_NE(io.LastError().find("65536"), std::string::npos) << io.LastError();
}

TEST(RecordIOFileTest, InitReadFailsForMissingFileOrCutList) {
  TempDir dir;
  RecordIOFile io;
  EXPECT_EQ(io.InitRead(dir.File("none.pdb"), 3, kPdbHeaderSize), 0);
  EXPECT_FALSE(io.LastError().empty());
  testing::WriteBytes(dir.File("t.pdb"), ThreeRecordFile(0));
  // Twenty entries would run far past the end of this 107-byte file, so the list cannot be read.
  EXPECT_EQ(io.InitRead(dir.File("t.pdb"), 20, kPdbHeaderSize), 0);
  EXPECT_FALSE(io.LastError().empty());
}

TEST(RecordIOFileTest, DumpRecordWritesOnlyTheBytes) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::tmpfile(), &std::fclose);
  RecordIOFile io;
  io.InitWrite(f.get());
  io.WriteShort(0x4142);
  const std::uint8_t uid[3] = {9, 9, 9};
  EXPECT_EQ(io.WriteRecord(0x40, uid), 1);
  // WriteRecord passes the attribute and ID but writes only the two data bytes, leaving the file
  // position at 2.
  EXPECT_EQ(std::ftell(f.get()), 2);
}

}  // namespace
}  // namespace corvane
