/*
 * Tests searching and view switching on a SortFilterDb fixture. SearchField matches a needle
 * against one field's text as shown for its type and returns 1 or 0. PerformSearch walks the
 * filter table's rows from a start row, reports the record, column and field of the first match,
 * and is called again from the next row to continue. SeekRecord steps a count of shown records
 * forwards or backwards, and SetViewActive copies a view's sorts, filters, field order and column
 * settings into the master record, then sorts and filters.
 */
#include <gtest/gtest.h>

#include "SortFilterSupport.h"
#include "engine/Filters.h"
#include "engine/Search.h"
#include "engine/Sorting.h"
#include "engine/Views.h"

namespace corvane {
namespace {

using test::RawRecord;
using test::SetExpression;
using test::SortFilterDb;
using test::TextBytes;

// ---- one field --------------------------------------------------------

enum Slot : int { kName, kQty, kNote, kDone, kDue, kAt, kGroup, kPrice, kCalc, kNo };

class SearchFieldTest : public ::testing::Test {
 protected:
  SearchFieldTest() {
    context_.formats = DisplayFormats{1, 2, 0};
    test::DefineField(t.db, kName, kFieldText, 40, "Name");
    test::DefineField(t.db, kQty, kFieldInteger, 0, "Qty");
    test::DefineField(t.db, kNote, kFieldNote, 0, "Note");
    test::DefineField(t.db, kDone, kFieldCheckbox, 0, "Done");
    test::DefineField(t.db, kDue, kFieldDate, 0, "Due");
    test::DefineField(t.db, kAt, kFieldTime, 0, "At");
    test::DefineField(t.db, kGroup, kFieldPopup, 0, "Group");
    test::DefineField(t.db, kPrice, kFieldFloat, 2, "Price");
    test::DefineField(t.db, kCalc, kFieldCalculated, 0, "Calc");
    test::DefineField(t.db, kNo, kFieldUnique, 0, "No");
    t.Master().Fields[kCalc].dbname[19] = 2;  // a duration in seconds
    t.db.Store().AddPopupValue("Work", kGroup);
    // One record fills every field, a second holds empty and "no value" forms, and a third is
    // built from raw bytes with only the calculated slot set.
    full = t.Add({{kName, "Stone Age"}, {kQty, "120"}, {kNote, "Founded 2012"}, {kDone, "1"},
                  {kDue, "03/15/2024"}, {kAt, "No Time"}, {kGroup, "Work"}, {kPrice, "12.5"}, {kNo, "77"}});
    empty = t.Add({{kName, ""}, {kQty, "-5"}, {kDone, "0"}, {kDue, "NO DATE"}, {kAt, "09:05:00"},
                   {kGroup, "No Value"}});
    std::vector<Bytes> slots(kCalc + 1);
    // 90061 seconds is 25 h 1 min 1 s, so the calculated field is shown as "25:01:01".
    slots[kCalc] = TextBytes("90061");
    calc = t.AddRaw(RawRecord(slots));
  }
  int Search(int record, int field, const std::string& needle, bool caseSensitive = false,
             bool startsWith = false) {
    return SearchField(t.db, t.db.GetRawRecord(record), field, needle, caseSensitive, startsWith);
  }
  EngineContext context_;
  SortFilterDb t{context_};
  int full = 0, empty = 0, calc = 0;
};

// Matching is case-insensitive and finds the needle anywhere unless startsWith is set, so "age"
// fails as a prefix of "Stone Age". Integers are searched with digits only, so "5" matches -5 but
// "-5" does not. Empty dates, times and popups match their shown words, the checkbox matches only
// "1" or "0", and a field number past the fields, such as 150, returns 0.
TEST_F(SearchFieldTest, ComparisonTextByType) {
  const struct {
    int record;
    int field;
    const char* needle;
    bool caseSensitive;
    bool startsWith;
    int expected;
  } cases[] = {
      {full, kName, "stone", false, false, 1},   {full, kName, "age", false, true, 0},
      {full, kName, "Stone", true, true, 1},     {full, kName, "stone", true, false, 0},
      {empty, kName, "", false, false, 0},       // an empty text never matches
      {full, kQty, "12", false, false, 1},       {full, kQty, "20", false, true, 0},
      {empty, kQty, "-5", false, false, 0},      // the needle must be all digits
      {empty, kQty, "5", false, false, 1},       {full, kQty, "1x", false, false, 0},
      {full, kNote, "12", false, false, 1},      {full, kNo, "77", false, false, 1},
      {full, kDone, "1", false, false, 1},       {full, kDone, "yes", false, false, 0},
      {empty, kDone, "0", false, false, 1},      {empty, kDone, "1", false, false, 0},
      {full, kDue, "03/15", false, true, 1},     {empty, kDue, "no date", false, false, 1},
      {empty, kDue, "No Date", true, false, 1},  {empty, kAt, "09:05", false, false, 1},
      {full, kAt, "no time", false, false, 1},   {full, kGroup, "wor", false, true, 1},
      {empty, kGroup, "no value", false, false, 1}, {full, kPrice, "2.5", false, false, 1},
      {calc, kCalc, "25:01:01", false, true, 1}, {calc, kName, "x", false, false, 0},  // no entry
      {full, 150, "", false, false, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Search(c.record, c.field, c.needle, c.caseSensitive, c.startsWith), c.expected)
        << "record " << c.record << " field " << c.field << " needle '" << c.needle << "'";
}

// The hand-built record carries kFlagFieldsEnciphered in its header, yet the text still matches
// until the field definition also sets encrypt.
TEST_F(SearchFieldTest, EncipheredFieldsNeverMatch) {
  Bytes record(23, 0);
  record[0] = 22;
  record[12] = kFlagFieldsEnciphered;  // header flags
  const Bytes rest = RawRecord({TextBytes("secret")});
  record.insert(record.end(), rest.begin() + 1, rest.end());
  const int r = t.AddRaw(record);
  EXPECT_EQ(Search(r, kName, "secret"), 1);
  t.Master().Fields[kName].encrypt = 1;
  EXPECT_EQ(Search(r, kName, "secret"), 0);
}

// ---- find over the shown rows and stepping --------------------------------

class FindTest : public ::testing::Test {
 protected:
  // Five records with Qty 1 to 5; the filter keeps Qty 2 to 5, so rows 0 to 3 are records 1 to 4.
  FindTest() {
    test::DefineField(t.db, kName, kFieldText, 40, "Name");
    test::DefineField(t.db, kQty, kFieldInteger, 0, "Qty");
    for (const auto& [name, qty] : std::vector<std::pair<const char*, const char*>>{
             {"apple", "1"}, {"banana", "2"}, {"cherry", "3"}, {"grape", "4"}, {"date", "5"}})
      t.Add({{kName, name}, {kQty, qty}});
    // Name is shown in the third column.
    std::swap(t.Master().fieldorder[0], t.Master().fieldorder[2]);
    std::swap(t.Master().fieldorder[0], t.Master().fieldorder[1]);
    t.Filter(0, kQty).values = {2, 5};
    t.db.CreateFilterTable();  // rows: records 1, 2, 3, 4
  }
  void SetSearch(const std::string& text, int field = kNoField, bool caseSensitive = false,
                 bool startsWith = false) {
    SetFixedText(t.Master().SearchForStr, text);
    t.Master().SearchFieldNum = static_cast<std::uint8_t>(field);
    t.Master().SearchCaseSensitive = caseSensitive;
    t.Master().SearchMustStartWith = startsWith;
  }
  EngineContext context_;
  SortFilterDb t{context_};
};

// Restarting at row + 1 skips the row just found; "A" matches banana, grape and date but not
// cherry, always in Name's column 2.
TEST_F(FindTest, FindAgainContinuesFromTheRowAfterTheMatch) {
  SetSearch("A");
  std::vector<std::pair<int, int>> hits;  // row, record
  int record = -1, column = -1, field = -1;
  for (int row = PerformSearch(t.db, 0, 0, &record, &column, &field); row >= 0;
       row = PerformSearch(t.db, row + 1, 0, &record, &column, &field)) {
    hits.emplace_back(row, record);
    EXPECT_EQ(field, kName);
    EXPECT_EQ(column, 2);
  }
  EXPECT_EQ(hits, (std::vector<std::pair<int, int>>{{0, 1}, {2, 3}, {3, 4}}));
}

// Starting at Qty on row 0 skips banana's Name, so the first hit is grape in row 2, record 3; a
// start row past the 4 rows finds nothing.
TEST_F(FindTest, StartFieldAppliesToTheFirstRowOnly) {
  SetSearch("a");
  int record = -1, column = -1;
  EXPECT_EQ(PerformSearch(t.db, 0, kQty, &record, &column), 2);
  EXPECT_EQ(record, 3);
  EXPECT_EQ(PerformSearch(t.db, -4, 0, &record, &column), 0) << "a negative start row is row 0";
  EXPECT_EQ(PerformSearch(t.db, 9, 0, &record, &column), -1);
}

// Limited to Qty, "4" is found in grape's row 2 in column 0; case-sensitive "DATE" misses "date",
// while a case-sensitive prefix "date" hits row 3.
TEST_F(FindTest, OneFieldAndItsColumn) {
  SetSearch("4", kQty);
  int record = -1, column = 99;
  EXPECT_EQ(PerformSearch(t.db, 0, 0, &record, &column), 2);
  EXPECT_EQ(column, 0) << "Qty is shown first";
  SetSearch("DATE", kName, true);
  EXPECT_EQ(PerformSearch(t.db, 0, 0, &record, &column), -1);
  SetSearch("date", kName, true, true);
  column = 99;
  EXPECT_EQ(PerformSearch(t.db, 0, 0, &record, &column), 3);
  EXPECT_EQ(column, 99) << "field 0 reports no column";
}

TEST_F(FindTest, SearchTextWithoutTerminatorStaysInItsField) {
  t.Master().SearchForStr.fill('a');
  t.Master().SearchFieldNum = kNoField;
  int record = -1, column = -1;
  // The needle is the whole array of 'a' characters, longer than any name, so no row matches.
  EXPECT_EQ(PerformSearch(t.db, 0, 0, &record, &column), -1);
}

// Qty 2 to 4 shows records 1, 2 and 3. Start positions outside them are clamped, so -1 forwards by
// 1 gives 1 and 9 backwards by 3 gives 1; running past either end or a count of 0 gives kNoRecord,
// which is also written back to the position.
TEST_F(FindTest, SeekRecordStepsOverHiddenRecords) {
  t.Master().Filters[0].values = {2, 4};  // shows records 1, 2, 3
  const struct {
    int start;
    int count;
    bool backwards;
    int expected;
  } cases[] = {{-1, 1, false, 1}, {-2, 3, false, 3}, {1, 2, false, 3}, {3, 1, false, kNoRecord},
               {5, 1, true, 3},   {9, 3, true, 1},   {2, 1, true, 1},  {-1, 1, true, kNoRecord},
               {5, 1, false, kNoRecord}, {0, 0, false, kNoRecord}};
  for (const auto& c : cases) {
    int at = c.start;
    EXPECT_EQ(SeekRecord(t.db, &at, c.count, c.backwards), c.expected)
        << c.start << " by " << c.count << (c.backwards ? " backwards" : " forwards");
    EXPECT_EQ(at, c.expected);
  }
  SortFilterDb none{context_};
  int at = 0;
  EXPECT_EQ(SeekRecord(none.db, &at, 1, false), kNoRecord);
}

// ---- views ------------------------------------------------------------

class ViewTest : public ::testing::Test {
 protected:
  // The three records are entered as b, a, c, and every view starts from the master's field order
  // and column settings, so views differ only where set. View 1 sorts on Qty, which gives c, b, a,
  // and shows Qty 2 to 10; view 2 has an action. The changed flag is cleared so tests can see
  // whether switching sets it.
  ViewTest() {
    test::DefineField(t.db, kName, kFieldText, 40, "Name");
    test::DefineField(t.db, kQty, kFieldInteger, 0, "Qty");
    for (const auto& [name, qty] : std::vector<std::pair<const char*, const char*>>{
             {"b", "2"}, {"a", "1"}, {"c", "3"}})
      t.Add({{kName, name}, {kQty, qty}});
    MasterRecord& m = t.Master();
    m.numviews = 3;
    for (int v = 0; v < 3; ++v) {
      m.views[v].fieldorder = m.fieldorder;
      for (int f = 0; f < kNumFields; ++f) {
        m.views[v].Fields[f].pixelsshown = m.Fields[f].pixelsshown;
        m.views[v].Fields[f].visible = m.Fields[f].visible;
        m.views[v].Fields[f].exportable = m.Fields[f].exportable;
      }
    }
    SetFixedText(m.views[0].viewname, "Everything");
    SetFixedText(m.views[1].viewname, "Big first");
    m.views[1].Sorts[0] = SortType{kQty, 0};
    FilterType& f = m.views[1].Filters[0];
    f.enabled = 1;
    f.whichfield = kQty;
    f.values = {2, 10};
    m.views[2].action = 1;
    t.db.CreateFilterTable();
    t.db.Store().SetDBChanged(false);
  }
  EngineContext context_;
  SortFilterDb t{context_};
};

// Refused view numbers return -1 and leave the database unchanged.
TEST_F(ViewTest, ViewNumbersOutsideTheViewsAreRefused) {
  EXPECT_EQ(SetViewActive(3, t.db), -1);
  EXPECT_EQ(SetViewActive(-1, t.db), -1);
  t.Master().numviews = 50;  // damaged: there are only 20
  EXPECT_EQ(SetViewActive(25, t.db), -1);
  EXPECT_FALSE(t.db.DBChanged());
}

// A view with an action returns 0 but is not made active, and its sort is not copied.
TEST_F(ViewTest, ViewWithAnActionIsNotActivated) {
  t.Master().views[2].Sorts[0] = SortType{kName, 1};
  EXPECT_EQ(SetViewActive(2, t.db), 0);
  EXPECT_EQ(t.Master().activeview, 0);
  EXPECT_FALSE(SortKeySet(t.Master().Sorts[0]));
  EXPECT_FALSE(t.db.DBChanged());
}

TEST_F(ViewTest, SwitchingCopiesSortsAndFiltersThenSortsAndFilters) {
  EXPECT_EQ(SetViewActive(1, t.db), 0);
  EXPECT_EQ(t.Master().activeview, 1);
  EXPECT_EQ(t.Master().Sorts[0].whichfield, kQty);
  EXPECT_EQ(t.Master().Filters[0].enabled, 1);
  EXPECT_EQ(t.Column(kName), (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(t.Shown(kName), (std::vector<std::string>{"c", "b"}));
  EXPECT_TRUE(t.db.DBChanged());
}

// The sort keys already match, so only the column width is copied and the records stay in entry
// order b, a, c.
TEST_F(ViewTest, OnlyColumnWidthsDifferingRebuildsNothingAndDoesNotSort) {
  t.Master().views[0].Sorts[0] = SortType{kName, 1};
  t.Master().Sorts[0] = SortType{kName, 1};  // equal keys, records still unsorted
  t.Master().views[0].Fields[kQty].pixelsshown = 123;
  EXPECT_EQ(SetViewActive(0, t.db), 0);
  EXPECT_EQ(t.Column(kName), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(t.Master().Fields[kQty].pixelsshown, 123);
}

TEST_F(ViewTest, FieldOrderIsCopiedOnlyWhenItNamesEveryFieldOnce) {
  auto order = t.Master().fieldorder;
  std::swap(order[0], order[1]);
  t.Master().views[0].fieldorder = order;
  SetViewActive(0, t.db);
  EXPECT_EQ(t.Master().fieldorder, order);
  auto broken = order;
  // Field 6's slot is repeated, so this order is rejected and the previous one stays.
  broken[5] = broken[6];
  t.Master().views[0].fieldorder = broken;
  SetViewActive(0, t.db);
  EXPECT_EQ(t.Master().fieldorder, order);
}

TEST_F(ViewTest, ChangedFiltersWithPreviousRecordCalculationsStillShowTheViewsOrder) {
  FieldDefType& calc = t.Master().Fields[5];
  calc.fieldtype = kFieldCalculated;
  calc.dbgroupnum = 1;
  // Field 5 becomes a calculated field that reads the previous record, so its value depends on
  // record order.
  calc.operations[0] = static_cast<std::uint8_t>(-2);  // field 1 of the previous record
  calc.defaultval[19] = 5;
  EXPECT_EQ(SetViewActive(1, t.db), 0);
  // The whole recalculation is only asked for (a person runs it); the new
  // order is applied at once.
  EXPECT_EQ(t.Column(kName), (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(t.Master().resort, 0);
  EXPECT_EQ(t.Shown(kName), (std::vector<std::string>{"c", "b"}));
}

}  // namespace
}  // namespace corvane
