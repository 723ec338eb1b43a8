// Stored and working record forms and the conversions between them.
#include <gtest/gtest.h>

#include <random>

#include "StorageTestUtil.h"
#include "storage/RecordLayout.h"

namespace corvane {
namespace {

using testing::Concat;
using testing::PutBytes;
using testing::PutText;

MasterRecord SchemaWith(std::initializer_list<std::pair<int, int>> fields, bool headers = true,
                        int sizealloc = 40) {
  // saveusername decides whether stored records carry the 23-byte header slot. Every field is
  // given the same sizealloc unless a test changes it afterwards.
  MasterRecord m;
  IdentitySource ids;
  SetDefaultRecordInfo(m, ids);
  m.saveusername = headers ? 1 : 0;
  for (const auto& [field, type] : fields) testing::DefineField(m, field, type, sizealloc);
  return m;
}

// The header slot is a length byte of 22 followed by the 22-byte memory form. Every byte has a
// distinct value, so a misplaced byte shows up in the comparisons.
Bytes Header23(std::uint8_t flags = 0) {
  RecordHeader h;
  for (int i = 0; i < 8; ++i) h.user[i] = static_cast<std::uint8_t>(0x10 + i);
  h.created = {1, 2, 3};
  h.flags = flags;
  h.unique = 0x0405;
  h.modified = {6, 7, 8};
  Bytes out(23);
  out[0] = 22;
  WriteRecordHeaderIntoMemory(h, out.data() + 1);
  return out;
}

TEST(RecordLayoutTest, SingleTextFieldIsThirtyBytes) {
  MasterRecord m = SchemaWith({{0, kFieldText}});
  WorkingRecord w = InitWorkingRecordHandle(m);
  // The working buffer is always the full size reported by CalculateMaxWorkingSize, whatever the
  // record holds.
  ASSERT_EQ(w.size(), static_cast<std::size_t>(CalculateMaxWorkingSize(m)));
  const Bytes header = Header23();
  std::copy(header.begin(), header.end(), w.begin());
  PutText(w, 0, "ab");
  const Bytes stored = WriteWorkingRecord(w, m);
  // Each field slot is a two-byte length, least significant first, followed by the value, so "ab"
  // becomes 3,0,'a','b',0. 0xFF,0xFF ends the record, for 23 + 5 + 2 = 30 bytes. CalculateSaveSize
  // predicts that size exactly.
  EXPECT_EQ(stored, Concat({header, {0x03, 0x00, 'a', 'b', 0x00, 0xFF, 0xFF}}));
  EXPECT_EQ(stored.size(), 30u);
  EXPECT_EQ(CalculateSaveSize(w, m), 30);
}

TEST(RecordLayoutTest, UnusedMiddleSlotIsEmptyAndMarkerFollowsLastUsed) {
  MasterRecord m = SchemaWith({{0, kFieldText}, {2, kFieldInteger}}, false);
  WorkingRecord w = InitWorkingRecordHandle(m);
  PutText(w, 0, "a");
  testing::PutInt(w, 2, 0x01020304);
  // Without a header the record starts with a single 0 byte, the empty header slot. Field 1 is
  // undefined and stored as an empty length 0,0, and the integer is stored least significant
  // first.
  EXPECT_EQ(WriteWorkingRecord(w, m),
            (Bytes{0, 2, 0, 'a', 0, 0, 0, 4, 0, 4, 3, 2, 1, 0xFF, 0xFF}));

  testing::DefineField(m, 99, kFieldCheckbox);
  w = InitWorkingRecordHandle(m);
  PutText(w, 0, "a");
  testing::PutInt(w, 2, 0x01020304);
  PutBytes(w, 99, {1});
  const Bytes stored = WriteWorkingRecord(w, m);
  const Bytes tail = {0, 0, 1, 0, 1};  // field 98 empty, field 99 = 1, no marker
  // Defining field 99 fills the gap: 1 header byte + 4 + 2 + 6, then 96 empty two-byte slots for
  // fields 3 to 98, then field 99's 3 bytes, with no end marker after the final field.
  ASSERT_EQ(stored.size(), 1u + 4 + 2 + 6 + 96 * 2 + 3);
  EXPECT_EQ(Bytes(stored.end() - 5, stored.end()), tail);
}

// Each row gives one field type with its allocation, the bytes placed in the working slot, and the
// stored slot those bytes should become.
struct SlotCase {
  const char* name;
  int type;
  int sizealloc;
  Bytes value;     // working slot bytes (rest of the slot zero)
  Bytes expected;  // stored slot: length (LSB first) and value
};

void PrintTo(const SlotCase& c, std::ostream* os) { *os << c.name; }

class StoredSlotTest : public ::testing::TestWithParam<SlotCase> {};

TEST_P(StoredSlotTest, StoredFormAndRoundTrip) {
  const auto& c = GetParam();
  MasterRecord m = SchemaWith({{0, c.type}}, false, c.sizealloc);
  WorkingRecord w = InitWorkingRecordHandle(m);
  PutBytes(w, 0, c.value);
  const Bytes stored = WriteWorkingRecord(w, m);
  // The schema has no header, so the expected record is the 0 header byte, the slot and the end
  // marker.
  EXPECT_EQ(stored, Concat({{0}, c.expected, {0xFF, 0xFF}})) << c.name;
  EXPECT_EQ(CalculateSaveSize(w, m), static_cast<int>(stored.size())) << c.name;
  // Loading the stored form and storing it again gives the same bytes.
  WorkingRecord back = InitWorkingRecordHandle(m);
  LoadWorkingRecord(stored, back, m);
  EXPECT_EQ(WriteWorkingRecord(back, m), stored) << c.name;
}

Bytes Repeat(std::size_t n, std::uint8_t b) { return Bytes(n, b); }

// Some rows store a different shape from the working bytes. A Float is cut to 16 characters plus a
// terminator. An Image whose first byte is 0 stores as empty. A Linked value keeps its 24-byte
// part and its text, and an empty one stores 25 zeros. Heading, Relationship and type 19 store
// length 0 whatever the slot holds.
INSTANTIATE_TEST_SUITE_P(
    Types, StoredSlotTest,
    ::testing::Values(
        SlotCase{"Text", kFieldText, 40, {'a', 'b'}, {3, 0, 'a', 'b', 0}},
        SlotCase{"empty Text", kFieldText, 40, {}, {1, 0, 0}},
        SlotCase{"Integer", kFieldInteger, 40, {0xFE, 0xFF, 0xFF, 0xFF}, {4, 0, 0xFE, 0xFF, 0xFF, 0xFF}},
        SlotCase{"Float", kFieldFloat, 2, {'3', '.', '2', '5'}, {5, 0, '3', '.', '2', '5', 0}},
        SlotCase{"Float filling its slot", kFieldFloat, 2, Repeat(17, '9'),
                 Concat({{17, 0}, Repeat(16, '9'), {0}})},
        SlotCase{"Popup", kFieldPopup, 40, Repeat(14, 0xAB), Concat({{14, 0}, Repeat(14, 0xAB)})},
        SlotCase{"Checkbox", kFieldCheckbox, 40, {1}, {1, 0, 1}},
        SlotCase{"Unique", kFieldUnique, 40, {9, 0, 0, 0}, {4, 0, 9, 0, 0, 0}},
        SlotCase{"empty Image", kFieldImage, 40, {0, 7, 7}, {1, 0, 0}},
        SlotCase{"drawn Image", kFieldImage, 40, Repeat(2001, 0x11),
                 Concat({{0xD1, 0x07}, Repeat(2001, 0x11)})},
        SlotCase{"Date", kFieldDate, 40, {0x34, 0x89, 0, 0}, {4, 0, 0x34, 0x89, 0, 0}},
        SlotCase{"Time", kFieldTime, 40, {0, 0, 255, 0}, {4, 0, 0, 0, 255, 0}},
        SlotCase{"Link", kFieldLink, 40, {1, 2, 3, 4}, {4, 0, 1, 2, 3, 4}},
        SlotCase{"Linked", kFieldLinked, 40, Concat({Repeat(24, 0x22), {'h', 'i'}}),
                 Concat({{27, 0}, Repeat(24, 0x22), {'h', 'i', 0}})},
        SlotCase{"empty Linked", kFieldLinked, 40, {}, Concat({{25, 0}, Repeat(25, 0)})},
        SlotCase{"Note", kFieldNote, 40, {'n', 'o', 't', 'e'}, {5, 0, 'n', 'o', 't', 'e', 0}},
        SlotCase{"Heading", kFieldHeading, 40, {}, {0, 0}},
        SlotCase{"DB Popup", kFieldDBPopup, 10, {'x'}, {2, 0, 'x', 0}},
        SlotCase{"Calculated", kFieldCalculated, 40, {'1', '.', '5'}, {4, 0, '1', '.', '5', 0}},
        SlotCase{"Relationship", kFieldRelationship, 40, {'z'}, {0, 0}},
        SlotCase{"Conditional", kFieldConditional, 40, {'y', 'e', 's'}, {4, 0, 'y', 'e', 's', 0}},
        SlotCase{"External", kFieldExternal, 3, {0, 1, 0}, {3, 0, 0, 1, 0}},
        SlotCase{"invalid type", 19, 40, {}, {0, 0}}));

// headerFlag sets kFlagFieldsEnciphered in the record header. fieldMarked sets the field's encrypt
// mark.
struct EncryptedCase {
  const char* name;
  int type;
  int sizealloc;
  bool headerFlag;
  bool fieldMarked;
  Bytes value;
  Bytes expected;
};

void PrintTo(const EncryptedCase& c, std::ostream* os) { *os << c.name; }

class EncryptedSlotTest : public ::testing::TestWithParam<EncryptedCase> {};

// Only when both are set is the stored length read from the value's own prefix. Text, Float and
// Linked take a one-byte count ({3,0,'x',0} gives 1 + 3 = 4), and Note takes a two-byte count (4,0
// plus 4 gives 6). Otherwise Text stops at its first zero, so {3,0,'x'} stores as {3,0}, length 2.
TEST_P(EncryptedSlotTest, LengthComesFromTheValueOnlyWhenEnciphered) {
  const auto& c = GetParam();
  MasterRecord m = SchemaWith({{0, c.type}}, true, c.sizealloc);
  m.Fields[0].encrypt = c.fieldMarked ? 1 : 0;
  WorkingRecord w = InitWorkingRecordHandle(m);
  const Bytes header = Header23(c.headerFlag ? kFlagFieldsEnciphered : 0);
  std::copy(header.begin(), header.end(), w.begin());
  PutBytes(w, 0, c.value);
  const Bytes stored = WriteWorkingRecord(w, m);
  EXPECT_EQ(stored, Concat({header, c.expected, {0xFF, 0xFF}})) << c.name;
  EXPECT_EQ(IsFieldEncryptedByPtr(stored, 0, m), c.headerFlag && c.fieldMarked) << c.name;
  WorkingRecord back = InitWorkingRecordHandle(m);
  LoadWorkingRecord(stored, back, m);
  EXPECT_EQ(WriteWorkingRecord(back, m), stored) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Types, EncryptedSlotTest,
    ::testing::Values(
        EncryptedCase{"Text", kFieldText, 10, true, true, {3, 0, 'x', 0}, {4, 0, 3, 0, 'x', 0}},
        EncryptedCase{"Text not marked", kFieldText, 10, true, false, {3, 0, 'x'}, {2, 0, 3, 0}},
        EncryptedCase{"Text without header flag", kFieldText, 10, false, true, {3, 0, 'x'},
                      {2, 0, 3, 0}},
        EncryptedCase{"Text filling its slot", kFieldText, 4, true, true, {4, 'a', 0, 'c', 'd'},
                      {5, 0, 4, 'a', 0, 'c', 'd'}},
        EncryptedCase{"Float", kFieldFloat, 2, true, true, {2, 0, 7}, {3, 0, 2, 0, 7}},
        EncryptedCase{"Note", kFieldNote, 40, true, true, {4, 0, 'a', 0, 'b', 'c'},
                      {6, 0, 4, 0, 'a', 0, 'b', 'c'}},
        EncryptedCase{"Linked", kFieldLinked, 40, true, true, Concat({Repeat(24, 0), {2, 0, 9}}),
                      Concat({{27, 0}, Repeat(24, 0), {2, 0, 9}})},
        EncryptedCase{"Linked filling its slot", kFieldLinked, 40, true, true,
                      Concat({Repeat(24, 1), {255}, Repeat(255, 0xEE)}),
                      Concat({{0x18, 0x01}, Repeat(24, 1), {255}, Repeat(255, 0xEE)})}));

TEST(RecordLayoutTest, TextWithoutTerminatorIsStoredWithOne) {
  MasterRecord m = SchemaWith({{0, kFieldText}}, false, 3);
  WorkingRecord w = InitWorkingRecordHandle(m);
  PutBytes(w, 0, {'a', 'b', 'c', 'd'});
  // All four bytes are kept and a terminator is added, for length 5, even though the field's
  // sizealloc is 3.
  EXPECT_EQ(WriteWorkingRecord(w, m), (Bytes{0, 5, 0, 'a', 'b', 'c', 'd', 0, 0xFF, 0xFF}));
}

TEST(RecordLayoutTest, RecordWithoutHeaderLoadsIntoHeaderSchema) {
  MasterRecord m = SchemaWith({{0, kFieldText}});
  const Bytes stored = {0, 3, 0, 'a', 'b', 0, 0xFF, 0xFF};
  WorkingRecord w = InitWorkingRecordHandle(m);
  // A stored record with no header (first byte 0) loads into a header schema as length byte 22 and
  // 22 zero header bytes, and the fields still land in their own slots.
  LoadWorkingRecord(stored, w, m);
  EXPECT_EQ(w[0], 22);
  EXPECT_EQ(Bytes(w.begin() + 1, w.begin() + 23), Bytes(22, 0));
  EXPECT_EQ(testing::GetText(w, 0), "ab");
  // A record without a header has no enciphered flag, so no field in it counts as encrypted.
  EXPECT_FALSE(IsFieldEncryptedByPtr(stored, 0, m));
}

TEST(RecordLayoutTest, HeaderIsDroppedWhenTheSchemaHasNone) {
  MasterRecord m = SchemaWith({{0, kFieldText}}, false);
  const Bytes stored = Concat({Header23(), {3, 0, 'a', 'b', 0, 0xFF, 0xFF}});
  WorkingRecord w = InitWorkingRecordHandle(m);
  LoadWorkingRecord(stored, w, m);
  // When the schema has no header, a stored header is skipped on load and the record is written
  // back in headerless form.
  EXPECT_EQ(WriteWorkingRecord(w, m), (Bytes{0, 3, 0, 'a', 'b', 0, 0xFF, 0xFF}));
}

TEST(RecordLayoutTest, WorkingRecordWithoutHeaderStillStoresAHeaderSlot) {
  MasterRecord none = SchemaWith({{0, kFieldText}}, false);
  WorkingRecord w = InitWorkingRecordHandle(none);
  PutText(w, 0, "ab");
  MasterRecord with = none;
  with.saveusername = 1;
  const Bytes stored = WriteWorkingRecord(w, with);
  // Writing with a header schema always emits a header slot, 22 followed by 22 zeros, even when
  // the working record never held one.
  EXPECT_EQ(stored, Concat({{22}, Bytes(22, 0), {3, 0, 'a', 'b', 0, 0xFF, 0xFF}}));
}

TEST(RecordLayoutTest, TextIsCutWhenTheSchemaShrank) {
  MasterRecord wide = SchemaWith({{0, kFieldText}, {1, kFieldInteger}}, true, 10);
  WorkingRecord w = InitWorkingRecordHandle(wide);
  PutText(w, 0, "abcdefgh");
  testing::PutInt(w, 1, 77);
  const Bytes stored = WriteWorkingRecord(w, wide);
  MasterRecord narrow = wide;
  narrow.Fields[0].sizealloc = 4;
  WorkingRecord small = InitWorkingRecordHandle(narrow);
  // Loading into the narrower allocation cuts the text to four characters and terminates it at
  // index 4. The integer in the next slot still loads, so the cut does not shift the slots that
  // follow.
  LoadWorkingRecord(stored, small, narrow);
  EXPECT_EQ(testing::GetText(small, 0), "abcd");
  EXPECT_EQ(WorkingSlot(0, small)[4], 0);
  EXPECT_EQ(LoadLE32(WorkingSlot(1, small).data()), 77u);
}

TEST(RecordLayoutTest, ShortLinkedValueLoadsWithEmptyText) {
  MasterRecord m = SchemaWith({{0, kFieldLinked}}, false);
  const Bytes stored = Concat({{0, 24, 0}, Repeat(24, 3), {0xFF, 0xFF}});
  WorkingRecord w = InitWorkingRecordHandle(m);
  std::fill(WorkingSlot(0, w).begin(), WorkingSlot(0, w).end(), 0x77);
  // A stored Linked value holding only its 24-byte part loads with the 256-byte text area zeroed,
  // overwriting the 0x77 filler.
  LoadWorkingRecord(stored, w, m);
  const auto slot = WorkingSlot(0, w);
  EXPECT_EQ(Bytes(slot.begin(), slot.begin() + 24), Repeat(24, 3));
  EXPECT_EQ(Bytes(slot.begin() + 24, slot.end()), Repeat(256, 0));
}

TEST(RecordLayoutTest, NavigationStopsAtTheMarkerAndTheEnd) {
  const Bytes rec = Concat({Header23(), {3, 0, 'a', 'b', 0, 0xFF, 0xFF}});
  // The header slot takes 23 bytes and field 0's length 2 more, so field 0's data starts at 25.
  // Field 1 lies past the end marker and gives -1 with size 0.
  EXPECT_EQ(FindFieldDataOffsetOfString(0, rec), 25);
  int size = -1;
  EXPECT_EQ(FindFieldDataOffsetAndSizeOfString(1, rec, &size), -1);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(GetPDBFieldSize(rec, 0), 3);
  EXPECT_EQ(GetPDBFieldSize(rec, 1), 0);
  EXPECT_EQ(RecordSlot(0, rec).size(), 3u);
  EXPECT_TRUE(RecordSlot(5, rec).empty());

  const Bytes cut = {0, 10, 0, 'a'};  // the slot claims more than is there
  // A slot that claims 10 bytes when only 1 remains is clamped to that 1 byte at offset 3. Later
  // slots, an empty record and field 100 all give -1.
  EXPECT_EQ(GetPDBFieldSize(cut, 0), 1);
  EXPECT_EQ(FindFieldDataOffsetOfString(1, cut), -1);
  const SlotTable t = ParseSlots(cut);
  EXPECT_EQ(t.offset[0], 3);
  EXPECT_EQ(t.size[0], 1);
  EXPECT_EQ(t.offset[1], -1);
  EXPECT_EQ(FindFieldDataOffsetOfString(0, Bytes{}), -1);
  EXPECT_EQ(FindFieldDataOffsetOfString(100, rec), -1);
}

TEST(RecordLayoutTest, SetHeaderAndSetField) {
  MasterRecord m = SchemaWith({{0, kFieldInteger}});
  WorkingRecord w = InitWorkingRecordHandle(m);
  RecordHeader h;
  h.unique = 0xBEEF;
  // SetHeader writes the length byte 22 and the memory form, and GetHeaderOfRecord reads them back
  // from the working record.
  SetHeader(h, w);
  EXPECT_EQ(w[0], 22);
  RecordHeader back;
  ASSERT_TRUE(GetHeaderOfRecord(w, back));
  EXPECT_EQ(back.unique, 0xBEEF);
  const std::uint8_t value[4] = {1, 2, 3, 4};
  // SetField copies the value into the slot, which reads back least significant first as
  // 0x04030201. It returns 1 even for undefined field 1 and 0 for field 100, which is outside the
  // record.
  EXPECT_EQ(SetField(0, value, w, m), 1);
  EXPECT_EQ(LoadLE32(WorkingSlot(0, w).data()), 0x04030201u);
  EXPECT_EQ(SetField(1, value, w, m), 1) << "an unused slot takes nothing";
  EXPECT_EQ(SetField(100, value, w, m), 0);
}

// Stored records of any shape load and store without reading or writing
// outside their buffers (the sanitizer build checks this).
TEST(RecordLayoutTest, DamagedStoredRecordsLoadSafely) {
  MasterRecord m;
  IdentitySource ids;
  SetDefaultRecordInfo(m, ids);
  // All 19 type codes from 0 to 18 are defined with allocation 12, and three fields are marked for
  // encryption so the prefixed-length paths are exercised.
  for (int f = 0; f < 19; ++f) testing::DefineField(m, f, f, 12);
  m.Fields[1].encrypt = m.Fields[11].encrypt = m.Fields[12].encrypt = 1;
  // The fixed seed makes each run use the same 2000 records.
  std::mt19937 rng(99);
  for (int round = 0; round < 2000; ++round) {
    Bytes stored(rng() % 3000);
    // Most bytes are kept between 0 and 7, so length fields often look plausible and reach deeper
    // into the slot parsing.
    for (auto& b : stored) b = static_cast<std::uint8_t>(rng() % 4 == 0 ? rng() : rng() % 8);
    // Odd rounds start with 22 so a header is read. Every fourth round also sets byte 12, the
    // header's flags byte, to the enciphered flag.
    if (!stored.empty() && round % 2) stored[0] = 22;
    if (stored.size() > 12 && round % 4 == 1) stored[12] = kFlagFieldsEnciphered;
    WorkingRecord w = InitWorkingRecordHandle(m);
    LoadWorkingRecord(stored, w, m);
    const Bytes again = WriteWorkingRecord(w, m);
    // The only check on the result is that some output comes back. The point of the test is that
    // loading, writing and parsing all finish on any input.
    ASSERT_GE(again.size(), 1u);
    (void)ParseSlots(stored);
    (void)IsFieldEncryptedByPtr(stored, 1, m);
  }
}

}  // namespace
}  // namespace corvane
