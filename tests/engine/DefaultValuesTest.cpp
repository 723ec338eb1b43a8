// Default, conditional and unique values: what a new record starts with,
// what every save sets, how a Conditional field chooses its value, and the
// comparisons that notice changes.
#include <gtest/gtest.h>

#include "CalcTestSupport.h"
#include "engine/DefaultValues.h"
#include "engine/RecordValues.h"
#include "engine/SlotText.h"
#include "storage/ByteOrder.h"

namespace corvane::test {
namespace {

// The clock settings the stamp tests expect to see in their texts: year, month, day, hour, minute
// and second, then a flag.
const LocalTime kMonday{2024, 3, 11, 9, 15, 30, false};
const LocalTime kTuesday{2024, 3, 12, 17, 45, 5, false};

// The tests' databases stand on Monday until a test moves the clock.
class DefaultValuesTest : public ::testing::Test {
 protected:
  // Date format 1 and time format 2 make stamps read like "03/11/2024" and "09:15:30".
  DefaultValuesTest() { context.formats = DisplayFormats{1, 2, 0}; }
  FieldDefType& Def(int f) { return t.Master().Fields[static_cast<std::size_t>(f)]; }
  // With operatefieldnums[1] set to kNoField, the default comes from the defaultval text.
  // FromPrevious instead stores a source field number there, so a new record copies that field
  // from the previous record.
  void Constant(int f, const char* text) {
    Def(f).operatefieldnums[1] = kNoField;
    SetFixedText(Def(f).defaultval, text);
  }
  void FromPrevious(int f, int source) { Def(f).operatefieldnums[1] = static_cast<std::uint8_t>(source); }

  // Members are initialised in declaration order. The clock must exist before the context that
  // uses it, and the context before the database.
  testing::FixedClock clock = ClockAt(kMonday);
  EngineContext context{clock};
  CalcDb t{context};
};

TEST_F(DefaultValuesTest, ConstantDefaults) {
  t.Define(0, kFieldText, "Text", 5);
  t.Define(1, kFieldFloat, "Float", 2);
  t.Define(2, kFieldNote, "Note");
  t.Define(3, kFieldInteger, "Integer");
  t.Define(4, kFieldCheckbox, "Check");
  t.Define(5, kFieldDBPopup, "DBPopup");
  t.Define(6, kFieldPopup, "Popup");
  Constant(0, "abcdefgh");  // cut to the field's five characters
  Constant(1, "1.50");
  Constant(2, "a note");
  Constant(3, "42 apples");
  // A checkbox default is a raw byte, with 1 meaning checked.
  Def(4).defaultval[0] = 1;
  Constant(5, "pick");
  // A popup default is an item's stored bytes. The item is created by adding a record, and that
  // slot is then copied into defaultval.
  t.AddPlain({{6, "Blue"}});  // makes the popup item
  const ByteView item = RecordSlot(6, t.db.GetRawRecord(0));
  std::copy(item.begin(), item.end(), Def(6).defaultval.begin());
  Def(6).operatefieldnums[1] = kNoField;

  // kNewRecord with true loads a new record with its defaults applied. Each field given a constant
  // default, as checked here, is marked changed.
  auto working = LoadRecordForForm(t.db, kNewRecord, true);
  ASSERT_TRUE(working);
  for (int f : {0, 1, 2, 3, 4, 5}) EXPECT_TRUE(t.db.View().FieldChanged(f)) << f;
  int n = kNewRecord;
  ASSERT_EQ(SaveRecordToPDB(t.db, *working, &n, true), 1);
  // The integer keeps only the leading number of "42 apples", and the text is cut to five
  // characters.
  const std::vector<std::string> expected = {"abcde", "1.50", "a note", "42", "1", "pick", "Blue"};
  for (int f = 0; f < 7; ++f) EXPECT_EQ(t.Text(n, f), expected[static_cast<std::size_t>(f)]) << f;
  EXPECT_FALSE(t.db.View().AnyFieldsChanged());  // cleared by the save
}

TEST_F(DefaultValuesTest, DefaultsFromThePreviousRecord) {
  t.Define(0, kFieldText, "Name");
  t.Define(1, kFieldText, "Copy");
  t.Define(2, kFieldInteger, "Count");
  t.Define(3, kFieldText, "Source");
  t.Define(4, kFieldCheckbox, "Again");
  t.Define(5, kFieldCheckbox, "Flag");
  t.Define(6, kFieldDBPopup, "Pick");
  FromPrevious(1, 3);
  FromPrevious(2, 3);
  FromPrevious(4, 5);
  FromPrevious(6, 0);
  // In an empty database there is nothing to copy.
  int n = t.Add({{0, "first"}});
  EXPECT_EQ(t.Text(n, 1), "");
  EXPECT_EQ(t.Text(n, 2), "0");
  EXPECT_EQ(t.Text(n, 4), "0");
  EXPECT_EQ(t.Text(n, 6), "");

  t.Edit(n, {{3, "17 pears"}, {5, "1"}});
  n = t.Add({{0, "second"}});
  EXPECT_EQ(t.Text(n, 1), "17 pears");
  // An integer field copied from text keeps its leading number, so "17 pears" becomes 17.
  EXPECT_EQ(t.Text(n, 2), "17");
  EXPECT_EQ(t.Text(n, 4), "1");
  EXPECT_EQ(t.Text(n, 6), "first");

  // The last shown record is the previous one of a new record.
  t.Edit(0, {{3, "shown"}});
  t.Edit(1, {{3, "hidden"}, {5, "0"}});
  // The filter keeps only records with the Flag field checked. After the edits that is record 0
  // alone, so the new record copies from record 0 ("shown", flag 1), not from record 1 ("hidden").
  FilterType& f = t.Master().Filters[0];
  ClearFilter(f);
  f.enabled = 1;
  f.whichfield = 5;
  f.values[0] = 1;  // checked only
  t.db.CreateFilterTable();
  ASSERT_EQ(t.db.View().FilterTable(), (std::vector<std::int32_t>{0}));
  n = t.Add({{0, "third"}});
  EXPECT_EQ(t.Text(n, 1), "shown");
  EXPECT_EQ(t.Text(n, 4), "1");
}

TEST_F(DefaultValuesTest, DatesAndTimesStampedOnCreateAndSave) {
  struct Case {
    int type;
    int behavior;
    const char* created;  // the text after the Monday create
    const char* saved;    // after a Tuesday save
    const char* opened;   // after opening it in the form on Tuesday
  };
  // Behavior 0 never stamps. Behavior 1 stamps only on create. Behavior 2 also stamps on every
  // save but not on opening. Date behavior 3 also stamps when the record is opened in the form and
  // marks the field changed. Time behavior 3 stamps nothing.
  const Case cases[] = {
      {kFieldDate, 0, "NO DATE", "NO DATE", "NO DATE"},
      {kFieldDate, 1, "03/11/2024", "03/11/2024", "03/11/2024"},
      {kFieldDate, 2, "03/11/2024", "03/12/2024", "03/11/2024"},
      {kFieldDate, 3, "03/11/2024", "03/12/2024", "03/12/2024"},
      {kFieldTime, 0, "No Time", "No Time", "No Time"},
      {kFieldTime, 1, "09:15:30", "09:15:30", "09:15:30"},
      {kFieldTime, 2, "09:15:30", "17:45:05", "09:15:30"},
      {kFieldTime, 3, "No Time", "No Time", "No Time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.behavior));
    // Each case uses a new database, so stamps and counters from one case do not reach the next.
    CalcDb db{context};
    db.Define(0, kFieldText, "Name");
    db.Define(1, c.type, "Stamp");
    db.Master().Fields[1].behavior = static_cast<std::uint8_t>(c.behavior);
    int n;
    clock.Set(kMonday, kTestUnixTime);
    n = db.Add({{0, "a"}});
    EXPECT_EQ(db.Text(n, 1), c.created);
    clock.Set(kTuesday, kTestUnixTime);
    {
      auto working = LoadRecordForForm(db.db, n, false);
      ASSERT_TRUE(working);
      std::string text;
      GetFieldOfPtrStr(db.db, *working, 1, text, kUnbounded, 1);
      EXPECT_EQ(text, c.opened);
      EXPECT_EQ(db.db.View().FieldChanged(1), c.type == kFieldDate && c.behavior == 3);
    }
    // A save that is not from the form: one field set from text.
    ASSERT_EQ(SetFieldOFRecordNStr(db.db, &n, 0, "b"), 1);
    EXPECT_EQ(db.Text(n, 1), c.saved);
  }
}

// Saving an existing record sets the header's modified stamp to the clock's current stamp and
// keeps its unique value. Called for a new record, the same function leaves the bytes as loaded.
TEST_F(DefaultValuesTest, SaveUpdatesAnExistingRecordsHeaderStamp) {
  t.Define(0, kFieldText, "Name");
  int n;
  n = t.Add({{0, "a"}});
  RecordHeader created;
  ASSERT_TRUE(t.db.GetRecordHeader(n, &created));
  clock.Set(kTuesday, kTestUnixTime);
  auto working = t.db.ReadRecord(n);
  ASSERT_TRUE(working);
  CheckSaveValues(t.db, false, t.Master(), *working, n);
  RecordHeader header;
  ASSERT_TRUE(GetHeaderOfRecord(*working, header));
  EXPECT_EQ(StampValue(header.modified), CurrentStamp(context.clock()));
  EXPECT_NE(StampValue(header.modified), StampValue(created.modified));
  EXPECT_EQ(header.unique, created.unique);
  // A new record keeps the header it was given.
  auto fresh = LoadRecordForForm(t.db, kNewRecord, true);
  ASSERT_TRUE(fresh);
  const Bytes before = *fresh;
  CheckSaveValues(t.db, true, t.Master(), *fresh, kNewRecord);
  EXPECT_EQ(*fresh, before);
}

// Field numbers for the conditional tests. kCond is redefined in each case through
// DefineConditional.
enum CondField : int { kA, kB, kThen, kElse, kCond, kPop, kWhen };

class ConditionalTest : public ::testing::Test {
 protected:
  ConditionalTest() {
    context.formats = DisplayFormats{1, 2, 0};
    t.Define(kA, kFieldText, "A");
    t.Define(kB, kFieldText, "B");
    t.Define(kThen, kFieldText, "Then");
    t.Define(kElse, kFieldDate, "Else");
    t.Define(kPop, kFieldPopup, "Size");
    t.Define(kWhen, kFieldInteger, "When");
  }
  // Builds a new working record from the texts and evaluates kCond as for a new record. It returns
  // the text left in kCond's slot, and the result code through result when asked.
  std::string Evaluate(const FieldTexts& texts, int* result = nullptr) {
    WorkingRecord w = InitWorkingRecordHandle(t.Master());
    for (const auto& [field, text] : texts) EXPECT_EQ(SetFieldStr(t.db, field, text, t.Master(), w), 1);
    const int r = CheckConditional(t.db, kCond, t.Master(), w, kNewRecord);
    if (result) *result = r;
    return SlotText(WorkingSlot(kCond, w));
  }

  testing::FixedClock clock = ClockAt(kMonday);
  EngineContext context{clock};
  CalcDb t{context};
};

TEST_F(ConditionalTest, ChoosesByTheComparison) {
  struct Case {
    int a, op, b;
    const char* constant;
    int thenField;
    const char* thenText;
    int elseField;
    const char* elseText;
    FieldTexts texts;
    const char* value;
  };
  // Operator codes, as the CompareValues cases show: 0 equal, 1 not equal, 2 less, 3 less or
  // equal, 4 greater, 5 greater or equal. Any other code is false. For example, 6 ≥ 7 fails, so
  // the Else field's date text is chosen.
  const Case cases[] = {
      // Text compared exactly.
      {kA, 0, kNoField, "Yes", kNoField, "Paid", kNoField, "Open", {{kA, "yes"}}, "Open"},
      {kA, 0, kNoField, "Yes", kNoField, "Paid", kNoField, "Open", {{kA, "Yes"}}, "Paid"},
      {kA, 1, kNoField, "Yes", kNoField, "Paid", kNoField, "Open", {{kA, "yes"}}, "Paid"},
      {kA, 0, kB, nullptr, kNoField, "same", kNoField, "diff", {{kA, "x y"}, {kB, "x y"}}, "same"},
      // Text with an ordering operator compares the leading numbers.
      {kA, 4, kNoField, "9", kNoField, "big", kNoField, "small", {{kA, "10 boxes"}}, "big"},
      {kA, 2, kNoField, "9", kNoField, "big", kNoField, "small", {{kA, "10 boxes"}}, "small"},
      // A popup item's text, compared as a number.
      {kPop, 4, kNoField, "5", kNoField, "big", kNoField, "small", {{kPop, "12 (XL)"}}, "big"},
      {kPop, 0, kNoField, "12 (XL)", kNoField, "yes", kNoField, "no", {{kPop, "12 (XL)"}}, "yes"},
      // Numbers against a field, values from fields in their text form.
      {kWhen, 3, kB, nullptr, kThen, nullptr, kElse, nullptr,
       {{kWhen, "7"}, {kB, "7.0"}, {kThen, "on time"}, {kElse, "03/01/2024"}}, "on time"},
      {kWhen, 5, kB, nullptr, kThen, nullptr, kElse, nullptr,
       {{kWhen, "6"}, {kB, "7"}, {kThen, "on time"}, {kElse, "03/01/2024"}}, "03/01/2024"},
      // An unknown operator never holds.
      {kWhen, 6, kNoField, "0", kNoField, "t", kNoField, "f", {{kWhen, "0"}}, "f"},
      // No tested field: compared as 0.
      {kNoField, 0, kNoField, "0", kNoField, "t", kNoField, "f", {}, "t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    t.DefineConditional(kCond, "Cond", c.a, c.op, c.b, c.constant, c.thenField, c.thenText, c.elseField,
                        c.elseText);
    // The flag is cleared first, so the check below sees only what this evaluation set. It is set
    // exactly when the chosen value is not empty.
    t.db.View().ClearFieldChanged(kCond);
    int result = 9;
    EXPECT_EQ(Evaluate(c.texts, &result), c.value);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(t.db.View().FieldChanged(kCond), std::string(c.value) != "");
  }
}

TEST_F(ConditionalTest, EncipheredFields) {
  t.DefineConditional(kCond, "Cond", kA, 0, kNoField, "Yes", kNoField, "Paid", kNoField, "Open");
  WorkingRecord w = InitWorkingRecordHandle(t.Master());
  ASSERT_EQ(SetFieldStr(t.db, kA, "Yes", t.Master(), w), 1);
  // Marks the working record as having enciphered fields. If the tested field is encrypted,
  // evaluation returns -1. If the conditional field itself is encrypted, it returns 0. Either way
  // the old value stays.
  w[1 + 11] |= kFlagFieldsEnciphered;
  WriteSlotText(WorkingSlot(kCond, w), "old");
  t.Master().Fields[kA].encrypt = 1;
  EXPECT_EQ(CheckConditional(t.db, kCond, t.Master(), w, kNewRecord), -1);
  EXPECT_EQ(SlotText(WorkingSlot(kCond, w)), "old");
  t.Master().Fields[kA].encrypt = 0;
  t.Master().Fields[kCond].encrypt = 1;
  EXPECT_EQ(CheckConditional(t.db, kCond, t.Master(), w, kNewRecord), 0);
  EXPECT_EQ(SlotText(WorkingSlot(kCond, w)), "old");
}

TEST_F(ConditionalTest, RecalculatedWithTheRecord) {
  t.DefineConditional(kCond, "Status", kA, 0, kNoField, "Yes", kNoField, "Paid", kNoField, "Open");
  const int n = t.Add({{kA, "No"}});
  EXPECT_EQ(t.Text(n, kCond), "Open");
  int record = n;
  ASSERT_EQ(SetFieldOFRecordNStr(t.db, &record, kA, "Yes"), 1);
  EXPECT_EQ(t.Text(record, kCond), "Paid");
}

TEST(CompareValues, Operators) {
  struct Case {
    double a, b;
    int op;
    double result;
  };
  const Case cases[] = {{1, 1, 0, 1}, {1, 2, 0, 0}, {1, 2, 1, 1}, {1, 2, 2, 1}, {2, 2, 2, 0},
                        {2, 2, 3, 1}, {3, 2, 4, 1}, {2, 2, 4, 0}, {2, 2, 5, 1}, {1, 2, 5, 0},
                        {1, 1, 6, 0}, {1, 1, -1, 0}};
  for (const Case& c : cases) EXPECT_EQ(CompareValues(c.a, c.b, c.op), c.result) << c.op;
}

// Each Unique or Link field takes the next counter value, in field order. The first add takes 17,
// 18 and 19, leaving 20. AddNewRecord takes 20 to 22 and CopyRecord takes 23 to 25.
TEST_F(DefaultValuesTest, TwoUniqueFieldsTakeTheNextNumbers) {
  t.Define(0, kFieldText, "Name");
  t.Define(1, kFieldUnique, "Id");
  t.Define(2, kFieldUnique, "Ticket");
  t.Define(3, kFieldLink, "Orders");
  t.Master().Unique = 17;
  int n = t.Add({{0, "a"}});
  EXPECT_EQ(t.Text(n, 1), "17");
  EXPECT_EQ(t.Text(n, 2), "18");
  // The Link slot holds its number as a little-endian 32-bit value.
  EXPECT_EQ(LoadLE32(RecordSlot(3, t.db.GetRawRecord(n)).data()), 19u);
  EXPECT_EQ(t.Master().Unique, 20u);
  // Opening an existing record changes nothing.
  ASSERT_TRUE(LoadRecordForForm(t.db, n, false));
  EXPECT_EQ(t.Master().Unique, 20u);

  // Adding through the engine and copying give new numbers too.
  WorkingRecord w = InitWorkingRecordHandle(t.Master());
  ASSERT_EQ(t.db.AddNewRecord(&w, true), 0);
  EXPECT_EQ(t.Text(t.db.GetNumRecords() - 1, 1), "20");
  EXPECT_EQ(t.Text(t.db.GetNumRecords() - 1, 2), "21");
  EXPECT_EQ(t.Master().Unique, 23u);
  ASSERT_EQ(CopyRecord(0, t.db, t.db), 1);
  EXPECT_EQ(t.Text(t.db.GetNumRecords() - 1, 1), "23");
  EXPECT_EQ(t.Master().Unique, 26u);
  // Adding refused by the permissions takes no number.
  SetPermissions(t.Master(), kPermAdd, kPermNotAllowed);
  // A refused add returns 0, the same as the add above, so only the unchanged counter shows that
  // nothing was numbered.
  ASSERT_EQ(t.db.AddNewRecord(&w, true), 0);
  EXPECT_EQ(t.Master().Unique, 26u);
}

// A parent database with a Link field and no Unique field: a record added
// from stored bytes as new still gets its link number.
TEST_F(DefaultValuesTest, ARawRecordAddedAsNewTakesItsLinkNumber) {
  t.Define(0, kFieldText, "Name");
  t.Define(1, kFieldLink, "Orders");
  t.Master().Unique = 7;
  // AddPlain leaves the link number 0. AddRawRecord assigns one only when told the record is new,
  // taking 7 and moving the counter to 8.
  const int plain = t.AddPlain({{0, "a"}});
  auto linkNumber = [&](int record) { return LoadLE32(RecordSlot(1, t.db.GetRawRecord(record)).data()); };
  ASSERT_EQ(linkNumber(plain), 0u);

  const int kept = t.db.AddRawRecord(Bytes(t.db.GetRawRecord(plain).begin(), t.db.GetRawRecord(plain).end()),
                                     false, nullptr);
  EXPECT_EQ(linkNumber(kept), 0u);
  const int fresh = t.db.AddRawRecord(Bytes(t.db.GetRawRecord(plain).begin(), t.db.GetRawRecord(plain).end()),
                                      true, nullptr);
  EXPECT_EQ(linkNumber(fresh), 7u);
  EXPECT_EQ(t.Text(fresh, 0), "a");
  EXPECT_EQ(t.Master().Unique, 8u);
}

TEST_F(DefaultValuesTest, NewChildTakesTheLinkContext) {
  t.Define(0, kFieldText, "Name");
  t.Define(1, kFieldLinked, "Parent");
  DBLinkInfoType link;
  link.linkvalue = 31;
  link.field = 1;
  link.parent.user = {1, 2, 3, 4, 5, 6, 7, 8};
  link.parent.unique = 0x0102;
  link.text = "Order 31";
  auto working = LoadRecordForForm(t.db, kNewRecord, true, &link);
  ASSERT_TRUE(working);
  // The Linked slot begins with the link value. The text sits at byte 24, the same layout the
  // entries built below use.
  const ByteView slot = RecordSlot(1, *working);
  EXPECT_EQ(LoadLE32(slot.data()), 31u);
  EXPECT_EQ(CheckLink(link, *working), 1);
  EXPECT_EQ(SlotText(slot, 24), "Order 31");
}

TEST(ChangeTests, IsChangedAndCompareLinked) {
  EngineContext context;
  CalcDb t{context};
  t.Define(0, kFieldInteger, "N");
  WorkingRecord w = InitWorkingRecordHandle(t.Master());
  ASSERT_EQ(SetFieldStr(t.db, 0, "258", t.Master(), w), 1);
  // 258 is 0x0102, stored low byte first as {2, 1, 0, 0}. Any other bytes, or a shorter byte
  // vector, count as changed.
  EXPECT_EQ(IsChanged(0, Bytes{2, 1, 0, 0}, w, t.Master()), 0);
  EXPECT_EQ(IsChanged(0, Bytes{2, 1, 0, 1}, w, t.Master()), 1);
  EXPECT_EQ(IsChanged(0, Bytes{2, 1}, w, t.Master()), 1);

  auto linked = [](std::uint32_t value, const std::string& header, const std::string& text) {
    // A 280-byte Linked entry: the value in bytes 0 to 3, the header from byte 4 and the text from
    // byte 24.
    Bytes e(280, 0);
    StoreLE32(e.data(), value);
    std::copy(header.begin(), header.end(), e.begin() + 4);
    std::copy(text.begin(), text.end(), e.begin() + 24);
    return e;
  };
  const Bytes base = linked(5, "abc", "Order");
  struct Case {
    Bytes other;
    int differs;
  };
  Bytes afterNul = base;
  afterNul[4 + 5] = 'z';  // past the header's first NUL: not compared
  const Case cases[] = {{base, 0},        {linked(6, "abc", "Order"), 1}, {linked(5, "abd", "Order"), 1},
                        {linked(5, "abc", "Order2"), 1}, {afterNul, 0},   {Bytes{5, 0, 0}, 1}};
  for (const Case& c : cases) EXPECT_EQ(CompareLinked(base, c.other) != 0, c.differs != 0);
}

}  // namespace
}  // namespace corvane::test
