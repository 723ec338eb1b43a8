/*
 * Checks a database file's structure without changing it and reports each problem as one line of
 * text. CheckDatabaseFile reads just enough of the file into one block and passes it to
 * CheckDatabaseBytes, which checks the header and record list first and stops if any offset is
 * wrong. Only then are record 0 checked as the schema, records 1 to 100 as popup lists, record 101
 * as the deleted-record log and each later record as data, judged by the field types the schema
 * check read.
 */
#include "storage/FileCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/AtomicFile.h"
#include "storage/ByteOrder.h"
#include "storage/LargeBlock.h"
#include "storage/PdbHeader.h"
#include "storage/PopupList.h"
#include "storage/RecordIO.h"
#include "storage/RecordLayout.h"
#include "storage/Schema.h"

namespace corvane {
namespace {

// Collects problem lines into the caller's vector; each Check method inspects one kind of record
// and reports through Problem, so one Checker serves a whole file.
class Checker {
 public:
  explicit Checker(std::vector<std::string>& problems) : problems_(problems) {}

  void Problem(const std::string& text) {
    // At most 200 lines are kept, so a file with thousands of damaged records still gives a
    // bounded report; later problems are dropped silently.
    if (problems_.size() < 200) problems_.push_back(text);
  }

  void CheckSchema(ByteView rec, MasterRecord& master) {
    if (rec.size() != kMasterRecordSize) {
      Problem("schema record is " + std::to_string(rec.size()) + " bytes, expected 35852");
      if (rec.size() < kMasterRecordSize) return;
    }
    RecordIO io;
    io.Init();
    std::memcpy(io.GetBuf(), rec.data(), kMasterRecordSize);
    io.SetLineLen(kMasterRecordSize);
    // Check the raw display orders before the reader repairs them.
    const std::size_t orderOffset = 12275;
    std::array<bool, kNumFields> seen{};
    bool permutation = true;
    // Each of the 100 bytes must name a distinct field below 100; a repeated or out-of-range byte
    // marks the order as no permutation, and one line reports all such bytes.
    for (int i = 0; i < kNumFields; ++i) {
      const std::uint8_t f = rec[orderOffset + i];
      if (f >= kNumFields || seen[f]) permutation = false;
      else seen[f] = true;
    }
    if (!permutation) Problem("schema: the field display order is not a permutation of 0-99");
    for (int v = 0; v < kNumViews; ++v) {
      // Each view's display order starts 66 bytes into its kViewSize-byte block, the blocks
      // following one another from offset 12972; only the first out-of-range byte of a view is
      // reported.
      const std::size_t viewOrder = 12972 + std::size_t(v) * kViewSize + 66;
      for (int i = 0; i < kNumFields; ++i)
        if (rec[viewOrder + i] >= kNumFields) {
          Problem("schema: view " + std::to_string(v + 1) + " display order names field " +
                  std::to_string(rec[viewOrder + i]));
          break;
        }
    }
    // ReadRecordInfo reads through a stream; feed it this record.
    class OneRecord : public RecordIO {
     public:
      explicit OneRecord(ByteView r) : r_(r) { Init(); }
      int GetRecord(std::uint8_t*, std::uint8_t*) override {
        std::memcpy(buffer_.data(), r_.data(), r_.size());
        SetLineLen(r_.size());
        return 1;
      }
     private:
      ByteView r_;
    } one(rec);
    ReadRecordInfo(master, one);
    for (int f = 0; f < kNumFields; ++f) {
      const int type = master.Fields[f].fieldtype;
      if (!IsValidFieldType(type))
        Problem("schema: field " + std::to_string(f + 1) + " has the invalid type " +
                std::to_string(type));
    }
    if (master.numviews < 0 || master.numviews > kNumViews)
      Problem("schema: " + std::to_string(master.numviews) + " views in use, at most 20");
  }

  void CheckPopup(int field, ByteView rec) {
    PopupField list;
    std::string why;
    const std::string where = "popup list of field " + std::to_string(field + 1);
    // A nonzero result means the popup record could not be parsed; with no reason given it is
    // reported as an empty record, and the size checks are skipped.
    if (ParsePopups(list, rec, &why) != 0) {
      Problem(where + ": " + (why.empty() ? "empty record" : why));
      return;
    }
    if (PopupRecordSize(list) != rec.size())
      Problem(where + ": record is " + std::to_string(rec.size()) + " bytes, its contents need " +
              std::to_string(PopupRecordSize(list)));
    // Deleted items are kept as 16-byte entries, so a length that is not a multiple of 16 means
    // the last one is cut off.
    if (list.deletedpopups.size() % 16 != 0) Problem(where + ": deleted-item log is cut off");
  }

  void CheckDeletedLog(ByteView rec) {
    if (rec.empty() || rec[0] != kRecordHeaderSize) {
      Problem("deleted-record log: the record does not start with 22");
      return;
    }
    if (rec.size() < 28) {
      Problem("deleted-record log: record is shorter than its fixed part");
      return;
    }
    // The entry count is a little-endian 16-bit value at offset 23, after the length byte and the
    // 22-byte header; with a 28-byte fixed part and 16 bytes per entry, 3 entries need 28 + 48 =
    // 76 bytes.
    const std::size_t d = LoadLE16(rec.data() + 23);
    if (rec.size() != 28 + 16 * d)
      Problem("deleted-record log: " + std::to_string(d) + " entries need " +
              std::to_string(28 + 16 * d) + " bytes, the record has " +
              std::to_string(rec.size()));
  }

  // A sound record is checked without building any text: the place of a
  // problem is named only once there is one.
  void CheckDataRecord(int index, ByteView rec, const MasterRecord& master) {
    const auto where = [index] { return "record " + std::to_string(index + 1); };
    if (rec.empty()) {
      Problem(where() + ": empty");
      return;
    }
    // The first byte is the header length: 0 for a record stored without a header,
    // kRecordHeaderSize for one with it; any other value leaves no way to find the fields.
    if (rec[0] != 0 && rec[0] != kRecordHeaderSize) {
      Problem(where() + ": header length byte is " + std::to_string(rec[0]));
      return;
    }
    // Fields start after the length byte and the header: at 1 for a headerless record, at 23 for
    // one with a 22-byte header.
    std::size_t pos = 1 + rec[0];
    if (pos > rec.size()) {
      Problem(where() + ": shorter than its header");
      return;
    }
    // Byte 12 is the header's flags byte (offset 11 in the header, after the length byte). A
    // wholly enciphered record cannot be walked and is skipped; with only fields enciphered, text
    // terminators of fields marked encrypt go unchecked.
    const bool enciphered = HasRecordHeader(rec) && (rec[12] & kFlagFieldsEnciphered);
    if (HasRecordHeader(rec) && (rec[12] & kFlagRecordEnciphered)) return;  // opaque
    for (int f = 0; f < kNumFields; ++f) {
      if (pos + 2 > rec.size()) {
        Problem(where() + ": field " + std::to_string(f + 1) + " runs past the end of the record");
        return;
      }
      // Each field is a little-endian 16-bit length followed by that many bytes; kEndMarker in
      // place of a length ends the record before field 100.
      const std::uint16_t len = LoadLE16(rec.data() + pos);
      if (len == kEndMarker) {
        // A record written before later fields were added ends early: the
        // fields after its end read as empty.
        pos += 2;
        break;
      }
      pos += 2;
      if (pos + len > rec.size()) {
        Problem(where() + ": field " + std::to_string(f + 1) + " runs past the end of the record");
        return;
      }
      if (const char* why = ValueProblem(f, rec.subspan(pos, len), enciphered && master.Fields[f].encrypt, master))
        Problem(where() + ", field " + std::to_string(f + 1) + " (" +
                FieldTypeName(master.Fields[f].fieldtype) + "): " + why);
      pos += len;
    }
    if (pos != rec.size())
      Problem(where() + ": " + std::to_string(rec.size() - pos) + " stray bytes after the last field");
  }

  // What is wrong with one stored value, or null when it is sound.
  static const char* ValueProblem(int f, ByteView v, bool enciphered, const MasterRecord& master) {
    const auto expect = [](bool ok, const char* why) -> const char* { return ok ? nullptr : why; };
    // A text value is terminated when its first zero byte is its last byte: 'ab\0' passes, while
    // 'a\0b\0' and 'ab' do not.
    const auto terminated = [&] { return !v.empty() && std::memchr(v.data(), 0, v.size()) == &v.back(); };
    switch (master.Fields[f].fieldtype) {
      case kFieldUnused:
        return expect(v.empty(), "unused field holds data");
      case kFieldText:
      case kFieldDBPopup:
      case kFieldConditional:
      case kFieldFloat:
      case kFieldCalculated:
      case kFieldNote:
        // An empty value may be stored with length 0 (import writes it so).
        if (!enciphered && !v.empty()) return expect(terminated(), "text is not terminated where its length says");
        return nullptr;
      case kFieldInteger:
        // An empty number is stored with length 0 (import writes it so).
        return expect(v.empty() || v.size() == 4, "value is not 4 bytes");
      case kFieldUnique:
      case kFieldLink:
      case kFieldDate:
      case kFieldTime:
        return expect(v.size() == 4, "value is not 4 bytes");
      case kFieldPopup:
        return expect(v.size() == 14, "value is not 14 bytes");
      case kFieldCheckbox:
        return expect(v.size() == 1, "value is not 1 byte");
      case kFieldImage:
        // An empty picture is one zero byte; a stored one is 2001 bytes whose first byte is
        // nonzero.
        return expect((v.size() == 1 && v[0] == 0) || (v.size() == 2001 && v[0] != 0),
                      "picture is neither empty nor 2001 bytes");
      case kFieldLinked:
        // The first 24 bytes are not checked; the text after them must end at its first zero byte,
        // so 25 bytes is the least a value can hold.
        if (v.size() < 25) return "linked value is shorter than 25 bytes";
        if (!enciphered)
          return expect(std::memchr(v.data() + 24, 0, v.size() - 24) == &v.back(),
                        "linked text is not terminated where its length says");
        return nullptr;
      case kFieldExternal:
        // Length 0 is an empty value: the record reader zeroes the slot,
        // and an import writes it so.
        return expect(v.empty() || static_cast<int>(v.size()) == master.Fields[f].sizealloc,
                      "value size differs from the field's size");
      // Types with no case above (Heading and Relationship among them) must hold nothing.
      default:
        return expect(v.empty(), "field of this type holds data");
    }
  }

 private:
  std::vector<std::string>& problems_;
};

}  // namespace

namespace {

// Reads up to `size` bytes at `offset`; how many were read (fewer at the
// end of the file), or -1 when reading fails.
long long ReadAt(int fd, std::uint8_t* to, std::size_t size, std::uint64_t offset) {
  std::size_t got = 0;
  // pread may return fewer bytes than asked, so it is called until the span is filled; an
  // interrupted call is retried, and a return of 0 marks the end of the file.
  while (got < size) {
    const ssize_t n = ::pread(fd, to + got, size - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<long long>(got);
}

}  // namespace

std::vector<std::string> CheckDatabaseFile(const std::string& path) {
  // The file is read once, in one piece, into memory of the right size: no
  // buffer grows and is copied on the way. Nothing past the end of the
  // last record's largest possible length is read, so a huge file that is
  // not a database costs no more than a database.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {"cannot read the file"};
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // Not a plain file (a pipe, a device): read as it comes.
    Bytes file;
    if (!ReadWholeFile(path, file)) return {"cannot read the file"};
    return CheckDatabaseBytes(file);
  }
  const auto fileSize = static_cast<std::uint64_t>(st.st_size);
  std::uint64_t wanted = fileSize;
  std::uint8_t head[kPdbHeaderSize];
  // If the header cannot be read, the whole file is read; if the record list cannot, the last
  // record is taken to start at the list's end.
  if (fileSize >= kPdbHeaderSize && ReadAt(fd, head, kPdbHeaderSize, 0) == kPdbHeaderSize) {
    // The entry count is the big-endian 16-bit value at offset 76 of the header; each list entry
    // is 8 bytes and starts with a big-endian 32-bit offset.
    const std::uint64_t entries = LoadBE16(head + 76);
    const std::uint64_t listEnd = kPdbHeaderSize + 8 * entries;
    std::uint64_t lastStart = listEnd;
    if (listEnd <= fileSize) {
      std::vector<std::uint8_t> list(static_cast<std::size_t>(8 * entries));
      if (ReadAt(fd, list.data(), list.size(), kPdbHeaderSize) == static_cast<long long>(list.size()))
        for (std::size_t i = 0; i < entries; ++i)
          lastStart = std::max<std::uint64_t>(lastStart, LoadBE32(list.data() + 8 * i));
    }
    // One byte more than a record can hold still shows the last record as
    // too large, as the whole file would.
    wanted = std::min(fileSize, lastStart + kMaxRecordSize + 1);
  }
  // Example: a 10 MB file whose last record starts at 40000 is read only up to byte 40000 +
  // kMaxRecordSize + 1; a file shorter than that is read whole.
  LargeBlock image = NewLargeBlock(static_cast<std::size_t>(wanted));
  if (!image) return {"the file is too large to be read"};
  const long long got = ReadAt(fd, image.get(), static_cast<std::size_t>(wanted), 0);
  if (got < 0) return {"cannot read the file"};
  return CheckDatabaseBytes({image.get(), static_cast<std::size_t>(got)});
}

std::vector<std::string> CheckDatabaseBytes(ByteView file) {
  std::vector<std::string> problems;
  Checker check(problems);
  if (file.size() < kPdbHeaderSize) return {"the file is shorter than a header"};
  PDBHeader header;
  DecodeHeader(file.data(), header);
  // A wrong creator ends the check at once, since nothing else can be read as a database; a wrong
  // type is only noted.
  if (header.pdbcreator != kCorvCreator)
    return {"creator is '" + FourCCText(header.pdbcreator) + "', not a database file"};
  if (header.pdbtype != kCorvType)
    check.Problem("type is '" + FourCCText(header.pdbtype) + "', expected 'Corv'");
  const std::size_t entries = header.numRecords;
  // Entries 0 to 101 are the schema, the 100 popup lists and the deleted-record log, with data
  // records after them, so 102 entries mean no records and 65102 is the most allowed.
  if (entries < 102) return {"the record list has " + std::to_string(entries) + " entries, fewer than 102"};
  if (entries > kMaxRecords + 102)
    return {"the file holds " + std::to_string(entries - 102) + " records, more than 65000"};
  const std::size_t listEnd = kPdbHeaderSize + 8 * entries;
  if (listEnd > file.size()) return {"the record list runs past the end of the file"};
  std::vector<std::size_t> offsets(entries);
  for (std::size_t i = 0; i < entries; ++i)
    offsets[i] = LoadBE32(file.data() + kPdbHeaderSize + 8 * i);
  bool sound = true;
  for (std::size_t i = 0; i < entries; ++i) {
    // A record runs from its offset to the next one's, and the last one to the end of the file;
    // offsets must rise, and each span must fit within kMaxRecordSize.
    const std::size_t end = i + 1 < entries ? offsets[i + 1] : file.size();
    if (offsets[i] < listEnd) {
      check.Problem("record " + std::to_string(i) + " starts inside the header or record list");
      sound = false;
    }
    if (offsets[i] > file.size() || end > file.size()) {
      check.Problem("record " + std::to_string(i) + " lies past the end of the file");
      sound = false;
    } else if (end < offsets[i]) {
      check.Problem("record list points backwards at record " + std::to_string(i + 1));
      sound = false;
    } else if (end - offsets[i] > kMaxRecordSize) {
      check.Problem("record " + std::to_string(i) + " is larger than 65535 bytes");
      sound = false;
    }
  }
  // With any offset wrong, no record contents are read, because record() below would slice outside
  // the file.
  if (!sound) return problems;
  auto record = [&](std::size_t i) {
    const std::size_t end = i + 1 < entries ? offsets[i + 1] : file.size();
    return file.subspan(offsets[i], end - offsets[i]);
  };
  MasterRecord master;
  check.CheckSchema(record(0), master);
  for (int f = 0; f < kNumFields; ++f) check.CheckPopup(f, record(1 + f));
  check.CheckDeletedLog(record(101));
  for (std::size_t i = 102; i < entries; ++i)
    check.CheckDataRecord(static_cast<int>(i - 102), record(i), master);
  return problems;
}

}  // namespace corvane
