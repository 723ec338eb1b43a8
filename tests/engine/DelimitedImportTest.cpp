// Importing delimited text: schema derivation, the value of every field
// type, the unique counter, the three modes and the failures.
#include "engine/DelimitedImport.h"

#include <gtest/gtest.h>

#include <sstream>

#include "EngineTestSupport.h"
#include "ResultPrinter.h"
#include "engine/Database.h"
#include "engine/FieldText.h"
#include "storage/DateTime.h"
#include "storage/PopupList.h"

namespace corvane {
namespace {

using test::DefineField;

Result Import(Database& db, std::string_view text, int mode, bool names = false,
              std::string_view delimiter = ",", int* count = nullptr) {
  MemoryTextSource source(text);
  int added = -1;
  Result result = CSVToPDB(source, db, names, &added, mode, delimiter);
  if (count) *count = added;
  return result;
}

std::string Text(const Database& db, int record, int field) {
  std::string out;
  GetFieldOfRecordNStr(db, record, field, out, kUnbounded, 1);
  return out;
}

std::uint32_t Number(const Database& db, int record, int field) {
  const ByteView slot = RecordSlot(field, db.GetRawRecord(record));
  if (slot.size() < 4) return 0xDEADBEEF;
  return slot[0] | slot[1] << 8 | slot[2] << 16 | std::uint32_t{slot[3]} << 24;
}

class DelimitedImportTest : public ::testing::Test {
 protected:
  DelimitedImportTest() {
    context_.identities.Seed(11);
    context_.formats = DisplayFormats{1, 2, 0};  // %m/%d/%Y, %H:%M:%S, decimal point
  }
  EngineContext context_;
  Database db_{context_};
};

TEST_F(DelimitedImportTest, NewDatabaseDerivesItsSchema) {
  // 245 characters is one more than a Text column keeps, which the 244-character check at the end
  // of this test shows, so this column must become a Note.
  const std::string longest(245, 'n');
  const std::string text = "Name,A very long field name indeed,Empty,Story\n"
                           "Ann,1,," + longest + "\n"
                           "\"Bob, Jr.\",22,," + std::string(244, 's') + "\n";
  int added = 0;
  // With the header flag set, the first line only names the fields, so two records are expected
  // from the two data lines.
  ASSERT_EQ(Import(db_, text, kImportNewDatabase, true, ",", &added), 1);
  EXPECT_EQ(added, 2);
  EXPECT_TRUE(db_.FileOpen());
  const MasterRecord& m = db_.GetMasterRecord();
  EXPECT_EQ(FieldName(0, m), "Name");
  // Field names are cut to 19 characters.
  EXPECT_EQ(FieldName(1, m), "A very long field n");  // cut to 19
  // A derived size is the longest data value plus 10, and header names are not counted. "Bob, Jr."
  // has 8 characters, so it gives 18. "22" gives 12, and the empty column gives 10. The
  // 245-character value gives 255 and makes a Note with popupmode 1. Field 4 had no column, so it
  // stays unused with size 40.
  const struct {
    int field, type, sizealloc, popupmode;
  } expected[] = {{0, kFieldText, 18, 0}, {1, kFieldText, 12, 0}, {2, kFieldText, 10, 0},
                  {3, kFieldNote, 255, 1}, {4, kFieldUnused, 40, 0}};
  for (const auto& e : expected) {
    EXPECT_EQ(m.Fields[e.field].fieldtype, e.type) << e.field;
    EXPECT_EQ(m.Fields[e.field].sizealloc, e.sizealloc) << e.field;
    EXPECT_EQ(m.Fields[e.field].popupmode, e.popupmode) << e.field;
  }
  EXPECT_EQ(Text(db_, 1, 0), "Bob, Jr.");
  EXPECT_EQ(Text(db_, 0, 3), longest);  // kept whole: the column became a Note
  // Both new records are visible through the view's filter, not only in the store.
  EXPECT_EQ(db_.View().NumFilteredRows(), 2);

  // 244 characters stay Text with room for 254.
  Database other(context_);
  // Here there is no header and a single 244-character value. 244 + 10 = 254, so the column stays
  // Text, and the field takes the default name.
  ASSERT_EQ(Import(other, std::string(244, 'x') + "\n", kImportNewDatabase), 1);
  EXPECT_EQ(other.GetMasterRecord().Fields[0].fieldtype, kFieldText);
  EXPECT_EQ(other.GetMasterRecord().Fields[0].sizealloc, 254);
  EXPECT_EQ(FieldName(0, other.GetMasterRecord()), "Field 1");
}

// The last field must be kept when the text ends without a line end. This holds both for a
// header-only text and for a single data line.
TEST_F(DelimitedImportTest, LastLineWithoutLineEndKeepsItsLastField) {
  // A header alone, without a line end, names every field.
  ASSERT_EQ(Import(db_, "Name,Age,City", kImportNewDatabase, true), 1);
  // A header line alone gives the schema but no records.
  EXPECT_EQ(db_.GetNumRecords(), 0);
  EXPECT_EQ(db_.GetMasterRecord().Fields[2].fieldtype, kFieldText);
  EXPECT_EQ(FieldName(2, db_.GetMasterRecord()), "City");

  // A one-line data file keeps its last column.
  Database other(context_);
  ASSERT_EQ(Import(other, "1,2,3", kImportNewDatabase), 1);
  EXPECT_EQ(other.GetMasterRecord().Fields[2].fieldtype, kFieldText);
  EXPECT_EQ(Text(other, 0, 2), "3");
}

// InitMasterRecord derives the schema from a stream and leaves the stream at position 0
// afterwards. The 300-character column becomes a Note sized 300 + 10 = 310. Column "b" holds "q",
// so its size is 1 + 10 = 11.
TEST_F(DelimitedImportTest, InitMasterRecordFromAStream) {
  std::istringstream in("a\tb\n" + std::string(300, 'z') + "\tq\n");
  // InitMasterRecord takes its delimiter from the context's settings rather than a parameter, so
  // the tab must be set before the call.
  context_.delimited.utilsImportDelimiter = '\t';
  ASSERT_EQ(InitMasterRecord(db_, in, true), 1);
  EXPECT_EQ(db_.GetMasterRecord().Fields[0].fieldtype, kFieldNote);
  EXPECT_EQ(db_.GetMasterRecord().Fields[0].sizealloc, 310);
  EXPECT_EQ(db_.GetMasterRecord().Fields[1].sizealloc, 11);
  EXPECT_EQ(FieldName(1, db_.GetMasterRecord()), "b");
  EXPECT_EQ(in.tellg(), 0);
  EXPECT_TRUE(db_.FileOpen());
}

// Each enumerator is both a field index in TypedImportTest and the position of that type's column
// in the import text.
enum Slot : int {
  kText = 0, kInteger, kFloat, kPopup, kCheckbox, kUnique, kImage, kDate, kTime,
  kLinked, kNote, kHeading, kCalc, kRelationship,
};

// One field of each type, in Slot order. Text is given 5 as its size so the tests can show that
// Text values are not cut to it.
class TypedImportTest : public DelimitedImportTest {
 protected:
  TypedImportTest() {
    DefineField(db_, kText, kFieldText, 5);
    DefineField(db_, kInteger, kFieldInteger);
    DefineField(db_, kFloat, kFieldFloat, 2);
    DefineField(db_, kPopup, kFieldPopup);
    DefineField(db_, kCheckbox, kFieldCheckbox);
    DefineField(db_, kUnique, kFieldUnique);
    DefineField(db_, kImage, kFieldImage);
    DefineField(db_, kDate, kFieldDate);
    DefineField(db_, kTime, kFieldTime);
    DefineField(db_, kLinked, kFieldLinked);
    DefineField(db_, kNote, kFieldNote);
    DefineField(db_, kHeading, kFieldHeading);
    DefineField(db_, kCalc, kFieldCalculated);
    DefineField(db_, kRelationship, kFieldRelationship);
  }
};

TEST_F(TypedImportTest, EveryTypeTakesItsValue) {
  // Line one gives every column a value; Heading and Relationship get "ignored". Line two leaves
  // most columns empty, gives Integer "abc" and gives Time "No Time".
  const std::string text =
      "\"a\r\nb\n\nc, more than five\",-42,3.14159265358,Red,1,7,pic.png,03/15/2024,"
      "14:30:05,\"9, 00a1b2c3d4e5f607, 734562, 3\",\"x\ny\",ignored,12.5,ignored\n"
      ",abc,,Red,,,,,No Time,,,,,\n";
  ASSERT_EQ(Import(db_, text, kImportAppend), 1);
  ASSERT_EQ(db_.GetNumRecords(), 2);

  // Each line break (an LF-only blank line too) becomes one LF; the text
  // is not cut to the field's size.
  EXPECT_EQ(Text(db_, 0, kText), "a\nb\nc, more than five");
  EXPECT_EQ(Text(db_, 0, kInteger), "-42");
  // Float text is cut to 9 characters, so "3.14159265358" becomes "3.1415926".
  EXPECT_EQ(Text(db_, 0, kFloat), "3.1415926");  // cut to 9 characters
  EXPECT_EQ(Text(db_, 0, kPopup), "Red");
  EXPECT_EQ(Text(db_, 0, kCheckbox), "1");
  EXPECT_EQ(Text(db_, 0, kUnique), "7");
  // The image file name is not stored; the slot holds a single byte.
  EXPECT_EQ(RecordSlot(kImage, db_.GetRawRecord(0)).size(), 1u);
  EXPECT_EQ(Text(db_, 0, kDate), "03/15/2024");
  EXPECT_EQ(Text(db_, 0, kTime), "14:30:05");
  EXPECT_EQ(Text(db_, 0, kLinked), "9, 00a1b2c3d4e5f607, 734562, 3");
  // The four comma-separated parts of the Linked text are stored as a 25-byte slot.
  EXPECT_EQ(RecordSlot(kLinked, db_.GetRawRecord(0)).size(), 25u);
  EXPECT_EQ(Text(db_, 0, kNote), "x\ny");
  // Heading and Relationship fields take nothing from their columns, so their slots stay empty.
  EXPECT_EQ(RecordSlot(kHeading, db_.GetRawRecord(0)).size(), 0u);
  EXPECT_EQ(RecordSlot(kRelationship, db_.GetRawRecord(0)).size(), 0u);
  // A Calculated field keeps the value it was given.
  EXPECT_EQ(Text(db_, 0, kCalc), "12.5");

  // Empty values.
  EXPECT_EQ(Text(db_, 1, kText), "");
  // "abc" in an Integer field reads as 0.
  EXPECT_EQ(Text(db_, 1, kInteger), "0");
  EXPECT_EQ(Text(db_, 1, kCheckbox), "0");
  // Record 0 kept its 7, which moved the counter to 8. This empty value then drew 8.
  EXPECT_EQ(Text(db_, 1, kUnique), "8");  // took the counter
  EXPECT_EQ(Text(db_, 1, kDate), "NO DATE");
  EXPECT_EQ(Text(db_, 1, kTime), "No Time");
  // The same popup text finds the same item; a Linked value without an
  // identity gets a new one.
  EXPECT_EQ(db_.GetPopupList(kPopup)->numpopups(), 1);
  EXPECT_EQ(Text(db_, 1, kPopup), "Red");
  EXPECT_NE(Text(db_, 1, kLinked), Text(db_, 0, kLinked));
  // The Linked value of line two was empty, so a new identity was made for it. Its text still
  // starts with "0, ".
  EXPECT_EQ(Text(db_, 1, kLinked).substr(0, 3), "0, ");

  // The stored form ends after the last used field and has a new header.
  const ByteView raw = db_.GetRawRecord(0);
  EXPECT_EQ(raw[0], 22);
  EXPECT_EQ(raw[raw.size() - 1], 0xFF);
  EXPECT_EQ(raw[raw.size() - 2], 0xFF);
  // The imported record is marked dirty, and the database is marked as changed.
  EXPECT_EQ(db_.GetRecord(0)->attr & kAttrDirty, kAttrDirty);
  EXPECT_TRUE(db_.DBChanged());
}

// A Checkbox is unchecked for empty text, "0", "0.5" and any case of false/no/off. Any other text,
// such as "2" or "x", checks it.
TEST_F(TypedImportTest, CheckboxValues) {
  const struct {
    const char* text;
    int checked;
  } cases[] = {{"0", 0}, {"1", 1}, {"", 0}, {"FALSE", 0}, {"no", 0}, {"TRUE", 1},
               {"yes", 1}, {"2", 1}, {"0.5", 0}, {"x", 1}, {"Off", 0}, {"on", 1}};
  for (const auto& c : cases) {
    // ImportCSVToRecord takes an already split line. Its values must have at least
    // kMinRecordValues entries, with the checkbox text at the kCheckbox index.
    DelimitedRecord line;
    line.values.resize(kMinRecordValues);
    line.values[kCheckbox] = c.text;
    ASSERT_EQ(ImportCSVToRecord(db_, line, true), 1);
    // Each call appends one record, so the last record holds the case just imported.
    EXPECT_EQ(Text(db_, db_.GetNumRecords() - 1, kCheckbox), std::to_string(c.checked)) << c.text;
  }
}

TEST_F(DelimitedImportTest, UniqueCounterRules) {
  DefineField(db_, 0, kFieldUnique);
  DefineField(db_, 1, kFieldLink);
  // An empty database (counter 1) keeps 1, 2, 3 and ends at 4.
  ASSERT_EQ(Import(db_, "1,1\n2,2\n3,3\n", kImportAppend), 1);
  EXPECT_EQ(Number(db_, 2, 0), 3u);
  EXPECT_EQ(db_.GetMasterRecord().Unique, 4u);

  // Each case starts from records (1, 1) and (2, 2) with the counter at 10.
  // The Link field draws on the same counter, after the Unique field; a
  // Link number is kept unless another record holds it (Linked records
  // elsewhere refer to it).
  const struct {
    const char* value;
    std::uint32_t unique, link, counterAfter;
  } cases[] = {
      {"2", 10, 11, 12},   // held by a record: the counter's number
      {"5", 10, 5, 11},    // below the counter: the counter's number (a Link keeps it)
      {"10", 10, 10, 11},  // equal: kept, the counter moves on
      {"40", 40, 40, 41},  // above: kept, the counter follows
      {"", 10, 11, 12},    // none: the counter's number
      {"abc", 10, 11, 12},
      {"-3", 10, 11, 12},  // negative counts as none
  };
  for (const auto& c : cases) {
    Database db(context_);
    DefineField(db, 0, kFieldUnique);
    DefineField(db, 1, kFieldLink);
    ASSERT_EQ(Import(db, "1,1\n2,2\n", kImportAppend), 1);
    // The counter is set straight on the master record after the two seed records are imported.
    db.GetMasterRecord().Unique = 10;
    ASSERT_EQ(Import(db, std::string(c.value) + "," + c.value + "\n", kImportAppend), 1);
    EXPECT_EQ(Number(db, 2, 0), c.unique) << c.value;
    EXPECT_EQ(Number(db, 2, 1), c.link) << c.value;
    EXPECT_EQ(db.GetMasterRecord().Unique, c.counterAfter) << c.value;
  }

  // Repeats within one file, and numbers the counter has passed, get the
  // next numbers.
  Database db(context_);
  DefineField(db, 0, kFieldUnique);
  // The first 5 is kept and the counter becomes 6. The repeated 5 gets 6, and the counter becomes
  // 7. 3 is below the counter, so it gets 7, and the counter ends at 8.
  ASSERT_EQ(Import(db, "5\n5\n3\n", kImportAppend), 1);
  EXPECT_EQ(Number(db, 0, 0), 5u);
  EXPECT_EQ(Number(db, 1, 0), 6u);
  EXPECT_EQ(Number(db, 2, 0), 7u);
  EXPECT_EQ(db.GetMasterRecord().Unique, 8u);
}

// The ImportChecks makes CSVToPDB gather per-field issues in checks.report. There is no header, no
// progress callback, and the added count is dropped.
Result ImportChecked(Database& db, std::string_view text, int mode, ImportChecks& checks) {
  MemoryTextSource source(text);
  int added = 0;
  return CSVToPDB(source, db, false, &added, mode, ",", nullptr, &checks);
}

TEST_F(TypedImportTest, ValuesNotKeptAsWrittenAreCountedPerField) {
  const std::string text =
      "abc,1,1.5,Red,1,,,01/02/2024,10:00:00,,,,,\n"             // line 1: all read
      "abcdefgh,x,3.14159265358,Red,maybe,,pic,02/30/2024,25:00,,,,,\n"  // line 2
      "ok,12z,abc,Red,0,,,hello,noon,,\"" + std::string(2100, 'n') + "\",,,,extra\n"  // lines 3
      "ok,2,2,Red,no,,,,,,,,,\n";                                // line 4
  ImportChecks checks;
  ASSERT_EQ(ImportChecked(db_, text, kImportAppend, checks), 1);
  const ImportReport& r = checks.report;
  const struct {
    int field;
    ImportIssue kind;
    long count, firstLine;
  } expected[] = {
      {kInteger, kValueUnreadable, 2, 2}, {kFloat, kValueCut, 1, 2},
      {kFloat, kValueUnreadable, 1, 3},   {kCheckbox, kValueUnreadable, 1, 2},
      {kImage, kValueNotStored, 1, 2},    {kDate, kValueUnreadable, 2, 2},
      {kTime, kValueUnreadable, 2, 2},    {kNote, kValueCut, 1, 3},
      {kText, kValueCut, 0, 0},  // Text keeps 254 characters whatever its size
  };
  for (const auto& e : expected) {
    EXPECT_EQ(r.fields[e.field][e.kind].count, e.count) << e.field << "/" << e.kind;
    EXPECT_EQ(r.fields[e.field][e.kind].firstLine, e.firstLine) << e.field << "/" << e.kind;
  }
  EXPECT_EQ(r.extraValues.count, 1);
  EXPECT_EQ(r.extraValues.firstLine, 3);
  const std::vector<std::string> lines = DescribeImportReport(r, db_.GetMasterRecord(), db_.Formats());
  const auto has = [&](const std::string& part) {
    for (const std::string& line : lines)
      if (line.find(part) != std::string::npos) return true;
    return false;
  };
  // The report text names the field, the count, the limit a value was cut to and the line of the
  // first case.
  EXPECT_TRUE(has("field 'F10': 1 value cut to 1999 characters (first on line 3)"));
  EXPECT_TRUE(has("field 'F7': 2 values that are not a date as MM/DD/YYYY"));
  EXPECT_TRUE(has("1 line holds more values than there are fields (14); the extra values were "
                  "not imported (first on line 3)"));
  // Values the field reads are stored as meant; the others by the lenient rule.
  EXPECT_EQ(Text(db_, 0, kDate), "01/02/2024");
  // An unreadable time is stored as 00:00:00, and the unreadable "maybe" is stored as checked.
  EXPECT_EQ(Text(db_, 1, kTime), "00:00:00");
  EXPECT_EQ(Text(db_, 1, kCheckbox), "1");
  EXPECT_EQ(Text(db_, 3, kTime), "No Time");  // an empty time is no time
  EXPECT_EQ(Text(db_, 3, kCheckbox), "0");
}

TEST_F(DelimitedImportTest, APopupListThatIsFullIsReported) {
  DefineField(db_, 0, kFieldPopup);
  std::string text;
  // There are 62 distinct popup texts, then a repeat of one already listed.
  for (int i = 1; i <= 62; ++i) text += "item " + std::to_string(i) + "\n";
  text += "item 3\n";  // already in the list
  ImportChecks checks;
  ASSERT_EQ(ImportChecked(db_, text, kImportAppend, checks), 1);
  const ImportIssueCount& c = checks.report.fields[0][kValueUnreadable];
  EXPECT_EQ(c.count, 2);
  EXPECT_EQ(c.firstLine, 61);
  EXPECT_EQ(Text(db_, 60, 0), "No Value");
  EXPECT_EQ(Text(db_, 62, 0), "item 3");
}

TEST_F(TypedImportTest, StrictImportIsRefusedWholeAndChangesNothing) {
  ASSERT_EQ(Import(db_, "a,1\n", kImportAppend), 1);
  const MasterRecord schema = db_.GetMasterRecord();
  // Each text has a clean first line, then one problem: an unreadable integer, extra values, a cut
  // float, or a quote left open.
  for (const char* text :
       {"b,2\nc,x\n", "b,2\n" "c,3,,,,,,,,,,,,,,more\n", "b,2,2.123456789\n", "b,2\n\"c,3\n"}) {
    ImportChecks checks;
    checks.strict = true;
    const Result refused = ImportChecked(db_, text, kImportAppend, checks);
    // In strict mode one such value refuses the whole import. No record is added and the unique
    // counter is not moved.
    EXPECT_EQ(refused.code, kImportFailed) << text;
    EXPECT_EQ(refused.message.rfind("The import was refused: not every value can be kept as written; ", 0), 0u)
        << refused.message;
    EXPECT_EQ(db_.GetNumRecords(), 1) << text;
    EXPECT_EQ(db_.GetMasterRecord().Unique, schema.Unique);
  }
  ImportChecks checks;
  checks.strict = true;
  // Text with no issue imports under strict mode, and the report stays empty.
  EXPECT_EQ(ImportChecked(db_, "b,2\n", kImportAppend, checks), 1);
  EXPECT_FALSE(checks.report.Any());
}

TEST_F(DelimitedImportTest, AQuoteStillOpenAtTheEndOfTheTextIsReported) {
  const struct {
    const char* text;
    // A case where a quote stays open expects one count, whose first line is the physical line
    // where the quote opened.
    long openOnLine;  // 0: every quote closed
  } cases[] = {
      {"a,1\n\"b,2", 2},
      {"a,1\n\"b,2\nc,3\n", 2},       // the line breaks went into the value
      {"a,1\nb,\"x\"\"", 2},           // a doubled quote is data, not the close
      {"a,1\n\"b\"", 0},
      {"a,1\nb,\"x,\"\"y\"\"\"\n", 0},
      {"\"", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Database db(context_);
    DefineField(db, 0, kFieldText);
    DefineField(db, 1, kFieldText);
    ImportChecks checks;
    ASSERT_EQ(ImportChecked(db, c.text, kImportAppend, checks), 1);
    EXPECT_EQ(checks.report.unterminatedQuote.count, c.openOnLine ? 1 : 0);
    EXPECT_EQ(checks.report.unterminatedQuote.firstLine, c.openOnLine);
    // Any() is true exactly when the open quote is reported, because every other value here is
    // plain text.
    EXPECT_EQ(checks.report.Any(), c.openOnLine != 0);
    if (c.openOnLine) {
      const auto lines = DescribeImportReport(checks.report, db.GetMasterRecord(), db.Formats());
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0], "the quoted value of the record on line " + std::to_string(c.openOnLine) +
                              " is not closed before the end of the text, so the rest of the text was taken as "
                              "that value");
    }
  }
}

TEST_F(DelimitedImportTest, ANewDatabaseCountsAFirstLineOfTooManyValuesOnce) {
  std::string wide;
  // kNumFields + 2 values, numbered from 0 and separated by commas.
  for (int i = 0; i < kNumFields + 2; ++i) wide += (i ? "," : "") + std::to_string(i);
  for (const int lines : {1, 2}) {
    SCOPED_TRACE(lines);
    Database db(context_);
    std::string text;
    for (int i = 0; i < lines; ++i) text += wide + "\n";
    ImportChecks checks;
    ASSERT_EQ(ImportChecked(db, text, kImportNewDatabase, checks), 1);
    EXPECT_EQ(checks.report.extraValues.count, lines);
    EXPECT_EQ(checks.report.extraValues.firstLine, 1);
    EXPECT_EQ(db.GetNumRecords(), lines);
  }
}

TEST_F(DelimitedImportTest, TextWithANulByteIsRefusedNamingItsLine) {
  ASSERT_EQ(Import(db_, "a,b\n", kImportNewDatabase), 1);
  const std::string text("x,y\r\n\"two\nlines\",z\r\nab\0cd,e\n", 28);
  const Result refused = Import(db_, text, kImportAppend);
  EXPECT_EQ(refused.code, kImportFailed);
  EXPECT_NE(refused.message.find("the file holds a NUL byte on line 4; it is not delimited text"),
            std::string::npos)
      << refused.message;
  // The refused append adds nothing to the one earlier record.
  EXPECT_EQ(db_.GetNumRecords(), 1);
}

TEST_F(DelimitedImportTest, ModesReplaceAndAppend) {
  DefineField(db_, 0, kFieldText);
  DefineField(db_, 1, kFieldInteger);
  ASSERT_EQ(Import(db_, "a,1\nb,2\n", kImportAppend), 1);
  int added = 0;
  ASSERT_EQ(Import(db_, "c,3\n", kImportAppend, false, ",", &added), 1);
  EXPECT_EQ(added, 1);
  EXPECT_EQ(db_.GetNumRecords(), 3);
  // Appending deletes nothing, so the deleted-record log stays empty.
  EXPECT_EQ(db_.Store().Deleted().Count(), 0);

  // Replace logs every deleted record and keeps only the new ones; a
  // header line is skipped; a tab-delimited text works with "\t".
  ASSERT_EQ(Import(db_, "Name\tNo\nd\t4\n", kImportReplace, true, "\t", &added), 1);
  EXPECT_EQ(added, 1);
  ASSERT_EQ(db_.GetNumRecords(), 1);
  EXPECT_EQ(Text(db_, 0, 0), "d");
  EXPECT_EQ(Text(db_, 0, 1), "4");
  // The three records that were there before are all logged as deleted.
  EXPECT_EQ(db_.Store().Deleted().Count(), 3);
  // The delimiter used is written back into the shared context settings. The next line resets them
  // so later imports on context_ start from the defaults.
  EXPECT_EQ(context_.delimited.utilsImportDelimiter, '\t');
  context_.delimited = DelimitedTextSettings{};

  // The log order matches deleting the records one by one.
  Database other(context_);
  DefineField(other, 0, kFieldText);
  ASSERT_EQ(Import(other, "a\nb\nc\n", kImportAppend), 1);
  Database copy(context_);
  // The copy gets the same schema and records. Its DeleteRecords log is the reference for what an
  // empty Replace must log.
  copy.GetMasterRecord() = other.GetMasterRecord();
  for (int i = 0; i < other.GetNumRecords(); ++i) copy.AddRawRecord(other.GetRawRecord(i), false, nullptr);
  copy.DeleteRecords(2, false, false);
  ASSERT_EQ(Import(other, "", kImportReplace), 1);
  EXPECT_EQ(other.Store().Deleted().entries, copy.Store().Deleted().entries);
}

TEST_F(DelimitedImportTest, FailuresLeaveAClearReason) {
  DefineField(db_, 0, kFieldText);
  ASSERT_EQ(Import(db_, "a\nb\n", kImportAppend), 1);

  // A file that can't be opened changes nothing, even when replacing.
  // The reason is the result's; the database's error text stays as it was.
  db_.Error("an earlier error");
  // The added count starts at 7 to show that a failed open resets it to 0.
  int added = 7;
  const Result unopened = CSVToPDB("/no/such/file.csv", db_, false, &added, kImportReplace, ",");
  EXPECT_EQ(unopened.code, kImportFailed);
  EXPECT_EQ(added, 0);
  EXPECT_EQ(db_.GetNumRecords(), 2);
  EXPECT_EQ(unopened.message, "Cannot open /no/such/file.csv for reading");

  // A bad character stops the import at its line.
  MemoryTextSource inner("x\ny\n\xD0\x96\nz\n");
  Utf8TextSource source(inner);
  const Result unreadable = CSVToPDB(source, db_, false, &added, kImportAppend, ",");
  EXPECT_EQ(unreadable.code, kImportFailed);
  EXPECT_EQ(unreadable.message.rfind("Error:Reading Line 3!", 0), 0u) << unreadable.message;
  // After the failure, the view's filtered rows still match the stored records.
  EXPECT_EQ(db_.View().NumFilteredRows(), db_.GetNumRecords());

  // Delimiters and modes that are refused before any reading, each with its exact message. Mode 3
  // and mode -1 lie outside the known modes.
  const struct {
    const char* delimiter;
    int mode;
    const char* why;
  } unusable[] = {
      {"\"", kImportAppend, "A quote, a line break or NUL can't be the delimiter"},
      {"\n", kImportAppend, "A quote, a line break or NUL can't be the delimiter"},
      {",", 3, "Unknown import mode 3"},
      {",", -1, "Unknown import mode -1"},
  };
  for (const auto& c : unusable) {
    const Result refused = Import(db_, "a\n", c.mode, false, c.delimiter);
    EXPECT_EQ(refused.code, kImportFailed) << c.why;
    EXPECT_EQ(refused.message, c.why);
    EXPECT_EQ(db_.GetNumRecords(), 2) << c.why;
  }
  EXPECT_EQ(db_.LastError(), "an earlier error");
}

// Text whose reading fails after the first half.
class FailingSource : public TextSource {
 public:
  explicit FailingSource(std::string_view text) : text_(text) {}
  // Read hands out at most half the text in total, then fails with a message on every later call.
  // For a 10-character text, it gives at most 5 characters, then Fail and 0.
  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t half = text_.size() / 2;
    if (at_ >= half) {
      Fail("the disk went away");
      return 0;
    }
    const std::size_t n = std::min(size, half - at_);
    std::copy_n(text_.data() + at_, n, buffer);
    at_ += n;
    return n;
  }
  // The position counts the characters handed out so far.
  std::uint64_t Position() const override { return at_; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// A failed or cancelled import leaves the database object exactly as it
// was: records, popup lists, unique counters, changed flags.
TEST_F(DelimitedImportTest, FailedOrCancelledImportLeavesTheDatabaseAsItWas) {
  DefineField(db_, 0, kFieldText);
  DefineField(db_, 1, kFieldPopup);
  DefineField(db_, 2, kFieldUnique);
  ASSERT_EQ(Import(db_, "a,red,1\nb,blue,2\n", kImportAppend), 1);
  // The changed flags are set to known values so that expectUnchanged can show any flag an import
  // touched.
  db_.Store().SetDBChanged(false);
  db_.View().SetFieldChanged(0);
  // A snapshot of the encoded file. It is compared byte for byte after each failed import.
  const Bytes file = db_.Store().EncodeFile();
  const auto unique = db_.GetMasterRecord().Unique;
  const int popups = db_.GetPopupList(1)->numpopups();
  auto expectUnchanged = [&] {
    EXPECT_EQ(db_.GetNumRecords(), 2);
    EXPECT_EQ(db_.GetPopupList(1)->numpopups(), popups);
    EXPECT_EQ(db_.GetMasterRecord().Unique, unique);
    EXPECT_FALSE(db_.DBChanged());
    EXPECT_TRUE(db_.View().FieldChanged(0));
    EXPECT_EQ(db_.View().FilterTable(), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(db_.Store().EncodeFile(), file);
  };

  std::string text;
  // 2000 lines, with 50 popup texts reused and an empty unique value.
  for (int i = 0; i < 2000; ++i) text += "n" + std::to_string(i) + ",green" + std::to_string(i % 50) + ",\n";
  for (int mode : {kImportAppend, kImportReplace, kImportNewDatabase}) {
    SCOPED_TRACE(mode);
    // Cancelled by the progress callback once something was read.
    int calls = 0;
    // The callback allows only while nothing has been read, so the first report after any progress
    // cancels the import.
    DelimitedProgressCallback cancel([&](std::uint64_t done, std::uint64_t) {
      ++calls;
      return done == 0;
    });
    MemoryTextSource source(text);
    int added = -1;
    const Result cancelled = CSVToPDB(source, db_, false, &added, mode, ",", &cancel);
    EXPECT_EQ(cancelled.code, kImportFailed);
    EXPECT_EQ(cancelled.message.rfind("The import was cancelled after ", 0), 0u) << cancelled.message;
    EXPECT_GE(calls, 1);
    EXPECT_EQ(added, 0);
    expectUnchanged();
    // Failed part way: the text cannot be read on.
    FailingSource bad(text);
    const Result failed = CSVToPDB(bad, db_, false, &added, mode, ",");
    EXPECT_EQ(failed.code, kImportFailed);
    EXPECT_NE(failed.message.find("Error:Reading Line"), std::string::npos) << failed.message;
    EXPECT_NE(failed.message.find("the disk went away"), std::string::npos) << failed.message;
    expectUnchanged();
  }

  // Progress goes up to the size of the text.
  std::uint64_t last = 0, total = 0;
  // This callback records the last progress values and never cancels.
  DelimitedProgressCallback watch([&](std::uint64_t done, std::uint64_t all) {
    last = done;
    total = all;
    return true;
  });
  MemoryTextSource source(text);
  ASSERT_EQ(CSVToPDB(source, db_, false, nullptr, kImportAppend, ",", &watch), 1);
  EXPECT_EQ(last, text.size());
  // The 2 seed records plus 2000 appended.
  EXPECT_EQ(db_.GetNumRecords(), 2002);
}

TEST_F(DelimitedImportTest, RecordsThatCannotBeStored) {
  // Forty Note columns of 1999 characters are more than a record holds.
  std::string names, line;
  // 40 columns, each holding a 1999-character value.
  for (int i = 0; i < 40; ++i) {
    names += (i ? ",c" : "c") + std::to_string(i);
    line += (i ? "," : "") + std::string(1999, 'n');
  }
  const Result tooLarge = Import(db_, names + "\nshort\n" + line + "\n", kImportNewDatabase, true);
  EXPECT_EQ(tooLarge.code, kImportFailed);
  EXPECT_EQ(db_.GetNumRecords(), 0) << "nothing of a failed import stays";
  EXPECT_EQ(db_.GetMasterRecord().Fields[0].fieldtype, kFieldUnused);
  EXPECT_EQ(tooLarge.message.rfind("Line 3: the record needs ", 0), 0u) << tooLarge.message;

  // The 65001st record is refused.
  Database many(context_);
  std::string text;
  // kMaxRecords + 1 lines of one value each.
  for (int i = 0; i <= kMaxRecords; ++i) text += "r\n";
  int added = 0;
  const Result full = Import(many, text, kImportNewDatabase, false, ",", &added);
  EXPECT_EQ(full.code, kImportFailed);
  EXPECT_EQ(added, 0);
  EXPECT_EQ(many.GetNumRecords(), 0);
  // The first line over the limit refuses the import, and none of the earlier records stay.
  EXPECT_EQ(full.message, "Line 65001: the database already holds 65000 records, as many as it can");
}

TEST_F(DelimitedImportTest, ColumnsFollowTheExportedFields) {
  DefineField(db_, 0, kFieldText);
  DefineField(db_, 1, kFieldText);
  DefineField(db_, 2, kFieldText);
  // Columns go only to exportable fields, in fieldorder. Field 1 gets no column, and the swap
  // sends the first column to field 2 and the second to field 0.
  db_.GetMasterRecord().Fields[1].exportable = 0;  // not exported: gets no column
  std::swap(db_.GetMasterRecord().fieldorder[0], db_.GetMasterRecord().fieldorder[2]);
  ASSERT_EQ(Import(db_, "first,second\n", kImportAppend), 1);
  EXPECT_EQ(Text(db_, 0, 2), "first");
  EXPECT_EQ(Text(db_, 0, 1), "");
  EXPECT_EQ(Text(db_, 0, 0), "second");
}

}  // namespace
}  // namespace corvane
