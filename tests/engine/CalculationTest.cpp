// Calculated fields: operators, evaluation, the numeric value of every
// field type, result formatting, previous-record references, chained
// calculations, when records are recalculated, and the dependency tests.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CalcTestSupport.h"
#include "engine/Calculation.h"
#include "engine/Dependencies.h"
#include "engine/RecordValues.h"
#include "engine/SlotText.h"
#include "engine/Sorting.h"
#include "engine/Views.h"
#include "merge/FileMerge.h"
#include "storage/ByteOrder.h"

namespace corvane::test {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(CalcOperators, Unary) {
  struct Case {
    int op;
    double a, result;
  };
  const Case cases[] = {
      {kOpSqrt, 9, 3},     {kOpSqrt, -4, 0},      {kOpSqrt, 0, 0},   {kOpSin, 0, 0},
      {kOpCos, 0, 1},      {kOpLn, std::exp(2.0), 2}, {kOpLn, 0, 0},  {kOpLn, -1, 0},
      {kOpLog10, 1000, 3}, {kOpLog10, -10, 0},    {kOpFloor, -1.5, -2}, {kOpCeil, -1.5, -1},
      {kOpNot, 0, 1},      {kOpNot, 0.1, 0},      {8, 5, 0},         {-1, 5, 0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(PerformUniCalcOperation(c.op, c.a), c.result, 1e-12) << c.op << " " << c.a;
}

TEST(CalcOperators, Binary) {
  struct Case {
    int op;
    double a, b, result;
  };
  const Case cases[] = {
      {kOpDivide, 7, 2, 3.5},   {kOpDivide, 7, 0, 0},     {kOpMultiply, 5, 3, 15},
      {kOpAdd, 5, 3, 8},        {kOpSubtract, 5, 3, 2},   {kOpPower, 2, 10, 1024},
      {kOpMin, 5, 3, 3},        {kOpMin, 3, 5, 3},        {kOpMax, 5, 3, 5},
      {kOpMax, 3, 5, 5},        {kOpAverage, 5, 2, 3.5},  {kOpRemainder, 7, 2, 1},
      {kOpRemainder, -7, 2, 1}, {kOpRemainder, 7, -2, -1}, {kOpRemainder, 7, 0, 0},
      {kOpLess, 1, 2, 1},       {kOpLess, 2, 2, 0},       {kOpGreater, 3, 2, 1},
      {kOpLessEqual, 2, 2, 1},  {kOpGreaterEqual, 1, 2, 0}, {kOpNotEqual, 1, 2, 1},
      {kOpEqual, 2, 2, 1},      {kOpAnd, 0, 5, 0},        {kOpAnd, 2, 5, 1},
      {kOpAnd, 2, 0, 0},        {kOpAnd, 2, kNaN, 1},     {kOpOr, 0, 0, 0},
      {kOpOr, 0, -1, 1},        {kOpOr, 3, 0, 1},         {kOpXor, 1, 0, 1},
      {kOpXor, 1, 1, 0},        {kOpXor, 0, 0, 0},        {18, 1, 1, 0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(PerformBiCalcOperation(c.op, c.a, c.b), c.result) << c.op << " " << c.a << " " << c.b;
}

enum Field : int { kName, kPrice, kQty, kTotal, kRunning, kTaxed, kWhen, kAt };

class CalculationTest : public ::testing::Test {
 protected:
  CalculationTest() {
    context.formats = DisplayFormats{1, 2, 0};
    t.Define(kName, kFieldText, "Name");
    t.Define(kPrice, kFieldFloat, "Price", 2);
    t.Define(kQty, kFieldInteger, "Qty");
    t.DefineCalc(kTotal, "Total", Formula({CalcField(kPrice), CalcField(kQty), CalcBinary(kOpMultiply)}),
                 kResultFloat2);
    // A running count: the previous record's running count plus this Qty.
    t.DefineCalc(kRunning, "Running",
                 Formula({CalcField(kRunning, true), CalcField(kQty), CalcBinary(kOpAdd)}), kResultInteger);
    // Chained: reads Total, which comes earlier in the display order.
    t.DefineCalc(kTaxed, "Taxed", Formula({CalcField(kTotal), CalcInteger(2), CalcBinary(kOpMultiply)}),
                 kResultFloat1);
  }

  // The result a formula gives for one new record holding the texts.
  std::string ResultOf(const CalcDefType& formula, int kind, const FieldTexts& texts = {}) {
    t.DefineCalc(kAt, "Probe", formula, kind);
    return t.Stored(t.Add(texts), kAt);
  }

  testing::FixedClock clock = ClockAt(LocalTime{2024, 3, 15, 10, 30, 0, false});
  EngineContext context{clock};
  CalcDb t{context};
};

TEST_F(CalculationTest, Evaluation) {
  struct Case {
    CalcDefType formula;
    int kind;
    const char* stored;
  };
  const Case cases[] = {
      {Formula({CalcInteger(5), CalcInteger(3), CalcBinary(kOpMultiply)}), kResultFloat2, "15.00"},
      {Formula({CalcInteger(7), CalcInteger(2), CalcBinary(kOpRemainder)}), kResultInteger, "1"},
      {Formula({CalcInteger(-7), CalcInteger(2), CalcBinary(kOpRemainder)}), kResultInteger, "1"},
      {Formula({CalcInteger(7), CalcInteger(-2), CalcBinary(kOpRemainder)}), kResultInteger, "-1"},
      {Formula({CalcReal(2.5)}), kResultFloat1, "2.5"},                           // one operand
      {Formula({CalcInteger(4), CalcInteger(9)}), kResultInteger, "4"},             // no operator: the first
      {Formula({CalcInteger(4), CalcBinary(kOpAdd)}), kResultFloat2, "-1.00"},      // malformed
      {Formula({CalcUnary(kOpSqrt)}), kResultInteger, "-1"},                        // malformed
      {Formula({CalcInteger(4), CalcFormulaItemType{}, CalcUnary(kOpSqrt)}), kResultInteger, "2"},
      {Formula({}), kResultFloat4, "0.0000"},
      {Formula({CalcInteger(1), CalcInteger(0), CalcBinary(kOpDivide)}), kResultInteger, "0"},
      // Too long for 16 characters: cut.
      {Formula({CalcInteger(10), CalcInteger(20), CalcBinary(kOpPower)}), kResultFloat4, "1000000000000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResultOf(c.formula, c.kind), c.stored) << c.stored;
}

TEST_F(CalculationTest, EveryResultKind) {
  struct Case {
    int kind;
    const char* stored;
    const char* text;
  };
  // 5415.25: a whole count of seconds is 01:30:15, a day count 29 October 1918.
  const Case cases[] = {
      {kResultFloat4, "5415.2500", "5415.2500"}, {kResultFloat3, "5415.250", "5415.250"},
      {kResultFloat2, "5415.25", "5415.25"},     {kResultFloat1, "5415.2", "5415.2"},
      {kResultInteger, "5415", "5415"},          {kResultTime, "5415", "1:30:15"},
      {kResultDate, "5415", "10/29/1918"},
  };
  for (const Case& c : cases) {
    t.DefineCalc(kAt, "Probe", Formula({CalcInteger(5415), CalcReal(0.25), CalcBinary(kOpAdd)}), c.kind);
    const int n = t.Add({});
    EXPECT_EQ(t.Stored(n, kAt), c.stored) << c.kind;
    EXPECT_EQ(t.Text(n, kAt), c.text) << c.kind;
  }
}

TEST_F(CalculationTest, DecimalCommaIsReadAndWritten) {
  context.formats = DisplayFormats{1, 2, 1};
  const int n = t.Add({{kPrice, "2,5"}, {kQty, "3"}});
  EXPECT_EQ(t.Stored(n, kTotal), "7,50");
  EXPECT_EQ(ResultOf(Formula({CalcReal(1.25)}), kResultFloat2), "1,25");
}

TEST_F(CalculationTest, NumericValueOfEveryFieldType) {
  enum { kText = 10, kInt, kFloat, kPopup, kCheck, kUnique, kImage, kDate, kTime, kLink, kLinked, kNote,
         kHeading, kDBPopup, kCalc, kRel, kCond, kExternal };
  const int types[] = {kFieldText,    kFieldInteger,    kFieldFloat, kFieldPopup,   kFieldCheckbox,
                       kFieldUnique,  kFieldImage,      kFieldDate,  kFieldTime,    kFieldLink,
                       kFieldLinked,  kFieldNote,       kFieldHeading, kFieldDBPopup, kFieldCalculated,
                       kFieldRelationship, kFieldConditional, kFieldExternal};
  for (int k = 0; k < 18; ++k) t.Define(kText + k, types[k], ("T" + std::to_string(k)).c_str(), 8);
  MasterRecord& m = t.Master();
  WorkingRecord w = InitWorkingRecordHandle(m);
  const FieldTexts texts = {{kText, "12.5 kg"}, {kInt, "-7"},        {kFloat, "2.25"},     {kPopup, "3 boxes"},
                            {kCheck, "1"},      {kUnique, "42"},     {kDate, "01/02/1904"}, {kTime, "01:30:15"},
                            {kLink, "9, 0000000000000000, 0, 0"},     {kNote, "4 notes"},   {kDBPopup, "6"}};
  for (const auto& [field, text] : texts) ASSERT_EQ(SetFieldStr(t.db, field, text, m, w), 1);
  auto put = [&](int field, const std::string& text, std::size_t at) {
    auto slot = WorkingSlot(field, w);
    for (std::size_t i = 0; i < text.size(); ++i) slot[at + i] = static_cast<std::uint8_t>(text[i]);
  };
  put(kLinked, "8 kg", 24);
  put(kCalc, "1.5", 0);
  put(kCond, "9", 0);
  put(kImage, "\x01\x05", 0);
  put(kExternal, "77", 0);
  struct Case {
    int field;
    double value;
  };
  const Case cases[] = {
      {kText, 12.5}, {kInt, -7},   {kFloat, 2.25}, {kPopup, 3},  {kCheck, 1}, {kUnique, 42},
      {kImage, 0},   {kDate, 1},   {kTime, 5415},  {kLink, 0},   {kLinked, 8}, {kNote, 4},
      {kHeading, 0}, {kDBPopup, 6}, {kCalc, 1.5},  {kRel, 0},    {kCond, 9},  {kExternal, 0},
      {99, 0},       {-1, 0},      {200, 0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(GetFieldValueFloat(t.db, w, c.field), c.value) << c.field;
    // A stored record reads the same.
    const Bytes stored = WriteWorkingRecord(w, m);
    EXPECT_DOUBLE_EQ(GetFieldValueFloat(t.db, stored, c.field), c.value) << c.field;
  }
  // A date minus a date gives days; no time counts as 0.
  ASSERT_EQ(SetFieldStr(t.db, kTime, "No Time", m, w), 1);
  EXPECT_DOUBLE_EQ(GetFieldValueFloat(t.db, w, kTime), 0);
  // An enciphered field reads 0.
  m.Fields[kInt].encrypt = 1;
  w[1 + 11] |= kFlagFieldsEnciphered;
  EXPECT_DOUBLE_EQ(GetFieldValueFloat(t.db, w, kInt), 0);
  EXPECT_DOUBLE_EQ(GetFieldValueFloat(t.db, w, kFloat), 2.25);
}

TEST_F(CalculationTest, DatesAndTimesInFormulas) {
  t.Define(kWhen, kFieldDate, "When");
  t.Define(8, kFieldDate, "Until");
  t.Define(9, kFieldTime, "Start");
  t.DefineCalc(kAt, "Days", Formula({CalcField(8), CalcField(kWhen), CalcBinary(kOpSubtract)}), kResultInteger);
  t.DefineCalc(10, "Later", Formula({CalcField(9), CalcInteger(3600), CalcBinary(kOpAdd)}), kResultTime);
  const int n = t.Add({{kWhen, "03/01/2024"}, {8, "03/15/2024"}, {9, "01:30:15"}});
  EXPECT_EQ(t.Stored(n, kAt), "14");
  EXPECT_EQ(t.Stored(n, 10), "9015");
  EXPECT_EQ(t.Text(n, 10), "2:30:15");
}

TEST_F(CalculationTest, EncipheredCalculatedFieldKeepsItsText) {
  MasterRecord& m = t.Master();
  m.Fields[kTotal].encrypt = 1;
  WorkingRecord w = InitWorkingRecordHandle(m);
  w[1 + 11] |= kFlagFieldsEnciphered;
  ASSERT_EQ(SetFieldStr(t.db, kPrice, "2", m, w), 1);
  ASSERT_EQ(SetFieldStr(t.db, kQty, "3", m, w), 1);
  auto slot = WorkingSlot(kTotal, w);
  slot[0] = 3, slot[1] = 'x', slot[2] = 'y', slot[3] = 'z';
  const Bytes before(slot.begin(), slot.end());
  EXPECT_EQ(PerformCalculation(t.db, kTotal, m, &w, kNewRecord), 0);
  EXPECT_EQ(Bytes(slot.begin(), slot.end()), before);
  EXPECT_FALSE(t.db.View().FieldChanged(kTotal));
  // Without the record's flag the field is calculated.
  w[1 + 11] = 0;
  EXPECT_EQ(PerformCalculation(t.db, kTotal, m, &w, kNewRecord), 0);
  EXPECT_EQ(SlotText(slot), "6.00");
  EXPECT_TRUE(t.db.View().FieldChanged(kTotal));
  EXPECT_EQ(PerformCalculation(t.db, kTotal, m, nullptr, kNewRecord), -1);
}

TEST_F(CalculationTest, ChainedAndPreviousRecordCalculations) {
  for (const auto& [price, qty] : {std::pair{"1.50", "2"}, {"2.00", "5"}, {"0.25", "4"}})
    t.Add({{kPrice, price}, {kQty, qty}});
  EXPECT_EQ(t.Column(kTotal), (std::vector<std::string>{"3.00", "10.00", "1.00"}));
  EXPECT_EQ(t.Column(kTaxed), (std::vector<std::string>{"6.0", "20.0", "2.0"}));
  // The first record has no previous record: its previous value is 0.
  EXPECT_EQ(t.Column(kRunning), (std::vector<std::string>{"2", "7", "11"}));
}

TEST_F(CalculationTest, DisplayOrderDecidesWhichCalculationSeesNewValues) {
  // Taxed shown before Total: it sees the Total of the last calculation.
  MasterRecord& m = t.Master();
  std::swap(m.fieldorder[kTotal], m.fieldorder[kTaxed]);
  WorkingRecord w = InitWorkingRecordHandle(m);
  ASSERT_EQ(SetFieldStr(t.db, kPrice, "1", m, w), 1);
  ASSERT_EQ(SetFieldStr(t.db, kQty, "3", m, w), 1);
  ReCalc(t.db, m, w, kNewRecord);
  EXPECT_EQ(SlotText(WorkingSlot(kTotal, w)), "3.00");
  EXPECT_EQ(SlotText(WorkingSlot(kTaxed, w)), "0.0");
  ReCalc(t.db, m, w, kNewRecord);
  EXPECT_EQ(SlotText(WorkingSlot(kTaxed, w)), "6.0");
}

// Edits, deletes and sorts change only the record a person edits: the
// records after it keep the results that read their previous record (a
// new stamp on them would win over edits made to them in another copy)
// until the recalculation a person asks for.
TEST_F(CalculationTest, EditsChangeOnlyTheirRecordUntilARecalculationIsAskedFor) {
  for (const char* qty : {"1", "2", "3", "4"}) t.Add({{kQty, qty}});
  ASSERT_EQ(t.Column(kRunning), (std::vector<std::string>{"1", "3", "6", "10"}));
  auto others = [&](int except) {
    std::vector<Bytes> bytes;
    for (int i = 0; i < t.db.GetNumRecords(); ++i) {
      if (i == except) continue;
      const ByteView r = t.db.GetRawRecord(i);
      bytes.emplace_back(r.begin(), r.end());
    }
    return bytes;
  };

  // An edit in the form.
  auto before = others(0);
  t.Edit(0, {{kQty, "10"}});
  EXPECT_EQ(t.Column(kRunning), (std::vector<std::string>{"10", "3", "6", "10"}));
  EXPECT_EQ(others(0), before);
  EXPECT_EQ(RecalculateDatabase(t.db), 3);
  EXPECT_EQ(t.Column(kRunning), (std::vector<std::string>{"10", "12", "15", "19"}));

  // One field set from text.
  before = others(1);
  int record = 1;
  ASSERT_EQ(SetFieldOFRecordNStr(t.db, &record, kQty, "0"), 1);
  EXPECT_EQ(t.Column(kRunning), (std::vector<std::string>{"10", "10", "15", "19"}));
  EXPECT_EQ(others(1), before);
  EXPECT_FALSE(t.db.View().AnyFieldsChanged());

  // A delete, then a sort: records move, none changes.
  ASSERT_EQ(DeleteRecordFromForm(t.db, 0), 1);
  EXPECT_EQ(t.Column(kRunning), (std::vector<std::string>{"10", "15", "19"}));
  t.Master().Sorts[0] = SortType{kQty, 0};
  Sort(t.db);
  EXPECT_EQ(t.Column(kQty), (std::vector<std::string>{"4", "3", "0"}));
  EXPECT_EQ(t.Column(kRunning), (std::vector<std::string>{"19", "15", "10"}));

  // A new record is calculated as the last one, before the sort key
  // places it.
  EXPECT_EQ(t.Add({{kQty, "3"}}), 2);
  EXPECT_EQ(t.Column(kRunning), (std::vector<std::string>{"19", "15", "13", "10"}));
  EXPECT_EQ(RecalculateDatabase(t.db), 3);
  EXPECT_EQ(t.Column(kRunning), (std::vector<std::string>{"4", "7", "10", "10"}));
}

TEST_F(CalculationTest, PreviousShownRecordSkipsFilteredRecords) {
  for (const char* qty : {"1", "20", "3"}) t.AddPlain({{kQty, qty}});
  FilterType& f = t.Master().Filters[0];
  ClearFilter(f);
  f.enabled = 1;
  f.whichfield = kQty;
  f.values = {0, 10};
  t.db.CreateFilterTable();
  ASSERT_EQ(t.db.View().FilterTable(), (std::vector<std::int32_t>{0, 2}));
  ASSERT_EQ(RecalculateDatabase(t.db), 3);
  // Record 1 is hidden: record 2's previous shown record is record 0, and
  // record 1 itself counts on from record 0.
  EXPECT_EQ(t.Column(kRunning), (std::vector<std::string>{"1", "21", "4"}));
  EXPECT_DOUBLE_EQ(GetPreviousRecordFloatVal(t.db, kQty, 2), 1);
  EXPECT_DOUBLE_EQ(GetPreviousRecordFloatVal(t.db, kQty, 0), 0);
  EXPECT_DOUBLE_EQ(GetPreviousRecordFloatVal(t.db, kQty, kNewRecord), 3);
  std::string text = "stale";
  EXPECT_EQ(GetPreviousRecordTextVal(t.db, kQty, 0, text, kUnbounded), 0);
  EXPECT_EQ(text, "");
}

TEST_F(CalculationTest, RecalculatingAllPreviousRecordCalculationsTouchesOnlyThem) {
  for (const char* qty : {"1", "2", "3"}) t.AddPlain({{kPrice, "1"}, {kQty, qty}});
  RecalculateAllPrevCalcs(t.db);
  EXPECT_EQ(t.Column(kRunning), (std::vector<std::string>{"1", "3", "6"}));
  // Never calculated: nothing stored, shown as an error.
  EXPECT_EQ(t.Column(kTotal), (std::vector<std::string>{"Error!", "Error!", "Error!"}));
}

// Switching views moves records but never changes one: the calculations
// that read the previous record keep their stored results and every stamp
// stays, whether only the order changes or the filters too.
TEST_F(CalculationTest, SwitchingViewsReordersButChangesNoRecord) {
  for (const bool filtersToo : {false, true}) {
    t.db.Store().DeleteAllRecordsNoSaveHeader();
    for (const char* qty : {"1", "20", "3"}) t.AddPlain({{kPrice, "1"}, {kQty, qty}});
    MasterRecord& m = t.Master();
    m.Filters = {};
    m.Sorts = {};
    m.numviews = 1;
    m.views[0] = ViewType{};
    m.views[0].fieldorder = m.fieldorder;
    FilterType& f = m.views[0].Filters[0];
    ClearFilter(f);
    f.enabled = 1;
    f.whichfield = kQty;
    f.values = {0, 10};
    if (!filtersToo) m.Filters = m.views[0].Filters;  // the same filters: only the order changes
    m.views[0].Sorts[0] = SortType{kQty, 0};
    t.db.CreateFilterTable();
    std::vector<Bytes> before;
    for (int i = 0; i < t.db.GetNumRecords(); ++i) {
      const ByteView r = t.db.GetRawRecord(i);
      before.emplace_back(r.begin(), r.end());
    }

    ASSERT_EQ(SetViewActive(0, t.db), 0);
    EXPECT_EQ(t.Column(kQty), (std::vector<std::string>{"20", "3", "1"})) << filtersToo;
    EXPECT_EQ(t.db.View().FilterTable(), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(m.resort, 0);
    EXPECT_EQ(t.Column(kRunning), (std::vector<std::string>{"Error!", "Error!", "Error!"}))
        << "never calculated, and still not";
    std::vector<Bytes> after;
    for (int i = 0; i < t.db.GetNumRecords(); ++i) {
      const ByteView r = t.db.GetRawRecord(i);
      after.emplace_back(r.begin(), r.end());
    }
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before) << "no record's bytes (values, stamps) changed";
  }
}

TEST_F(CalculationTest, APendingResortOnOpenSortsButRecalculatesNothing) {
  TempDirForTest dir;
  for (const char* qty : {"5", "7"}) t.AddPlain({{kQty, qty}});
  t.Master().resort = 1;
  t.Master().Sorts[0] = SortType{kQty, 0};
  t.db.SetFileName(dir.File("one.pdb"));
  ASSERT_EQ(t.db.Save(t.db.GetFileName()), kFileOK);

  Database back(context);
  ASSERT_EQ(back.OpenFile(dir.File("one.pdb")), kFileOK);
  std::string qty, running;
  GetFieldOfRecordNStr(back, 0, kQty, qty);
  GetFieldOfRecordNStr(back, 0, kRunning, running);
  EXPECT_EQ(qty, "7");
  EXPECT_EQ(running, "Error!") << "never calculated, and still not";
  EXPECT_EQ(back.GetMasterRecord().resort, 0);
}

// A pending recalculation is left in the schema when the file is opened
// (with the re-sort that waits for it): no record changes, no stamp moves.
// The recalculation runs when a person asks for it, sorts first, and stamps
// the records it changes as edited now.
TEST_F(CalculationTest, APendingRecalculationWaitsForAPersonsRequest) {
  TempDirForTest dir;
  for (const char* qty : {"1", "2"}) t.AddPlain({{kPrice, "2"}, {kQty, qty}});
  t.Master().recalc = 102;
  t.Master().resort = 1;
  t.Master().Sorts[0] = SortType{kQty, 0};
  t.db.SetFileName(dir.File("calc.pdb"));
  ASSERT_EQ(t.db.Save(t.db.GetFileName()), kFileOK);

  Database back(context);
  ASSERT_EQ(back.OpenFile(dir.File("calc.pdb")), kFileOK);
  EXPECT_EQ(back.GetMasterRecord().recalc, 102);
  EXPECT_EQ(back.GetMasterRecord().resort, 1);
  EXPECT_FALSE(back.DBChanged());
  RecordHeader opened;
  ASSERT_TRUE(back.GetRecordHeader(0, &opened));
  for (int i = 0; i < 2; ++i) {
    const ByteView got = back.GetRawRecord(i), made = t.db.GetRawRecord(i);
    EXPECT_EQ(Bytes(got.begin(), got.end()), Bytes(made.begin(), made.end())) << "unchanged on open";
  }

  clock.Set(LocalTime{2024, 3, 15, 11, 45, 0, false}, 1700004500);
  EXPECT_EQ(RecalculateDatabase(back), 2);
  EXPECT_EQ(back.GetMasterRecord().recalc, 0);
  EXPECT_EQ(back.GetMasterRecord().resort, 0);
  EXPECT_TRUE(back.DBChanged());
  std::vector<std::string> running, totals;
  for (int i = 0; i < back.GetNumRecords(); ++i) {
    std::string text;
    GetFieldOfRecordNStr(back, i, kRunning, text);
    running.push_back(text);
    GetFieldOfRecordNStr(back, i, kTotal, text);
    totals.push_back(text);
    RecordHeader h;
    ASSERT_TRUE(back.GetRecordHeader(i, &h));
    EXPECT_GT(StampValue(h.modified), StampValue(opened.modified)) << "stamped as an edit";
  }
  EXPECT_EQ(running, (std::vector<std::string>{"2", "3"}));  // sorted first, then calculated
  EXPECT_EQ(totals, (std::vector<std::string>{"4.00", "2.00"}));
  EXPECT_EQ(RecalculateDatabase(back), 0) << "nothing left to change";
}

// The case that lost an edit: the desktop copy holds a record edited at an
// earlier minute than the merge; the handheld copy holds it unedited, with
// a pending recalculation that would change its calculated value. Opening
// the handheld copy for the merge must not restamp the record, so the edit
// wins in both files.
TEST_F(CalculationTest, AMergeKeepsAnEditAgainstACopyWithAPendingRecalculation) {
  TempDirForTest dir;
  t.AddPlain({{kName, "before"}, {kPrice, "2"}, {kQty, "3"}});
  t.db.SetFileName(dir.File("base.pdb"));
  ASSERT_EQ(t.db.Save(t.db.GetFileName()), kFileOK);
  const std::string handheld = dir.File("handheld.pdb");
  const std::string desktop = dir.File("desktop.pdb");
  std::filesystem::copy_file(dir.File("base.pdb"), handheld);
  std::filesystem::copy_file(dir.File("base.pdb"), desktop);

  // The edit on the desktop at 10:40.
  clock.Set(LocalTime{2024, 3, 15, 10, 40, 0, false}, 1700000600);
  RecordHeader edited;
  {
    Database d(context);
    ASSERT_EQ(d.OpenFile(desktop), kFileOK);
    int record = 0;
    ASSERT_EQ(SetFieldOFRecordNStr(d, &record, kName, "edited"), 1);
    ASSERT_TRUE(d.GetRecordHeader(record, &edited));
    ASSERT_EQ(d.Save(d.GetFileName()), kFileOK);
  }
  // The handheld asks for a recalculation (its Total was never calculated).
  {
    Database h(context);
    ASSERT_EQ(h.OpenFile(handheld), kFileOK);
    h.GetMasterRecord().recalc = 102;
    ASSERT_EQ(h.Save(h.GetFileName()), kFileOK);
  }

  // The merge at 11:00.
  clock.Set(LocalTime{2024, 3, 15, 11, 0, 0, false}, 1700001800);
  FileMergeRequest request;
  request.firstPath = handheld;
  request.secondPath = desktop;
  request.context = &context;
  const FileMergeOutcome out = MergeDatabaseFiles(request);
  ASSERT_EQ(out.status, FileMergeStatus::Merged) << out.error;
  EXPECT_EQ(out.counts.replacedInFirst, 1u);
  EXPECT_EQ(out.counts.replacedInSecond, 0u);
  for (const std::string& path : {handheld, desktop}) {
    Database back(context);
    ASSERT_EQ(back.OpenFile(path), kFileOK);
    std::string name;
    GetFieldOfRecordNStr(back, 0, kName, name);
    EXPECT_EQ(name, "edited") << path;
    RecordHeader h;
    ASSERT_TRUE(back.GetRecordHeader(0, &h));
    EXPECT_EQ(StampValue(h.modified), StampValue(edited.modified)) << path << ": the edit's stamp";
  }
}

// ---- dependency tests ---------------------------------------------------

TEST_F(CalculationTest, PreviousRecordDependencies) {
  t.DefineCalc(kAt, "UsesRunning", Formula({CalcField(kRunning)}), kResultInteger);
  t.DefineConditional(8, "Cond", kAt, 0, kNoField, "1", kNoField, "a", kNoField, "b");
  t.DefineConditional(9, "Plain", kQty, 0, kNoField, "1", kNoField, "a", kNoField, "b");
  struct Case {
    int field;
    bool direct, operand;
  };
  const Case cases[] = {
      {kTotal, false, false}, {kRunning, true, true}, {kTaxed, false, false},
      {kAt, false, true},     {8, false, true},       {9, false, false},
      {kQty, false, false},   {kNoField, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DoesFieldReferencePreviousRecords(t.db, c.field), c.direct) << c.field;
    EXPECT_EQ(OperandReferencePreviousRecords(t.db, c.field), c.operand) << c.field;
  }
  EXPECT_TRUE(AnyPrevRecordCalcFields(t.db));
  t.Define(kRunning, kFieldInteger, "Running");
  t.Define(8, kFieldUnused, "");
  EXPECT_FALSE(AnyPrevRecordCalcFields(t.db));
}

TEST_F(CalculationTest, ChangedPreviousRecordFields) {
  EXPECT_FALSE(AnyPrevRecordCalcFieldsChanged(t.db));
  t.db.View().SetFieldChanged(kQty);  // read by Running in this record only
  EXPECT_FALSE(AnyPrevRecordCalcFieldsChanged(t.db));
  t.db.View().SetFieldChanged(kRunning);  // read by Running of the next record
  EXPECT_TRUE(DoesFieldReferencePreviousRecordsChanged(t.db, kRunning));
  EXPECT_TRUE(AnyPrevRecordCalcFieldsChanged(t.db));
  t.db.View().ClearFieldChanged(kRunning);

  // Through an operand: UsesPrev reads Prev, which reads the previous Price.
  t.DefineCalc(kAt, "Prev", Formula({CalcField(kPrice, true)}), kResultFloat2);
  t.DefineCalc(8, "UsesPrev", Formula({CalcField(kAt)}), kResultFloat2);
  t.db.View().SetFieldChanged(kPrice);
  EXPECT_FALSE(DoesFieldReferencePreviousRecordsChanged(t.db, 8));
  EXPECT_TRUE(OperandReferencePreviousRecordsChanged(t.db, 8));
  // A Conditional follows its operands unless they are marked as taken from
  // the previous record.
  t.DefineConditional(9, "Cond", kAt, 0, kNoField, "1", kNoField, "a", kNoField, "b");
  EXPECT_TRUE(OperandReferencePreviousRecordsChanged(t.db, 9));
  t.Master().Fields[9].prevrecord = 1;
  EXPECT_FALSE(OperandReferencePreviousRecordsChanged(t.db, 9));
}

TEST_F(CalculationTest, CircularReferencesEndEveryWalk) {
  // Stored formulas from a file may refer to each other in a circle.
  MasterRecord& m = t.Master();
  auto circle = [&](int field, int reads) {
    t.Define(field, kFieldCalculated, "C");
    ASSERT_EQ(SetFormulaToField(Formula({CalcField(reads)}), m.Fields[static_cast<std::size_t>(field)], context.formats), 1);
  };
  circle(kAt, 8);
  circle(8, 9);
  circle(9, kAt);
  t.DefineConditional(10, "Cond", 10, 0, 11, nullptr, 10, nullptr, 10, nullptr);
  t.DefineConditional(11, "Cond2", 10, 0, 10, nullptr, 11, nullptr, 11, nullptr);
  EXPECT_FALSE(OperandReferencePreviousRecords(t.db, kAt));
  EXPECT_FALSE(OperandReferencePreviousRecords(t.db, 10));
  EXPECT_FALSE(OperandReferencePreviousRecordsChanged(t.db, kAt));
  EXPECT_TRUE(ReadsOwnValue(kAt, m));
  EXPECT_TRUE(ReadsOwnValue(10, m));
  EXPECT_FALSE(ReadsOwnValue(kTotal, m));
  // Now one of them reads the previous record: found through the circle.
  ASSERT_EQ(SetFormulaToField(Formula({CalcField(kAt), CalcField(kQty, true), CalcBinary(kOpAdd)}),
                              m.Fields[9], context.formats),
            1);
  EXPECT_TRUE(OperandReferencePreviousRecords(t.db, 8));
  EXPECT_TRUE(AnyPrevRecordCalcFields(t.db));
  // Evaluating them is plain: each reads the stored value of the other.
  const int n = t.Add({{kQty, "5"}});
  EXPECT_EQ(t.Stored(n, 9), "0.0000");
}

TEST_F(CalculationTest, FieldsThatCalculationsReadAndRelationships) {
  t.DefineConditional(kAt, "Cond", kName, 0, kWhen, nullptr, kNoField, "a", kNoField, "b");
  struct Case {
    int field;
    bool depends;
  };
  const Case cases[] = {{kPrice, true}, {kQty, true},  {kTotal, true}, {kRunning, false},
                        {kName, true},  {kWhen, true}, {kTaxed, false}, {kNoField, false}};
  for (const Case& c : cases) EXPECT_EQ(CalcsDependOnField(c.field, t.Master()), c.depends) << c.field;

  t.Define(8, kFieldRelationship, "Related");
  t.DefineCalc(9, "FromRelated", Formula({CalcField(8, true), CalcInteger(1), CalcBinary(kOpAdd)}),
               kResultInteger);
  EXPECT_TRUE(CalculationDependsOnRelationship(9, t.Master()));
  EXPECT_FALSE(CalculationDependsOnRelationship(kTotal, t.Master()));
  EXPECT_FALSE(CalculationDependsOnRelationship(8, t.Master()));
}

}  // namespace
}  // namespace corvane::test
