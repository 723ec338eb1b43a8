/*
 * Checks the record filter engine against a fixed clock: GetDateRangeValues turning preset codes
 * into inclusive day-count ranges, CheckFilter on one field of each type, filters combined left to
 * right with parentheses, OR and negation, and ShouldInclude with quick search, empty slots and a
 * link context. The FilterTests fixture defines one field per Slot value and two popup items.
 * Tests edit filters in place through t.Filter or t.Master().Filters. They then read either
 * per-record results from Passing or the names Shown after the filter table is rebuilt.
 */
#include "engine/Filters.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "SortFilterSupport.h"
#include "storage/DateTime.h"
#include "storage/PopupList.h"

namespace corvane {
namespace {

using test::ClockAt;
using test::LE32Bytes;
using test::RawRecord;
using test::SetExpression;
using test::SetExpressionBytes;
using test::SortFilterDb;
using test::TextBytes;

// ---- date range presets ------------------------------------------------

struct PresetCase {
  // The moment the fixed clock reports as now for this case.
  LocalTime today;
  // Preset code handed to GetDateRangeValues.
  int preset;
  // Count for the presets that take one, such as kPresetPastNDays; 0 where the preset has none.
  int n;
  DateTriple from;  // month, day, year
  // Expected last day of the range; both ends are compared as day counts.
  DateTriple to;
};

// Converts an expected calendar date into the day count GetDateRangeValues writes, passing the
// fields in ConvertDateToDays' month, day, year order.
std::int32_t Days(const DateTriple& d) { return ConvertDateToDays(d.month, d.day, d.year); }

// Builds a local time at 12:00:00 on the given date, so every case sits mid-day.
LocalTime On(int year, int month, int day) { return LocalTime{year, month, day, 12, 0, 0, false}; }

TEST(DateRangePresets, CoverTheDaysAroundMonthAndYearEnds) {
  // Worked cases: last month from 15 March 2024 is all of February including the leap day. Past
  // month from 31 March reaches back to 31 February, which rolls over to 2 March. Three months on
  // from 30 November 2024 reaches 30 February 2025, that is 2 March. Weeks run Sunday to Saturday.
  // Next 7 days ends six days after today (15 to 21 January), while next 20 days ends twenty days
  // after (15 March to 4 April).
  const PresetCase cases[] = {
      {On(2024, 3, 15), kPresetLastMonth, 0, {2, 1, 2024}, {2, 29, 2024}},
      {On(2024, 1, 10), kPresetLastMonth, 0, {12, 1, 2023}, {12, 31, 2023}},
      {On(2023, 3, 1), kPresetLastMonth, 0, {2, 1, 2023}, {2, 28, 2023}},
      {On(2025, 1, 15), kPresetPastNMonths, 2, {11, 15, 2024}, {1, 15, 2025}},
      {On(2025, 1, 15), kPresetPast7Days, 0, {1, 8, 2025}, {1, 15, 2025}},
      {On(2025, 1, 15), kPresetNext7Days, 0, {1, 15, 2025}, {1, 21, 2025}},
      {On(2024, 1, 10), kPresetPastMonth, 0, {12, 10, 2023}, {1, 10, 2024}},
      // A day the other month lacks runs on into the month after it.
      {On(2024, 3, 31), kPresetPastMonth, 0, {3, 2, 2024}, {3, 31, 2024}},
      {On(2024, 2, 29), kPresetPastYear, 0, {3, 1, 2023}, {2, 29, 2024}},
      {On(2024, 2, 29), kPresetNextYear, 0, {2, 29, 2024}, {3, 1, 2025}},
      {On(2024, 1, 31), kPresetNextMonth, 0, {1, 31, 2024}, {3, 2, 2024}},
      {On(2024, 11, 30), kPresetNextNMonths, 3, {11, 30, 2024}, {3, 2, 2025}},
      {On(2023, 12, 31), kPresetTomorrow, 0, {1, 1, 2024}, {1, 1, 2024}},
      {On(2024, 1, 1), kPresetYesterday, 0, {12, 31, 2023}, {12, 31, 2023}},
      {On(2024, 1, 1), kPresetToday, 0, {1, 1, 2024}, {1, 1, 2024}},
      {On(2024, 1, 1), kPresetLastYear, 0, {1, 1, 2023}, {12, 31, 2023}},
      {On(2024, 12, 31), kPresetThisYear, 0, {1, 1, 2024}, {12, 31, 2024}},
      {On(2024, 12, 31), kPresetThisMonth, 0, {12, 1, 2024}, {12, 31, 2024}},
      {On(2024, 3, 10), kPresetThisWeek, 0, {3, 10, 2024}, {3, 10, 2024}},  // a Sunday
      {On(2024, 3, 13), kPresetThisWeek, 0, {3, 10, 2024}, {3, 13, 2024}},
      {On(2024, 3, 10), kPresetLastWeek, 0, {3, 3, 2024}, {3, 9, 2024}},
      {On(2024, 3, 16), kPresetLastWeek, 0, {3, 3, 2024}, {3, 9, 2024}},  // a Saturday
      {On(2024, 3, 15), kPresetPastNDays, 10, {3, 5, 2024}, {3, 15, 2024}},
      {On(2024, 3, 15), kPresetNextNDays, 20, {3, 15, 2024}, {4, 4, 2024}},
      {On(2024, 2, 29), kPresetPastNYears, 4, {2, 29, 2020}, {2, 29, 2024}},
      {On(2024, 2, 29), kPresetNextNYears, 1, {2, 29, 2024}, {3, 1, 2025}},
  };
  for (const PresetCase& c : cases) {
    // A fresh fixed clock per case, so each case's today is independent of the others.
    const testing::FixedClock clock = ClockAt(c.today);
    // Both outputs start at -1 so a range end that is never written fails the comparison instead
    // of matching by chance.
    std::int32_t from = -1, to = -1;
    // 1 means the preset was recognised; ASSERT stops the test at the first unrecognised preset
    // rather than comparing its unwritten outputs.
    ASSERT_EQ(GetDateRangeValues(clock, c.preset, c.n, &from, &to), 1) << c.preset;
    // The message names the preset and the date, since many cases share a preset and would
    // otherwise fail indistinguishably.
    EXPECT_EQ(from, Days(c.from)) << "preset " << c.preset << " on " << c.today.year << "-" << c.today.month
                                  << "-" << c.today.day;
    EXPECT_EQ(to, Days(c.to)) << "preset " << c.preset << " on " << c.today.year << "-" << c.today.month
                              << "-" << c.today.day;
  }
}

TEST(DateRangePresets, OtherNumbersAreNoPresetAndHugeCountsStayBounded) {
  const testing::FixedClock clock = ClockAt(On(2024, 6, 1));
  const std::int32_t today = Days({6, 1, 2024});
  // Outputs start at 7 so the test can see that an unknown preset leaves them untouched.
  std::int32_t from = 7, to = 7;
  // Unknown codes, including 0 and negative ones, return 0.
  for (int preset : {0, 22, -1, 1000}) EXPECT_EQ(GetDateRangeValues(clock, preset, 0, &from, &to), 0);
  EXPECT_EQ(from, 7);
  // Counts at both extremes of int still give a recognised range whose today end stays today; the
  // far end is not checked.
  for (int preset : {kPresetPastNDays, kPresetPastNMonths, kPresetPastNYears})
    for (int n : {INT_MAX, INT_MIN}) {
      ASSERT_EQ(GetDateRangeValues(clock, preset, n, &from, &to), 1);
      EXPECT_EQ(to, today) << preset;
    }
  // For the forward presets today is the start of the range, so that end is the one checked.
  for (int preset : {kPresetNextNDays, kPresetNextNMonths, kPresetNextNYears})
    for (int n : {INT_MAX, INT_MIN}) {
      ASSERT_EQ(GetDateRangeValues(clock, preset, n, &from, &to), 1);
      EXPECT_EQ(from, today) << preset;
    }
}

// ---- one filter on each field type --------------------------------------

enum Slot : int { kName, kQty, kPrice, kGroup, kDone, kNo, kDue, kAt, kLinked, kNote, kCalc, kImage };

// Fixture database with one field of each type, placed at the Slot numbers so raw records can be
// built positionally.
class FilterTests : public ::testing::Test {
 protected:
  FilterTests() {
    // Month/day/four-digit-year dates, 24-hour time with seconds and a decimal point, by the codes
    // SetGlobalFormats assigns.
    context_.formats = DisplayFormats{1, 2, 0};
    test::DefineField(t.db, kName, kFieldText, 40, "Name");
    test::DefineField(t.db, kQty, kFieldInteger, 0, "Qty");
    test::DefineField(t.db, kPrice, kFieldFloat, 2, "Price");
    test::DefineField(t.db, kGroup, kFieldPopup, 0, "Group");
    test::DefineField(t.db, kDone, kFieldCheckbox, 0, "Done");
    test::DefineField(t.db, kNo, kFieldUnique, 0, "No");
    test::DefineField(t.db, kDue, kFieldDate, 0, "Due");
    test::DefineField(t.db, kAt, kFieldTime, 0, "At");
    test::DefineField(t.db, kLinked, kFieldLinked, 0, "Parent");
    test::DefineField(t.db, kNote, kFieldNote, 0, "Note");
    test::DefineField(t.db, kCalc, kFieldCalculated, 0, "Calc");
    test::DefineField(t.db, kImage, kFieldImage, 0, "Picture");
    // Added in this order; the popup test takes items[1] as Work.
    for (const char* g : {"Home", "Work"}) t.db.Store().AddPopupValue(g, kGroup);
  }

  // Which of the records pass filter 0 (before negation).
  std::vector<int> Passing(const std::vector<int>& records) {
    std::vector<int> out;
    // CheckFilter's result is stored as returned, so expected vectors hold its 1 for pass and 0
    // for fail.
    for (int r : records) out.push_back(CheckFilter(t.db, 0, t.db.GetRawRecord(r)));
    return out;
  }

  // Today for every test in the fixture is noon on 15 March 2024, which the date preset checks
  // rely on.
  testing::FixedClock clock_ = ClockAt(On(2024, 3, 15));
  // Declared after clock_ and before t because members are built in declaration order: context_
  // takes the clock and t takes the context.
  EngineContext context_{clock_};
  SortFilterDb t{context_};
};

TEST_F(FilterTests, TextContainsIgnoringCaseOrIsEmpty) {
  std::vector<int> r;
  for (const char* name : {"Stone", "milestone", "Oak", ""}) r.push_back(t.Add({{kName, name}}));
  r.push_back(t.AddRaw(RawRecord({Bytes{}})));  // an entry of size 0
  r.push_back(t.AddRaw(RawRecord({})));         // no entry at all
  // t.Filter returns a reference to filter 0 on the name field; edits through it take effect at
  // the next Passing call.
  FilterType& f = t.Filter(0, kName);
  // Contains-match ignoring case: "STO" is found in Stone and milestone but not in Oak or the
  // empty name.
  SetExpression(f, 0, "STO");
  EXPECT_EQ(Passing(r), (std::vector<int>{1, 1, 0, 0, 0, 0}));
  // An empty expression matches only empty text: the empty name and the size-0 entry pass, while
  // the record with no name entry at all fails.
  SetExpression(f, 0, "");
  EXPECT_EQ(Passing(r), (std::vector<int>{0, 0, 0, 1, 1, 0}));
}

TEST_F(FilterTests, NumbersLieBetweenTheLimits) {
  std::vector<int> r;
  for (const char* q : {"2", "3", "10", "11", "-5"}) r.push_back(t.Add({{kQty, q}}));
  FilterType& f = t.Filter(0, kQty);
  // Integer limits go straight into values and are inclusive at both ends: 3 and 10 pass, 2 and 11
  // do not.
  f.values = {3, 10};
  EXPECT_EQ(Passing(r), (std::vector<int>{0, 1, 1, 0, 0}));
  // A negative lower limit works as a signed bound, letting -5 and 2 through.
  f.values = {-10, 2};
  EXPECT_EQ(Passing(r), (std::vector<int>{1, 0, 0, 0, 1}));
}

TEST_F(FilterTests, FloatsAreReadInTheDecimalStyle) {
  // Set before any record is added; with numeric format 1 the comma is the decimal mark.
  context_.formats = DisplayFormats{1, 2, 1};
  std::vector<int> r;
  for (const char* p : {"1,5", "2,49", "2,6", ""}) r.push_back(t.Add({{kPrice, p}}));
  FilterType& f = t.Filter(0, kPrice);
  // Limits 1.5 to 2.5 inclusive: 1,5 and 2,49 pass, 2,6 does not, and the empty price falls below
  // the lower limit.
  SetExpression(f, 0, "1,5");
  SetExpression(f, 1, "2,5");
  EXPECT_EQ(Passing(r), (std::vector<int>{1, 1, 0, 0}));
  SetExpression(f, 0, "-1");
  EXPECT_EQ(Passing(r), (std::vector<int>{1, 1, 0, 1})) << "an empty value reads as 0";
}

TEST_F(FilterTests, PopupMatchesTheItemIdentity) {
  std::vector<int> r;
  for (const char* g : {"Work", "Home", "No Value"}) r.push_back(t.Add({{kGroup, g}}));
  FilterType& f = t.Filter(0, kGroup);
  // Holds the item identity as kGuidSize bytes, the form a popup expression is compared in.
  Bytes work(kGuidSize);
  ReadPopupValueIntoMemory(PopupIdentity(t.db.GetPopupList(kGroup)->items[1].header), work.data());
  SetExpressionBytes(f, 0, work);
  // Only the record stored as Work passes.
  EXPECT_EQ(Passing(r), (std::vector<int>{1, 0, 0}));
}

TEST_F(FilterTests, CheckboxAndUnique) {
  std::vector<int> r;
  // Entries are positional: four empty slots, then the Done byte and the No value as a
  // little-endian 32-bit number; 3000000000 is above INT_MAX, so a signed reading would make it
  // negative.
  r.push_back(t.AddRaw(RawRecord({{}, {}, {}, {}, Bytes{1}, LE32Bytes(3000000000u)})));
  r.push_back(t.AddRaw(RawRecord({{}, {}, {}, {}, Bytes{0}, LE32Bytes(4)})));
  // Checkbox values {1, 0} pass only the checked record.
  t.Filter(0, kDone).values = {1, 0};
  EXPECT_EQ(Passing(r), (std::vector<int>{1, 0}));
  t.Filter(0, kNo).values = {5, -1};  // compared unsigned: 5 ... 4294967295
  EXPECT_EQ(Passing(r), (std::vector<int>{1, 0}));
}

TEST_F(FilterTests, DatesByRangeOrByPreset) {
  std::vector<int> r;
  for (const char* d : {"02/01/2024", "02/29/2024", "03/01/2024", "NO DATE"}) r.push_back(t.Add({{kDue, d}}));
  FilterType& f = t.Filter(0, kDue);
  // Last month from 15 March 2024 is 1 to 29 February, taking both February dates but not 1 March
  // or the record without a date.
  f.values = {kPresetLastMonth, 0};  // today is 15 March 2024
  EXPECT_EQ(Passing(r), (std::vector<int>{1, 1, 0, 0}));
  // With kPresetNone the range comes from expressions 0 and 1 instead, each a little-endian day
  // count.
  f.values = {kPresetNone, 0};
  SetExpressionBytes(f, 0, LE32Bytes(static_cast<std::uint32_t>(Days({2, 29, 2024}))));
  SetExpressionBytes(f, 1, LE32Bytes(static_cast<std::uint32_t>(Days({12, 31, 2030}))));
  // Both limits are inclusive, so 29 February passes; the undated record fails in both modes.
  EXPECT_EQ(Passing(r), (std::vector<int>{0, 1, 1, 0}));
}

TEST_F(FilterTests, TimesCompareHourMinuteSecond) {
  std::vector<int> r;
  for (const char* at : {"08:59:59", "09:00:00", "17:00:00", "17:00:01", "No Time"})
    r.push_back(t.Add({{kAt, at}}));
  FilterType& f = t.Filter(0, kAt);
  // Each limit is three bytes with the hour in the third and the minute in the second, as the
  // 12:30:00 limit in the calculated test shows; 09:00:00 to 17:00:00 inclusive admits exactly the
  // two boundary times.
  SetExpressionBytes(f, 0, Bytes{0, 0, 9});
  SetExpressionBytes(f, 1, Bytes{0, 0, 17});
  EXPECT_EQ(Passing(r), (std::vector<int>{0, 1, 1, 0, 0}));
}

Bytes Linked(const std::string& text, bool withText = true) {
  // A linked entry starts with 24 bytes, left zero here; its display text follows.
  Bytes b(24, 0);
  // Without text the entry is only the 24-byte head.
  if (!withText) return b;
  Bytes t = TextBytes(text);
  b.insert(b.end(), t.begin(), t.end());
  return b;
}

TEST_F(FilterTests, LinkedNeedsADisplayText) {
  const std::vector<Bytes> entries = {Linked("Acme Ltd"), Linked("Other"), Linked("", false), Linked("")};
  std::vector<int> r;
  for (const Bytes& e : entries)
    r.push_back(t.AddRaw(RawRecord({{}, {}, {}, {}, {}, {}, {}, {}, e})));
  FilterType& f = t.Filter(0, kLinked);
  // Matching runs on the display text and ignores case: "ME l" occurs in "Acme Ltd".
  SetExpression(f, 0, "ME l");
  EXPECT_EQ(Passing(r), (std::vector<int>{1, 0, 0, 0}));
  // An empty expression passes only the entry whose text part is present but empty, not the one
  // that stops after the head.
  SetExpression(f, 0, "");
  EXPECT_EQ(Passing(r), (std::vector<int>{0, 0, 0, 1}));
}

TEST_F(FilterTests, CalculatedByResultKind) {
  auto add = [&](const std::string& text) {
    // Sized so the text lands in the kCalc slot with every earlier slot empty.
    std::vector<Bytes> slots(kCalc + 1);
    slots[kCalc] = TextBytes(text);
    return t.AddRaw(RawRecord(slots));
  };
  const std::vector<int> r = {add("5"), add("3600"), add("45000"), add("-2")};
  FilterType& f = t.Filter(0, kCalc);
  // A reference into the live field definition, so each assignment changes how the following
  // checks read the stored text.
  char& kind = t.Master().Fields[kCalc].dbname[19];

  kind = 1;  // integer
  // As integers, 0 to 3600 inclusive takes 5 and 3600.
  f.values = {0, 3600};
  EXPECT_EQ(Passing(r), (std::vector<int>{1, 1, 0, 0}));
  kind = 5;  // real, 2 places
  // As reals, -3 to 10 takes 5 and -2.
  SetExpression(f, 0, "-3");
  SetExpression(f, 1, "10");
  EXPECT_EQ(Passing(r), (std::vector<int>{1, 0, 0, 1}));
  kind = 2;  // a time as seconds, between 01:00:00 and 12:30:00
  SetExpressionBytes(f, 0, Bytes{0, 0, 1});
  // As seconds 3600 is 01:00:00 and 45000 is 12:30:00, both inclusive; 5 seconds falls below and
  // -2 fails.
  SetExpressionBytes(f, 1, Bytes{0, 30, 12});
  EXPECT_EQ(Passing(r), (std::vector<int>{0, 1, 1, 0}));
  // With the lower limit read as midnight, the 5-second value now passes while -2 still fails.
  SetExpressionBytes(f, 0, Bytes{0, 0, 255});  // no time counts as midnight
  EXPECT_EQ(Passing(r), (std::vector<int>{1, 1, 1, 0}));
  kind = 3;  // date as a day count; presets don't apply
  // kPresetToday would pick a single day if honoured; instead the day-count limits 4 to 4000
  // decide, taking 5 and 3600.
  f.values = {kPresetToday, 0};
  SetExpressionBytes(f, 0, LE32Bytes(4));
  SetExpressionBytes(f, 1, LE32Bytes(4000));
  EXPECT_EQ(Passing(r), (std::vector<int>{1, 1, 0, 0}));
  kind = 12;  // unknown kind
  EXPECT_EQ(Passing(r), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(FilterTests, FieldsWithNothingToTestPassButMissingEntriesFail) {
  std::vector<Bytes> slots(kImage + 1);
  // A one-byte image entry is enough for the record to pass.
  slots[kImage] = Bytes{0};
  const std::vector<int> r = {t.AddRaw(RawRecord(slots)), t.AddRaw(RawRecord({TextBytes("x")}))};
  // Selecting the field is all; no values or expression are set.
  t.Filter(0, kImage);
  // The record whose entries stop after the name has no image entry and fails.
  EXPECT_EQ(Passing(r), (std::vector<int>{1, 0}));
  t.Filter(0, 250);  // a damaged field number
  // An out-of-range field number fails every record.
  EXPECT_EQ(Passing(r), (std::vector<int>{0, 0}));
}

// ---- combining the six filters -------------------------------------------

class Combining : public FilterTests {
 protected:
  // Records named by the tests they pass: letters a, b, c in the name,
  // quantity 1 for B and 3 for C.
  void AddCases(const std::vector<std::pair<const char*, const char*>>& rows) {
    for (const auto& [name, qty] : rows) t.Add({{kName, name}, {kQty, qty}});
  }
  std::vector<std::string> Shown() {
    // The table is rebuilt on every call, so the names reflect the filters as they stand now.
    t.db.CreateFilterTable();
    return t.Shown(kName);
  }
  // Name contains "a", ignoring case.
  void FilterA(int i) { SetExpression(t.Filter(i, kName), 0, "a"); }
  FilterType& FilterQty(int i, int qty) {
    FilterType& f = t.Filter(i, kQty);
    // Equal limits select exactly that quantity.
    f.values = {qty, qty};
    return f;
  }
};

TEST_F(Combining, NoEnabledFilterShowsEverythingAndEvaluatesToNone) {
  AddCases({{"a", "1"}, {"x", "2"}});
  t.Master().Filters[2].enabled = 0;
  int end = -7;
  // With no enabled filter the evaluation returns -1 rather than a pass or fail, and end is set to
  // 5.
  EXPECT_EQ(EvaluateFilterExpression(t.db, 0, &end, t.db.GetRawRecord(0), false), -1);
  EXPECT_EQ(end, 5);
  EXPECT_EQ(AnyFilters(t.db), 0);
  // Nothing is filtered out; records show in the order added.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"a", "x"}));
}

TEST_F(Combining, AAndParenthesisedBOrC) {
  AddCases({{"a1", "1"}, {"a2", "2"}, {"a3", "3"}, {"x1", "1"}, {"x3", "3"}});
  FilterA(0);
  // Filter 1 opens a group that filter 2 closes; filter 2's OR joins it to filter 1 inside the
  // group, and the group joins filter 0 by filter 1's unset mode, AND.
  FilterQty(1, 1).parenthesis = kFilterOpenParen;
  FilterType& c = FilterQty(2, 3);
  c.filtermode = kFilterOr;
  c.parenthesis = kFilterCloseParen;
  EXPECT_EQ(AnyFilters(t.db), 1);
  // a1 passes B and a3 passes C; a2 passes neither, and x1 and x3 fail A.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"a1", "a3"}));
  // Without the parentheses the same filters read (A AND B) OR C.
  t.Master().Filters[1].parenthesis = 0;
  c.parenthesis = 0;
  // Read left to right, x3 now gets in through the trailing OR C.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"a1", "a3", "x3"}));
}

TEST_F(Combining, LeftToRightWithoutPrecedence) {
  // A OR B AND C reads ((A OR B) AND C); C is "quantity 3".
  AddCases({{"a", "3"}, {"b", "3"}, {"a", "2"}, {"x", "3"}});
  FilterA(0);
  SetExpression(t.Filter(1, kName), 0, "b");
  t.Master().Filters[1].filtermode = kFilterOr;
  FilterQty(2, 3);
  // Under AND-before-OR, "a" with quantity 2 would pass as A OR (B AND C); its absence shows plain
  // left-to-right order.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(Combining, GroupAtTheStartJoinsByItsFirstFiltersMode) {
  // (A OR B) AND C, with disabled filters in between that are skipped.
  AddCases({{"a", "3"}, {"b", "3"}, {"a", "2"}, {"x", "3"}, {"ab", "1"}});
  FilterA(0);
  // Filter 0 opens the group; the disabled filter 1 is skipped and filter 2, joined by OR, closes
  // it; filter 4 then joins by AND.
  t.Master().Filters[0].parenthesis = kFilterOpenParen;
  t.Master().Filters[1].enabled = 0;
  SetExpression(t.Filter(2, kName), 0, "b");
  t.Master().Filters[2].filtermode = kFilterOr;
  t.Master().Filters[2].parenthesis = kFilterCloseParen;
  FilterQty(4, 3);
  // "ab" with quantity 1 passes the group but fails C; "a" with quantity 2 fails C.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"a", "b"}));
  // C OR (NOT A AND B): the group joins by OR; the negation stays on A.
  ClearFilter(t.Master().Filters[0]);
  ClearFilter(t.Master().Filters[4]);
  FilterQty(0, 3);
  FilterA(1);
  t.Master().Filters[1].filtermode = kFilterOr | kFilterNegate;
  t.Master().Filters[1].parenthesis = kFilterOpenParen;
  // Mode 0 joins filter 2 to filter 1 by AND inside the group.
  t.Master().Filters[2].filtermode = 0;
  // Had the negation covered the whole group, the "a" record with quantity 2 would pass as NOT (A
  // AND B) and a second "a" would appear.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"a", "b", "x"}));
}

TEST_F(Combining, NegatedCheckboxShowsUncheckedRecords) {
  t.Add({{kName, "checked"}, {kDone, "1"}});
  t.Add({{kName, "unchecked"}, {kDone, "0"}});
  FilterType& f = t.Filter(0, kDone);
  f.values = {1, 0};
  // Negation inverts the checked-only result.
  f.filtermode = kFilterNegate;
  EXPECT_EQ(Shown(), (std::vector<std::string>{"unchecked"}));
}

// ---- quick search and the filter table ------------------------------------

TEST_F(FilterTests, QuickSearchMatchesTheStartOfItsFieldIgnoringCase) {
  for (const char* name : {"Stone", "Milestone", "stone", "Oak"}) t.Add({{kName, name}});
  t.db.View().SetQuickSearchText("sto");
  t.db.CreateFilterTable();
  EXPECT_EQ(t.Shown(kName).size(), 4u) << "no quick search field: nothing is restricted";
  t.Master().quicksearchfield = kName;
  t.db.CreateFilterTable();
  // Prefix match ignoring case: Milestone contains "sto" but not at its start, and Oak lacks it.
  EXPECT_EQ(t.Shown(kName), (std::vector<std::string>{"Stone", "stone"}));
  t.db.View().SetQuickSearchText("STONE");
  t.db.CreateFilterTable();
  EXPECT_EQ(t.Shown(kName), (std::vector<std::string>{"Stone", "stone"}));
  SetExpression(t.Filter(0, kName), 0, "e");  // filters and quick search both apply
  t.db.View().SetQuickSearchText("o");
  // Filter "e" passes Stone, Milestone and stone, while quick search "o" passes only Oak, so no
  // record passes both.
  t.db.CreateFilterTable();
  EXPECT_EQ(t.Shown(kName), std::vector<std::string>{});
  t.db.View().SetQuickSearchText("");
  t.db.CreateFilterTable();
  // Clearing the quick search leaves only the name filter.
  EXPECT_EQ(t.Shown(kName), (std::vector<std::string>{"Stone", "Milestone", "stone"}));
}

TEST_F(FilterTests, EmptySlotsAreNeverShown) {
  t.Add({{kName, "a"}});
  t.Add({{kName, "b"}});
  // Deleting record 0 leaves its slot empty.
  t.db.Store().DeleteRecord(0, true, false);
  EXPECT_EQ(ShouldInclude(t.db, 0), 0);
  EXPECT_EQ(ShouldInclude(t.db, 1), 1);
  // A slot index past the end is also excluded.
  EXPECT_EQ(ShouldInclude(t.db, 7), 0);
  t.db.CreateFilterTable();
  // The filter table lists the indexes of shown records, here only 1.
  EXPECT_EQ(t.db.View().FilterTable(), (std::vector<std::int32_t>{1}));
}

TEST_F(FilterTests, LinkContextRestrictsToTheParentsChildren) {
  RecordHeader parent = test::MakeHeader(3, 100, 9);
  VeskGUID parentId;
  ConvertHeaderToGUID(parent, parentId);
  Bytes child(24, 0);
  // Child entry layout: the link value as a little-endian 32-bit number, then the parent's
  // identity from offset 4; 24 bytes in all.
  StoreLE32(child.data(), 42);
  ReadPopupValueIntoMemory(parentId, child.data() + 4);
  Bytes stranger = child;
  stranger[5] ^= 1;  // same link value, another parent
  Bytes otherValue = child;
  // The low byte of 42 becomes 43: a different link value with the same parent.
  otherValue[0] = 43;
  auto withLinked = [](const Bytes& e) {
    std::vector<Bytes> slots(kLinked + 1);
    slots[kLinked] = e;
    return RawRecord(slots);
  };
  const std::vector<int> r = {t.AddRaw(withLinked(child)), t.AddRaw(withLinked(stranger)),
                              t.AddRaw(withLinked(otherValue)), t.AddRaw(RawRecord({}))};
  DBLinkInfoType link;
  link.field = kLinked;
  link.linkvalue = 42;
  link.parent = parentId;
  std::vector<int> included;
  // With a specific link value both the value and the parent identity must match, so only the true
  // child passes.
  for (int i : r) included.push_back(ShouldInclude(t.db, i, &link));
  EXPECT_EQ(included, (std::vector<int>{1, 0, 0, 0}));
  // With kAnyLinkValue neither the value nor the parent is compared: every record holding a linked
  // entry passes and only the empty record fails.
  link.linkvalue = kAnyLinkValue;
  included.clear();
  for (int i : r) included.push_back(ShouldInclude(t.db, i, &link));
  EXPECT_EQ(included, (std::vector<int>{1, 1, 1, 0}));
  // The link was passed per call, so the database's own link context stays unset.
  EXPECT_EQ(t.db.LinkContext(), nullptr);
}

}  // namespace
}  // namespace corvane
