// Exporting records as delimited text, and export followed by import
// reproducing the values, Link and Linked identities included.
#include "engine/DelimitedExport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "EngineTestSupport.h"
#include "ResultPrinter.h"
#include "TempDir.h"
#include "engine/DelimitedImport.h"
#include "engine/Database.h"
#include "engine/FieldText.h"
#include "engine/Filters.h"
#include "storage/PopupList.h"

namespace corvane {
namespace {

using test::DefineField;

TEST(FixQuotesAndCommas, QuotesWhenNeededOrAsked) {
  DelimitedTextSettings settings;
  settings.utilsImportDelimiter = ',';
  const struct {
    const char* value;
    bool force;
    const char* expected;
  } cases[] = {
      {"plain", false, "plain"},
      {"plain", true, "\"plain\""},
      {"a,b", false, "\"a,b\""},
      {"say \"hi\"", false, "\"say \"\"hi\"\"\""},
      {"two\nlines", false, "\"two\nlines\""},
      {"cr\rhere", false, "\"cr\rhere\""},
      {"tab\there", false, "tab\there"},
      {"", false, ""},
      {"", true, "\"\""},
  };
  for (const auto& c : cases) {
    std::string out = "old";
    FixQuotesAndCommas(settings, c.value, out, c.force);
    EXPECT_EQ(out, c.expected) << c.value;
  }
  settings.utilsImportDelimiter = '\t';
  std::string out;
  FixQuotesAndCommas(settings, "tab\there", out);
  EXPECT_EQ(out, "\"tab\there\"");
  settings.utilsUseQuotes = 1;
  FixQuotesAndCommas(settings, "x", out);
  EXPECT_EQ(out, "\"x\"");
}

enum Slot : int {
  kText = 0, kInteger, kFloat, kPopup, kCheckbox, kUnique, kImage, kDate, kTime, kLink, kLinked,
  kNote, kHeading, kDBPopup, kConditional,
};

class DelimitedExportTest : public ::testing::Test {
 protected:
  DelimitedExportTest() {
    context_.identities.Seed(5);
    context_.formats = DisplayFormats{1, 2, 0};
    DefineField(db_, kText, kFieldText, 30, "Name");
    DefineField(db_, kInteger, kFieldInteger, 0, "Count, total");
    DefineField(db_, kFloat, kFieldFloat, 2, "Price");
    DefineField(db_, kPopup, kFieldPopup, 0, "Colour");
    DefineField(db_, kCheckbox, kFieldCheckbox, 0, "Done");
    DefineField(db_, kUnique, kFieldUnique, 0, "Id");
    DefineField(db_, kImage, kFieldImage, 0, "Picture");
    DefineField(db_, kDate, kFieldDate, 0, "Due");
    DefineField(db_, kTime, kFieldTime, 0, "At");
    DefineField(db_, kLink, kFieldLink, 0, "Parent link");
    DefineField(db_, kLinked, kFieldLinked, 0, "Child of");
    DefineField(db_, kNote, kFieldNote, 0, "Notes");
    DefineField(db_, kHeading, kFieldHeading, 0, "Heading");
    DefineField(db_, kDBPopup, kFieldDBPopup, 20, "Pick");
    DefineField(db_, kConditional, kFieldConditional, 0, "Flag");
    db_.GetMasterRecord().Unique = 100;
  }

  // A record from texts; Link values are written as numbers.
  void Add(const std::vector<std::pair<int, std::string>>& texts, std::uint32_t link) {
    MasterRecord& m = db_.GetMasterRecord();
    WorkingRecord working = InitWorkingRecordHandle(m);
    for (const auto& [field, text] : texts) ASSERT_EQ(SetFieldStr(db_, field, text, m, working), 1);
    const auto slot = WorkingSlot(kLink, working);
    for (int i = 0; i < 4; ++i) slot[i] = static_cast<std::uint8_t>(link >> (8 * i));
    ASSERT_EQ(db_.AddRecord(working), 1);
  }

  void AddSamples() {
    Add({{kText, "Ann"}, {kInteger, "-5"}, {kFloat, "3.25"}, {kPopup, "Red"}, {kCheckbox, "1"},
         {kUnique, "7"}, {kDate, "03/15/2024"}, {kTime, "14:30:05"}, {kNote, "line one\nline \"two\""},
         {kDBPopup, "Pick, me"}},
        11);
    Add({{kText, "Bob"}, {kInteger, "12"}, {kPopup, "No Value"}, {kCheckbox, "0"}, {kUnique, "3"},
         {kDate, "NO DATE"}, {kTime, "No Time"}},
        12);
    // A child of the first record.
    Add({{kText, "Cy"}, {kUnique, "9"}, {kLinked, "11, " + db_.RowHeaderToText(0, true)}}, 13);
  }

  std::string Text(int record, int field = kLinked) const {
    std::string out;
    GetFieldOfRecordNStr(db_, record, field, out, kUnbounded, 1);
    return out;
  }

  std::string Export(bool quotes, bool names, std::string_view delimiter = ",") {
    std::string text;
    EXPECT_EQ(ExportRecordsToText(db_, quotes, names, delimiter, text), 1);
    return text;
  }

  EngineContext context_;
  Database db_{context_};
};

TEST_F(DelimitedExportTest, WritesTheCurrentViewInDisplayOrder) {
  AddSamples();
  MasterRecord& m = db_.GetMasterRecord();
  // Show only Name, Count and Id, with Id first.
  for (int f = 0; f < kNumFields; ++f) m.Fields[f].exportable = 0;
  for (int f : {kText, kInteger, kUnique}) m.Fields[f].exportable = 1;
  std::swap(m.fieldorder[0], m.fieldorder[kUnique]);
  EXPECT_EQ(ExportColumns(m), (std::vector<int>{kUnique, kInteger, kText}));

  // Names are quoted only where needed; values always when asked.
  EXPECT_EQ(Export(false, true), "Id,\"Count, total\",Name\n7,-5,Ann\n3,12,Bob\n9,0,Cy\n");
  EXPECT_EQ(Export(true, true, "; "),
            "Id; Count, total; Name\n\"7\"; \"-5\"; \"Ann\"\n\"3\"; \"12\"; \"Bob\"\n"
            "\"9\"; \"0\"; \"Cy\"\n");
  EXPECT_EQ(context_.delimited.utilsImportDelimiter, ';');

  // A filter on Name containing "b" hides Ann and Cy.
  FilterType& filter = m.Filters[0];
  filter.enabled = 1;
  filter.whichfield = kText;
  SetFixedText(filter.expressions[0], "b");
  int exported = 0;
  std::string text;
  EXPECT_EQ(ExportRecordsToText(db_, false, false, ",", text, &exported), 1);
  EXPECT_EQ(text, "3,12,Bob\n");
  EXPECT_EQ(exported, 1);
}

TEST_F(DelimitedExportTest, QuotesValuesThatNeedItEvenUnasked) {
  AddSamples();
  const std::string text = Export(false, false);
  EXPECT_NE(text.find(",\"line one\nline \"\"two\"\"\","), std::string::npos) << text;
  EXPECT_NE(text.find(",\"Pick, me\","), std::string::npos) << text;
  // Link and Linked carry identities, which hold commas.
  EXPECT_NE(text.find(",\"11, " + db_.RowHeaderToText(0, true) + "\","), std::string::npos);
}

TEST_F(DelimitedExportTest, AFieldAddedAfterTheRecordsExportsEmpty) {
  AddSamples();
  const auto lastLine = [](const std::string& text) {
    return text.substr(text.rfind('\n', text.size() - 2) + 1);
  };
  const std::string before = lastLine(Export(false, false));
  DefineField(db_, 60, kFieldText, 10, "Later");  // the records end before it
  std::string text;
  EXPECT_EQ(ExportRecordsToText(db_, false, false, ",", text), 1);
  EXPECT_EQ(lastLine(text), before.substr(0, before.size() - 1) + ",\n");
}

// The text with the values of one column emptied (its heading kept).
std::string BlankColumn(const std::string& text, int column) {
  std::string out;
  std::size_t pos = 0;
  DelimitedRecord record;
  int count = 0;
  for (bool heading = true; ReadNextBufferLine(text, pos, record, count, ','); heading = false) {
    for (int i = 0; i < count; ++i) {
      if (i) out += ',';
      AppendDelimitedValue(out, i == column && !heading ? "" : GetRecordItem(record, i), ',', false);
    }
    out += '\n';
  }
  return out;
}

// Export, import into a database with the same schema, export again: the
// texts are the same, and so are the identities that links rely on. The
// Unique numbers below the database's next number (3 after 7 here) take
// the next numbers instead, so that no two records share one.
TEST_F(DelimitedExportTest, ExportThenImportReproducesEveryValue) {
  AddSamples();
  const std::string before = Export(false, true);
  constexpr int kIdColumn = 5;

  Database copy(context_);
  copy.GetMasterRecord() = db_.GetMasterRecord();
  MemoryTextSource source(before);
  int added = 0;
  ASSERT_EQ(CSVToPDB(source, copy, true, &added, kImportAppend, ","), 1);
  EXPECT_EQ(added, 3);
  std::string after;
  ASSERT_EQ(ExportRecordsToText(copy, false, true, ",", after), 1);
  EXPECT_EQ(BlankColumn(after, kIdColumn), BlankColumn(before, kIdColumn));
  const std::uint32_t counter = db_.GetMasterRecord().Unique;
  for (int i = 0; i < 3; ++i) {
    std::string id;
    GetFieldOfRecordNStr(copy, i, kUnique, id);
    EXPECT_EQ(id, std::to_string(counter + static_cast<std::uint32_t>(i)));
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(copy.RowHeaderToText(i, true), db_.RowHeaderToText(i, true));

  // Replacing the records of the same database reproduces them too, and
  // the identities that come back leave the deleted-record log.
  MemoryTextSource again(before);
  ASSERT_EQ(CSVToPDB(again, db_, true, &added, kImportReplace, ","), 1);
  std::string replaced;
  ASSERT_EQ(ExportRecordsToText(db_, false, true, ",", replaced), 1);
  EXPECT_EQ(BlankColumn(replaced, kIdColumn), BlankColumn(before, kIdColumn));
  EXPECT_EQ(db_.Store().Deleted().Count(), 0);

  // Appending the same text once more gives new identities: no two records
  // share one, and the children still name their first parent.
  MemoryTextSource twice(before);
  ASSERT_EQ(CSVToPDB(twice, db_, true, &added, kImportAppend, ","), 1);
  EXPECT_NE(db_.RowHeaderToText(3, true), db_.RowHeaderToText(0, true));
  EXPECT_EQ(Text(5), Text(2));
}

TEST_F(DelimitedExportTest, FileExportIsAllOrNothing) {
  AddSamples();
  const testing::TempDir dir;
  const std::string path = dir.File("out.csv");
  int exported = 0;
  ASSERT_EQ(ExportRecords(db_, false, true, path, "\t", &exported), 1);
  EXPECT_EQ(exported, 3);
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), Export(false, true, "\t"));

  // A file that can't be written: the reason is the result's, the count is
  // 0 and the database's error text stays as it was.
  db_.Error("an earlier error");
  exported = 7;
  const Result failed = ExportRecords(db_, false, true, dir.File("missing/out.csv"), ",", &exported);
  EXPECT_EQ(failed.code, kExportFailed);
  EXPECT_FALSE(failed.message.empty());
  EXPECT_EQ(exported, 0);
  EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
  EXPECT_EQ(db_.LastError(), "an earlier error");
}

}  // namespace
}  // namespace corvane
