// Words for people from the text library: filters, sort keys, schema
// settings and record text.
#include <gtest/gtest.h>

#include "engine/Database.h"
#include "engine/FieldText.h"
#include "engine/Filters.h"
#include "text/FilterWords.h"
#include "text/RecordWords.h"
#include "text/SchemaWords.h"

namespace corvane {
namespace {

class TextWordsTest : public ::testing::Test {
 protected:
  // Gives the first three fields types and names, with field 1 an integer and the others text,
  // then swaps the first and last display-order entries so the shown order differs from the field
  // indexes.
  TextWordsTest() {
    MasterRecord& m = db_.GetMasterRecord();
    for (int f = 0; f < 3; ++f) {
      m.Fields[static_cast<std::size_t>(f)].fieldtype = f == 1 ? kFieldInteger : kFieldText;
      m.Fields[static_cast<std::size_t>(f)].sizealloc = 40;
    }
    SetFixedText(m.Fields[0].fieldname, "Name");
    SetFixedText(m.Fields[1].fieldname, "Qty");
    SetFixedText(m.Fields[2].fieldname, "Note");
    std::swap(m.fieldorder[0], m.fieldorder[2]);  // Note, Qty, Name
  }
  EngineContext context_;
  Database db_{context_};
};

TEST_F(TextWordsTest, FiltersAndSortKeysInWords) {
  auto& filters = db_.GetMasterRecord().Filters;
  // With no filter enabled, the text is "none".
  EXPECT_EQ(text::FiltersText(db_, filters), "none");
  filters[0] = EnabledFilter(0);
  SetFixedText(filters[0].expressions[0], "ab");
  filters[0].parenthesis = kFilterOpenParen;
  filters[1] = EnabledFilter(1);
  filters[1].values = {2, 5};
  // The OR and NOT flags show up as " OR NOT Qty "; filter 2 sets no mode and is joined with AND
  // after filter 1's closing parenthesis.
  filters[1].filtermode = kFilterOr | kFilterNegate;
  filters[1].parenthesis = kFilterCloseParen;
  filters[2] = EnabledFilter(2);
  const std::string words = text::FiltersText(db_, filters);
  // rfind starting at position 0 only matches a prefix, so this checks that the text opens with
  // "(Name ".
  EXPECT_EQ(words.rfind("(Name ", 0), 0u) << words;
  EXPECT_NE(words.find(" OR NOT Qty "), std::string::npos) << words;
  EXPECT_NE(words.find(") AND Note "), std::string::npos) << words;

  std::array<SortType, kNumSorts> sorts{};
  EXPECT_EQ(text::SortText(db_, sorts), "none");
  // As the expected text shows, a second member of 1 reads ascending and 0 reads descending.
  sorts[0] = SortType{0, 1};
  sorts[1] = SortType{1, 0};
  EXPECT_EQ(text::SortText(db_, sorts), "Name ascending, then Qty descending");
  // SortKeysText takes the master record rather than the database and joins the keys with a comma,
  // without "then".
  EXPECT_EQ(text::SortKeysText(sorts, db_.GetMasterRecord()), "Name ascending, Qty descending");
  EXPECT_STREQ(text::PermissionOpName(kPermDelete), "delete records");
  EXPECT_STREQ(text::PermissionValueName(kPermViewOnly), "view only");
}

TEST_F(TextWordsTest, RecordTextsFollowTheDisplayOrder) {
  WorkingRecord w = InitWorkingRecordHandle(db_.GetMasterRecord());
  SetFieldStr(db_, 0, "Ann \"A\"", db_.GetMasterRecord(), w);
  SetFieldStr(db_, 1, "42", db_.GetMasterRecord(), w);
  SetFieldStr(db_, 2, "x,y", db_.GetMasterRecord(), w);
  int index = kNewRecord;
  ASSERT_EQ(db_.SaveRecord(&index, w, false, true), 1);
  // Fields come in display order, so index 2, Note, comes first.
  EXPECT_EQ(text::ShownFields(db_), (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(text::ShownFieldNames(db_), (std::vector<std::string>{"Note", "Qty", "Name"}));
  const std::vector<std::string> texts = text::RecordTexts(db_, 0);
  EXPECT_EQ(texts, (std::vector<std::string>{"x,y", "42", "Ann \"A\""}));
  // Quoting is added when the text holds the delimiter or a double quote, and inner quotes are
  // doubled; "42" stays bare.
  EXPECT_EQ(text::QuoteDelimited(texts[0], ','), "\"x,y\"");
  EXPECT_EQ(text::QuoteDelimited(texts[2], ';'), "\"Ann \"\"A\"\"\"");
  EXPECT_EQ(text::QuoteDelimited(texts[1], ','), "42");
}

}  // namespace
}  // namespace corvane
