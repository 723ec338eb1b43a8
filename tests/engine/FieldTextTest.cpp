/*
 * Tests how field text is converted both ways. SetFieldStr parses text into a working record's
 * slot according to the field's type. The record is then stored through the Database.
 * GetFieldOfPtrStr, GetFieldOfRecordNStr, GetFieldValueStr and OutputCalcFieldAsString read it
 * back, either as export text (flag 1) or display text (flag 0). The fixture builds one database
 * with one field of each type, under a fixed clock and display formats. Tests change
 * context_.formats or Master() field settings before adding records, and the expected results show
 * that conversion reads these settings when each call is made.
 */
#include "engine/FieldText.h"

#include <gtest/gtest.h>

#include <cstring>

#include "EngineTestSupport.h"
#include "engine/DateTimeText.h"
#include "storage/ByteOrder.h"
#include "storage/DateTime.h"
#include "storage/PopupList.h"

namespace corvane {
namespace {

using test::ClockAt;
using test::DefineField;
using test::MakeHeader;

// Field numbers the fixture assigns, one per type. kExternal is the last defined field, so field
// numbers above it lie past the record's end marker.
enum Slot : int {
  kText = 0, kInteger, kFloat, kPopup, kCheckbox, kUnique, kImage, kDate, kTime, kLink, kLinked,
  kNote, kHeading, kDBPopup, kCalc, kRelationship, kConditional, kExternal,
};

// Every test starts from a freshly initialised database whose master record defines all the slots
// in the enum.
class FieldTextTest : public ::testing::Test {
 protected:
  // Identities are seeded so generated record headers are repeatable. Init must precede
  // DefineField, which writes into the master record.
  FieldTextTest() {
    context_.identities.Seed(7);
    context_.formats = DisplayFormats{1, 2, 0};
    db_.Init();
    // The third argument gives a size where a test depends on it. For example, kText is cut to 10
    // characters in the round trip table.
    DefineField(db_, kText, kFieldText, 10);
    DefineField(db_, kInteger, kFieldInteger);
    DefineField(db_, kFloat, kFieldFloat, 2);
    DefineField(db_, kPopup, kFieldPopup);
    DefineField(db_, kCheckbox, kFieldCheckbox);
    DefineField(db_, kUnique, kFieldUnique);
    DefineField(db_, kImage, kFieldImage);
    DefineField(db_, kDate, kFieldDate);
    DefineField(db_, kTime, kFieldTime);
    DefineField(db_, kLink, kFieldLink);
    DefineField(db_, kLinked, kFieldLinked);
    DefineField(db_, kNote, kFieldNote);
    DefineField(db_, kHeading, kFieldHeading);
    DefineField(db_, kDBPopup, kFieldDBPopup, 20);
    DefineField(db_, kCalc, kFieldCalculated);
    DefineField(db_, kRelationship, kFieldRelationship);
    DefineField(db_, kConditional, kFieldConditional);
    DefineField(db_, kExternal, kFieldExternal, 6);
  }

  MasterRecord& Master() { return db_.GetMasterRecord(); }
  // A working record laid out from the master record's current field definitions, so later master
  // changes need a new Blank().
  WorkingRecord Blank() { return InitWorkingRecordHandle(Master()); }

  // Sets the texts into a new record and stores it; returns its number.
  int AddWithTexts(const std::vector<std::pair<int, std::string>>& texts) {
    // Each text must convert successfully (result 1) and the record must be added. The new
    // record's number is taken as the last one, because AddRecord is expected to append.
    WorkingRecord working = Blank();
    for (const auto& [field, text] : texts)
      EXPECT_EQ(SetFieldStr(db_, field, text, Master(), working), 1) << field;
    EXPECT_EQ(db_.AddRecord(working), 1);
    return db_.GetNumRecords() - 1;
  }

  std::string Text(int record, int field, int exportFlag, int capacity = kUnbounded) {
    // Preset so each test proves the getter overwrites the output, including when the result is
    // empty.
    std::string out = "stale";
    EXPECT_EQ(GetFieldOfPtrStr(db_, db_.GetRawRecord(record), field, out, capacity, exportFlag), 1)
        << "field " << field;
    return out;
  }

  ByteView Slot(int record, int field) { return RecordSlot(field, db_.GetRawRecord(record)); }

  // Declaration order matters: context_ is built from clock_ and db_ from context_, and members
  // are constructed in this order.
  testing::FixedClock clock_ = ClockAt(LocalTime{2024, 3, 15, 10, 30, 0, false});
  EngineContext context_{clock_};
  Database db_{context_};
};

// Each case adds its own record, then reads it back both ways. Most types give the same text for
// both flags; link-type fields show nothing without the export flag.
TEST_F(FieldTextTest, EveryTypeRoundTripsThroughAStoredRecord) {
  const struct {
    int field;
    std::string input;
    std::string exported;  // export flag 1
    std::string shown;     // export flag 0
  } cases[] = {
      {kText, "hello", "hello", "hello"},
      {kText, "abcdefghijklmnop", "abcdefghij", "abcdefghij"},  // cut to sizealloc
      {kInteger, "-42", "-42", "-42"},
      {kInteger, "abc", "0", "0"},
      {kFloat, "3.14159", "3.14159", "3.14159"},
      {kFloat, "12345678901234567890", "1234567890123456", "1234567890123456"},
      {kFloat, "not a number", "not a number", "not a number"},
      {kPopup, "Red", "Red", "Red"},
      {kPopup, "", "No Value", "No Value"},
      {kCheckbox, "true", "1", "1"},
      {kCheckbox, "no", "0", "0"},
      {kImage, "ignored", "", ""},
      {kDate, "12/25/2023", "12/25/2023", "12/25/2023"},
      {kDate, "", "NO DATE", "NO DATE"},
      {kTime, "13:45:10", "13:45:10", "13:45:10"},
      {kTime, "No Time", "No Time", "No Time"},
      {kLinked, "34, 7064626c62010203, 100, 7", "34, 7064626c62010203, 100, 7", ""},
      {kLinked, "34 without comma", "0, 0000000000000000, 0, 0", ""},
      {kNote, "line1\nline2", "line1\nline2", "line1\nline2"},
      {kNote, std::string(2500, 'n'), std::string(2001, 'n'), std::string(2001, 'n')},
      {kHeading, "ignored", "", ""},
      {kDBPopup, "Acme", "Acme", "Acme"},
      {kCalc, "ignored", "Error!", "Error!"},  // not set from text: never calculated
      {kRelationship, "ignored", "", ""},
      {kConditional, "ignored", "", ""},
      {kExternal, "ignored", "", ""},
  };
  // A new record per case keeps cases independent, since popup and unique fields also change the
  // master record.
  for (const auto& c : cases) {
    const int record = AddWithTexts({{c.field, c.input}});
    EXPECT_EQ(Text(record, c.field, 1), c.exported) << "field " << c.field << " " << c.input;
    EXPECT_EQ(Text(record, c.field, 0), c.shown) << "field " << c.field << " " << c.input;
  }
}

// The export form is the stored value followed by the text of the record's own header. The slot
// itself holds only the 32-bit little-endian value 12.
TEST_F(FieldTextTest, LinkExportsItsValueWithTheRecordsOwnIdentity) {
  const int record = AddWithTexts({{kLink, "12, 0000000000000000, 1, 1"}});
  RecordHeader own;
  ASSERT_TRUE(GetHeaderOfRecord(db_.GetRawRecord(record), own));
  EXPECT_EQ(Text(record, kLink, 1), "12, " + RowHeaderToText(own, true));
  EXPECT_EQ(Text(record, kLink, 0), "");
  EXPECT_EQ(LoadLE32(Slot(record, kLink).data()), 12u);
  // Only the value is kept; a value above 2^31 survives as unsigned text.
  const int big = AddWithTexts({{kLink, "3000000000, x"}});
  // Only the first 12 characters are checked, so the text after the comma does not matter here.
  EXPECT_EQ(Text(big, kLink, 1).substr(0, 12), "3000000000, ");
}

// A linked entry is 25 bytes: a 4-byte value, the 20-byte header at offset 4, then a NUL-ended
// display text that is empty here.
TEST_F(FieldTextTest, LinkedIdentityTextRestoresTheHeaderBytes) {
  const RecordHeader linked = MakeHeader(0x70, 100, 7);
  const std::string text = "34, " + RowHeaderToText(linked, true);
  const int record = AddWithTexts({{kLinked, text}});
  const ByteView entry = Slot(record, kLinked);
  ASSERT_EQ(entry.size(), 25u);  // value, 20 header bytes, empty display text
  std::uint8_t expected[kRecordHeaderSize];
  WriteRecordHeaderIntoMemory(linked, expected);
  EXPECT_EQ(std::memcmp(entry.data() + 4, expected, 20), 0);
  EXPECT_EQ(entry[24], 0);
  EXPECT_EQ(Text(record, kLinked, 1), text);

  // A damaged identity leaves the header zero rather than half filled.
  const int damaged = AddWithTexts({{kLinked, "5, 70646zzz62010203, 100, 7"}});
  EXPECT_EQ(Text(damaged, kLinked, 1), "5, 0000000000000000, 0, 0");
}

// Writes the slot bytes directly: the value at offset 0 and the display text at offset 24, just
// past the header. The 6 copied bytes include the NUL.
TEST_F(FieldTextTest, LinkedShowsItsStoredDisplayText) {
  WorkingRecord working = Blank();
  auto slot = WorkingSlot(kLinked, working);
  StoreLE32(slot.data(), 9);
  std::memcpy(slot.data() + 24, "Jones", 6);
  db_.AddRecord(working);
  const int record = db_.GetNumRecords() - 1;
  EXPECT_EQ(Text(record, kLinked, 0), "Jones");
  EXPECT_EQ(Text(record, kLinked, 1), "9, 0000000000000000, 0, 0");
}

// Each case sets the master's unique counter, converts the text, then checks the stored value and
// the counter afterwards. For example, with counter 10, "0", an empty string or a non-number store
// 10 and advance the counter to 11. "5" is stored as given and leaves the counter at 10, while
// "50" moves it to 51.
TEST_F(FieldTextTest, UniqueCounterRule) {
  const struct {
    std::uint32_t counter;
    const char* text;
    std::uint32_t stored;
    std::uint32_t after;
  } cases[] = {
      {10, "0", 10, 11},
      {10, "not a number", 10, 11},
      {10, "", 10, 11},
      {10, "10", 10, 11},
      {10, "5", 5, 10},
      {10, "50", 50, 51},
      {10, "100000000", 100000000, 100000001},
      {10, "150000000", 150000000, 50000001},
      {200000000, "250000000", 250000000, 200000000},  // big, but less than counter + 10^8
      {200000000, "300000000", 300000000, 200000001},
  };
  for (const auto& c : cases) {
    // Reset before every case, since each conversion may change the counter.
    Master().Unique = c.counter;
    WorkingRecord working = Blank();
    ASSERT_EQ(SetFieldStr(db_, kUnique, c.text, Master(), working), 1);
    EXPECT_EQ(LoadLE32(WorkingSlot(kUnique, working).data()), c.stored) << c.text;
    EXPECT_EQ(Master().Unique, c.after) << c.text;
  }
}

// "true" in any case, or any number other than zero, gives 1. A leading space (" 0") or extra
// letters ("truee") give 0.
TEST_F(FieldTextTest, CheckboxTexts) {
  const struct {
    const char* text;
    int value;
  } cases[] = {{"true", 1}, {"TRUE", 1}, {"tRuE", 1}, {"2", 1},    {"-0.5", 1}, {"1e999", 1},
               {"0.0", 0},  {"no", 0},   {"", 0},     {" 0", 0},   {"truee", 0}, {"false", 0}};
  for (const auto& c : cases) {
    WorkingRecord working = Blank();
    ASSERT_EQ(SetFieldStr(db_, kCheckbox, c.text, Master(), working), 1);
    EXPECT_EQ(WorkingSlot(kCheckbox, working)[0], c.value) << c.text;
  }
}

TEST_F(FieldTextTest, DatesFollowTheDateFormat) {
  {
    // With this format "5/13/07" is expected to be stored as 5 January 2007 (ConvertDateToDays
    // takes month, day, year). The export then prints day/month/year.
    context_.formats = DisplayFormats{8, 2, 0};  // %d/%m/%y
    const int record = AddWithTexts({{kDate, "5/13/07"}});
    EXPECT_EQ(LoadDays(Slot(record, kDate).data()), ConvertDateToDays(1, 5, 2007));
    EXPECT_EQ(Text(record, kDate, 1), "05/01/07");
  }
  {
    context_.formats = DisplayFormats{11, 2, 0};  // %m-%d-%y
    const int record = AddWithTexts({{kDate, "12-31-99"}});
    EXPECT_EQ(LoadDays(Slot(record, kDate).data()), ConvertDateToDays(12, 31, 1999));
    EXPECT_EQ(Text(record, kDate, 1), "12-31-99");
  }
  context_.formats = DisplayFormats{1, 2, 0};
  // Empty and "no date" texts, in either case, store day count 0.
  for (const char* empty : {"", "no date", "NO DATE"}) {
    const int record = AddWithTexts({{kDate, empty}});
    EXPECT_EQ(LoadDays(Slot(record, kDate).data()), 0) << empty;
  }
}

TEST_F(FieldTextTest, TimesFollowTheTimeFormat) {
  // Entry byte 2 holds the hour, byte 1 the minute and byte 0 the seconds. Under this 12-hour
  // format "12:15 am" becomes hour 0. "14:00" and "3:61 pm" are rejected and stored as 00:00:00,
  // while "no time" stores kNoTimeHour.
  context_.formats = DisplayFormats{1, 3, 0};  // %I:%M %p
  const struct {
    const char* text;
    int hour, minute;
    const char* shown;
  } cases[] = {{"12:15 am", 0, 15, "12:15 am"},
               {"12:15 pm", 12, 15, "12:15 pm"},
               {"14:00", 0, 0, "12:00 am"},
               {"3:61 pm", 0, 0, "12:00 am"},  // out of range: 00:00:00
               {"no time", kNoTimeHour, 0, "No Time"}};
  for (const auto& c : cases) {
    const int record = AddWithTexts({{kTime, c.text}});
    const ByteView entry = Slot(record, kTime);
    EXPECT_EQ(entry[2], c.hour) << c.text;
    EXPECT_EQ(entry[1], c.minute) << c.text;
    EXPECT_EQ(entry[0], 0) << c.text;
    EXPECT_EQ(Text(record, kTime, 0), c.shown) << c.text;
  }
}

// A text already in the popup list reuses that item, so both records hold identical slot bytes and
// the list stays at one item.
TEST_F(FieldTextTest, PopupTextsAreLookedUpAndAdded) {
  const int red = AddWithTexts({{kPopup, "Red"}});
  const int again = AddWithTexts({{kPopup, "Red"}});
  ASSERT_EQ(db_.GetPopupList(kPopup)->numpopups(), 1);
  EXPECT_TRUE(std::equal(Slot(red, kPopup).begin(), Slot(red, kPopup).end(),
                         Slot(again, kPopup).begin()));
  // Renaming the item renames every value that shows it.
  db_.Store().SetPopupValue("Crimson", kPopup, 0, true);
  EXPECT_EQ(Text(red, kPopup, 1), "Crimson");

  // "No value" stores the no-value identity without adding a list item.
  const int none = AddWithTexts({{kPopup, "No value"}});
  VeskGUID identity;
  ReadPopupValueIntoStruct(Slot(none, kPopup).data(), identity);
  EXPECT_TRUE(NoValue(identity));
  EXPECT_EQ(db_.GetPopupList(kPopup)->numpopups(), 1);
}

// The list is filled to kMaxPopups first. A new text then finds no room and stores No Value, while
// a text already in the list is still found.
TEST_F(FieldTextTest, AFullPopupListStoresNoValueForANewText) {
  for (int i = 0; i < kMaxPopups; ++i) db_.Store().AddPopupValue("item" + std::to_string(i), kPopup);
  const int record = AddWithTexts({{kPopup, "one too many"}});
  EXPECT_EQ(db_.GetPopupList(kPopup)->numpopups(), kMaxPopups);
  EXPECT_EQ(Text(record, kPopup, 1), "No Value");
  const int known = AddWithTexts({{kPopup, "item59"}});
  EXPECT_EQ(Text(known, kPopup, 1), "item59");
}

// Contents are hidden only when the field's encrypt flag and the record header's
// kFlagFieldsEnciphered flag are both set. The note field is unmarked and stays readable.
TEST_F(FieldTextTest, EncipheredFieldsShowCrossesOrNothing) {
  Master().Fields[kText].encrypt = 1;
  Master().Fields[kInteger].encrypt = 1;
  WorkingRecord working = Blank();
  RecordHeader header = MakeHeader(1, 2, 3);
  header.flags = kFlagFieldsEnciphered;
  SetHeader(header, working);
  // The text slot holds 6 bytes, so display shows six X characters.
  const std::uint8_t cipher[] = {5, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5};  // count byte, then 5 bytes
  std::memcpy(WorkingSlot(kText, working).data(), cipher, sizeof cipher);
  StoreLE32(WorkingSlot(kInteger, working).data(), 77);
  SetFieldStr(db_, kNote, "plain", Master(), working);
  int record = kNewRecord;
  ASSERT_EQ(db_.SaveRecord(&record, working, false, true), 1);

  EXPECT_EQ(Text(record, kText, 1), "");
  EXPECT_EQ(Text(record, kText, 0), "XXXXXX");  // the stored size
  // The display form is limited to capacity minus one characters: capacity 4 gives "XXX" and
  // capacity 0 gives nothing.
  EXPECT_EQ(Text(record, kText, 0, 4), "XXX");  // the capacity less one
  EXPECT_EQ(Text(record, kText, 0, 0), "");
  EXPECT_EQ(Text(record, kNote, 0), "plain");   // not marked: readable
  // Integer fields are always fetched without the export flag.
  std::string out;
  // The export flag passed here does not hide the integer. It still shows one X for each of its 4
  // stored bytes.
  EXPECT_EQ(GetFieldOfRecordNStr(db_, record, kInteger, out, 100, 1), 1);
  EXPECT_EQ(out, "XXXX");
  // An enciphered field has no display string for the record form at all.
  EXPECT_FALSE(GetFieldValueStr(db_, Master(), db_.GetRawRecord(record), kText).has_value());

  // Without the record's flag the marked field is plain.
  const int plain = AddWithTexts({{kText, "open"}});
  EXPECT_EQ(Text(plain, kText, 0), "open");
}

// Unlike the enciphered case, plain text keeps exactly capacity characters: 4 gives "0123".
// Capacity 0 gives an empty string, and a negative capacity means no limit.
TEST_F(FieldTextTest, CapacityCutsTheText) {
  const int record = AddWithTexts({{kDBPopup, "0123456789"}});
  EXPECT_EQ(Text(record, kDBPopup, 1, 4), "0123");
  EXPECT_EQ(Text(record, kDBPopup, 1, 0), "");
  EXPECT_EQ(Text(record, kDBPopup, 1, 10), "0123456789");
  EXPECT_EQ(Text(record, kDBPopup, 1, -7), "0123456789");
}

// Every failing read returns 0 and also clears the output, rather than leaving the old text.
TEST_F(FieldTextTest, MissingEntriesAndRecords) {
  std::string out = "stale";
  EXPECT_EQ(GetFieldOfPtrStr(db_, ByteView(), kText, out, kUnbounded, 1), 0);
  EXPECT_EQ(out, "");
  const int record = AddWithTexts({{kText, "x"}});
  // -1 and 18 fall outside the fixture's fields; 99 and 100 lie further out still.
  for (int field : {-1, 18, 99, 100}) {  // after the end marker, or no field at all
    out = "stale";
    EXPECT_EQ(GetFieldOfPtrStr(db_, db_.GetRawRecord(record), field, out, kUnbounded, 1), 0);
    EXPECT_EQ(out, "");
  }
  out = "stale";
  // Only record 0 exists, so record 5 and record -1 both fail.
  EXPECT_EQ(GetFieldOfRecordNStr(db_, 5, kText, out, 10, 1), 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(GetFieldOfRecordNStr(db_, -1, kText, out), 0);
  EXPECT_EQ(GetFieldOfRecordNStr(db_, record, kText, out, 10), 1);
  EXPECT_EQ(out, "x");

  // Each failing SetFieldStr call returns 0 and must leave the working record byte for byte
  // unchanged.
  WorkingRecord working = Blank();
  const WorkingRecord before = working;
  EXPECT_EQ(SetFieldStr(db_, 100, "x", Master(), working), 0);
  EXPECT_EQ(SetFieldStr(db_, -1, "x", Master(), working), 0);
  // Only the first 40 bytes are kept, which is too short to reach the note slot.
  WorkingRecord tooShort(working.begin(), working.begin() + 40);
  EXPECT_EQ(SetFieldStr(db_, kNote, "x", Master(), tooShort), 0);
  EXPECT_EQ(working, before);
  // A null text is accepted as a successful set. So is field 50, a slot defined as unused that is
  // present but empty.
  EXPECT_EQ(SetFieldStr(db_, kText, static_cast<const char*>(nullptr), Master(), working), 1);
  EXPECT_EQ(SetFieldStr(db_, 50, "x", Master(), working), 1);  // unused slot: present, empty
}

// The kind byte in the field's dbname selects how the stored result text is shown. Kind 2 treats
// it as seconds: 90061 = 25×3600 + 61 gives "25:01:01". Kind 3 treats it as a day count, where 0
// gives NO DATE. Kinds 7 and 255 and empty stored text give "Error!".
TEST_F(FieldTextTest, CalculatedResultKinds) {
  const struct {
    int kind;
    const char* stored;
    const char* text;
  } cases[] = {{0, "3.1416", "3.1416"}, {1, "42", "42"},           {2, "90061", "25:01:01"},
               {3, "35124", "03/01/2000"}, {3, "0", "NO DATE"},    {4, "1,250", "1,250"},
               {5, "2.50", "2.50"},     {6, "7.5", "7.5"},        {7, "1", "Error!"},
               {255, "1", "Error!"},
               // Nothing stored (never calculated): an error, not a zero,
               // an empty duration or no date.
               {0, "", "Error!"},       {1, "", "Error!"},        {2, "", "Error!"},
               {3, "", "Error!"}};
  for (const auto& c : cases) {
    Master().Fields[kCalc].dbname[kCalcResultKindByte] = static_cast<char>(c.kind);
    WorkingRecord working = Blank();
    // Writes the result text with its NUL straight into the slot, as a calculation would leave it.
    std::strcpy(reinterpret_cast<char*>(WorkingSlot(kCalc, working).data()), c.stored);
    db_.AddRecord(working);
    const int record = db_.GetNumRecords() - 1;
    EXPECT_EQ(Text(record, kCalc, 1), c.text) << "kind " << c.kind;
    EXPECT_EQ(OutputCalcFieldAsString(db_, kCalc, db_.GetRawRecord(record)), c.text);
  }
  // An empty record, or a field that is not calculated, also gives "Error!".
  EXPECT_EQ(OutputCalcFieldAsString(db_, kCalc, ByteView()), "Error!");
  EXPECT_EQ(OutputCalcFieldAsString(db_, kText, db_.GetRawRecord(0)), "Error!");
}

// Stored bytes without a header whose earlier slots are empty and whose slot
// `field` holds `tail` (its length prefix and what follows).
Bytes Damaged(int field, std::initializer_list<std::uint8_t> tail) {
  // The leading zero byte marks a record without a header. Each earlier slot is then an empty
  // entry with a two-byte little-endian length of zero.
  Bytes bytes = {0};
  for (int f = 0; f < field; ++f) bytes.insert(bytes.end(), {0, 0});
  bytes.insert(bytes.end(), tail);
  return bytes;
}

// Each case gives an entry whose length or contents do not fit. Reading stops at the record's end,
// and bytes that are absent count as zero: the integer with only 0x2A present reads 42. Only a
// length cut to a single byte fails.
TEST_F(FieldTextTest, DamagedRecordsAreReadWithinTheirBytes) {
  const struct {
    int field;
    Bytes bytes;
    int result;
    std::string text;
  } cases[] = {
      {kText, Damaged(kText, {0x10, 0x00, 'a', 'b'}), 1, "ab"},  // length past the end
      {kText, Damaged(kText, {0x02, 0x00, 'a', 'b'}), 1, "ab"},  // no NUL inside the entry
      {kText, Damaged(kText, {0x01}), 0, ""},                    // a length cut in half
      {kInteger, Damaged(kInteger, {0x04, 0x00, 0x2A}), 1, "42"},
      {kPopup, Damaged(kPopup, {0x0E, 0x00, 0xFF, 0xFF}), 1, "No Value"},
      {kDate, Damaged(kDate, {0x04, 0x00, 0x01}), 1, "01/02/1904"},
      {kTime, Damaged(kTime, {0x04, 0x00, 0x05, 0x04}), 1, "00:04:05"},
      {kLinked, Damaged(kLinked, {0x06, 0x00, 7, 0, 0, 0, 0x70, 0x71}), 1,
       "7, 7071000000000000, 0, 0"},
      {kLink, Damaged(kLink, {0x04, 0x00, 0x09}), 1, "9, 0000000000000000, 0, 0"},
  };
  for (const auto& c : cases) {
    std::string out = "stale";
    EXPECT_EQ(GetFieldOfPtrStr(db_, c.bytes, c.field, out, kUnbounded, 1), c.result);
    EXPECT_EQ(out, c.text) << "field " << c.field;
  }
  std::string out;
  // The same damaged linked entry read for display gives nothing, because its display text would
  // start at offset 24.
  EXPECT_EQ(GetFieldOfPtrStr(db_, Damaged(kLinked, {0x06, 0x00, 7, 0, 0, 0, 0x70, 0x71}), kLinked,
                             out, kUnbounded, 0),
            1);
  EXPECT_EQ(out, "");  // the display text lies past the entry
}

// Random short records are read and written for every field, with the capacity cycling from -1 to
// 5 and the export flag alternating.
TEST_F(FieldTextTest, RandomBytesAreReadSafely) {
  // Every field type over short random records; run under the sanitizers
  // this shows that nothing is read past a record.
  Master().Fields[kText].encrypt = 1;
  Master().Fields[kCalc].dbname[kCalcResultKindByte] = 3;
  std::uint32_t seed = 12345;
  // A linear congruential step; returning bits 16 to 23 gives each call a value from 0 to 255.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0xFF; };
  for (int round = 0; round < 3000; ++round) {
    Bytes bytes(static_cast<std::size_t>(next() % 64));
    // Mostly values below 8, so length prefixes are often small enough to land inside the record.
    for (auto& b : bytes) b = static_cast<std::uint8_t>(next() % 4 == 0 ? next() : next() % 8);
    if (!bytes.empty() && round % 2) bytes[0] = next() % 2 ? 22 : 0;
    for (int field = 0; field <= kExternal; ++field) {
      std::string out;
      const int result = GetFieldOfPtrStr(db_, bytes, field, out, round % 7 - 1, round % 2);
      EXPECT_TRUE(result == 0 || result == 1);
      (void)GetFieldValueStr(db_, Master(), bytes, field);
      WorkingRecord working = bytes;
      // Setting text may fail, but it must never return a negative result or change the record's
      // size.
      EXPECT_GE(SetFieldStr(db_, field, "12, 7064626c62010203, 100, 7", Master(), working), 0);
      EXPECT_EQ(working.size(), bytes.size());
    }
  }
}

// GetFieldValueStr gives the strings a record form shows. Some differ from export text: notes get
// "\r\n" line ends, and an empty date shows "No Date" instead of "NO DATE".
TEST_F(FieldTextTest, DisplayStringsForTheRecordForm) {
  Master().Fields[kCalc].dbname[kCalcResultKindByte] = 1;
  const int record = AddWithTexts({{kNote, "a\nb\r\nc"},
                                   {kInteger, "17"},
                                   {kFloat, "2.5"},
                                   {kPopup, "Blue"},
                                   {kCheckbox, "1"},
                                   {kDate, ""},
                                   {kTime, "No Time"}});
  const ByteView bytes = db_.GetRawRecord(record);
  auto shown = [&](int field) { return GetFieldValueStr(db_, Master(), bytes, field); };
  EXPECT_EQ(shown(kNote), "a\r\nb\r\nc");
  EXPECT_EQ(shown(kInteger), "17");
  EXPECT_EQ(shown(kFloat), "2.5");
  EXPECT_EQ(shown(kPopup), "Blue");
  EXPECT_EQ(shown(kCheckbox), "1");
  EXPECT_EQ(shown(kDate), "No Date");
  EXPECT_EQ(shown(kTime), "No Time");
  EXPECT_EQ(shown(kRelationship), "");
  // Image, link, heading, external and unused fields have no display string. Neither does a field
  // given type 19.
  for (int field : std::initializer_list<int>{kImage, kLink, kHeading, kExternal, 30}) EXPECT_FALSE(shown(field)) << field;
  Master().Fields[40].fieldtype = 19;
  EXPECT_FALSE(shown(40));

  // Missing entries: a record stored before the later fields were added.
  const Bytes old = {0, 0x02, 0x00, 'x', 0, 0xFF, 0xFF};
  auto missing = [&](int field) { return GetFieldValueStr(db_, Master(), old, field); };
  EXPECT_EQ(missing(kText), "x");
  EXPECT_EQ(missing(kInteger), "0");
  EXPECT_EQ(missing(kFloat), "0");
  EXPECT_EQ(missing(kPopup), "No Value");
  EXPECT_EQ(missing(kCheckbox), "0");
  EXPECT_EQ(missing(kUnique), "0");
  EXPECT_EQ(missing(kDate), "No Date");
  EXPECT_EQ(missing(kTime), "No Time");
  EXPECT_EQ(missing(kCalc), "0");
  EXPECT_EQ(missing(kLinked), "");
  EXPECT_EQ(missing(kConditional), "0");

  // The export of a 2001-character note keeps all of it (see the round trip table), but the
  // display string is cut to 2000 characters.
  const int longNote = AddWithTexts({{kNote, std::string(2001, 'z')}});
  EXPECT_EQ(GetFieldValueStr(db_, Master(), db_.GetRawRecord(longNote), kNote)->size(), 2000u);
}

}  // namespace
}  // namespace corvane
