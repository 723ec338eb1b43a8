// The stored form of a formula, its infix text and the text of a
// Conditional field's rule.
#include <gtest/gtest.h>

#include "CalcTestSupport.h"
#include "engine/FormulaText.h"

namespace corvane::test {
namespace {

// Slots of the fixture's fields; most formulas here are stored into kTotal.
enum Field : int { kPrice, kQty, kTotal, kUnit, kLabel };

class FormulaTest : public ::testing::Test {
 protected:
  FormulaTest() {
    context.formats = DisplayFormats{1, 2, 0};
    t.Define(kPrice, kFieldFloat, "Price", 2);
    t.Define(kQty, kFieldInteger, "Qty");
    t.Define(kTotal, kFieldCalculated, "Total");
    t.Define(kUnit, kFieldText, "Unit price");
    t.Define(kLabel, kFieldText, "Label");
  }
  FieldDefType& Def(int f) { return t.Master().Fields[static_cast<std::size_t>(f)]; }

  EngineContext context;
  // Declared after context, so it is built from an already-constructed context.
  CalcDb t{context};
};

TEST_F(FormulaTest, StoredLayout) {
  // The result kind is set before the formula is written so the test can show the rewrite keeps
  // it.
  SetCalcResultKind(Def(kTotal), kResultFloat2);
  // A nonzero prevrecord that the rewrite must reset to 0.
  Def(kTotal).prevrecord = 3;
  // Items are in postfix order: Price Qty * 5 + -2.5 - previous(Price) sqrt +, ten items in all.
  CalcDefType def = Formula({CalcField(kPrice), CalcField(kQty), CalcBinary(kOpMultiply), CalcInteger(5),
                             CalcBinary(kOpAdd), CalcReal(-2.5), CalcBinary(kOpSubtract),
                             CalcField(kPrice, true), CalcUnary(kOpSqrt), CalcBinary(kOpAdd)});
  def.dbfieldnum = 9;
  ASSERT_EQ(SetFormulaToMasterRecord(def, kTotal, t.Master(), context.formats), 1);
  const FieldDefType& f = Def(kTotal);
  // dbgroupnum holds the item count.
  EXPECT_EQ(f.dbgroupnum, 10);
  EXPECT_EQ(f.behavior, 1);
  EXPECT_EQ(f.dbfieldnum, 9);
  EXPECT_EQ(f.prevrecord, 0);  // the formula's own copy
  EXPECT_EQ(CalcResultKindOf(f), kResultFloat2);  // kept across the rewrite
  // Item bytes: operations[0-3], operatefieldnums[0-3], numoperands[0-1].
  EXPECT_EQ(f.operations, (std::array<std::uint8_t, 4>{1, 2, 1, 1}));
  EXPECT_EQ(f.operatefieldnums, (std::array<std::uint8_t, 4>{2, 2, 3, 0xFF}));  // 0xFF: -1, field 0 of the previous record
  EXPECT_EQ(f.numoperands[0], kOpSqrt);
  EXPECT_EQ(f.numoperands[1], kOpAdd);
  // Constants numbered from 1 in item order, as text.
  EXPECT_STREQ(GetStoragePtrCalcNumValueFromField(1, f), "5");
  EXPECT_STREQ(GetStoragePtrCalcNumValueFromField(2, f), "-2.5000");
  // Constant slot 1 starts at dbname and slot 5 at defaultval; slot 7 has no storage, so at most
  // six constants fit.
  EXPECT_EQ(GetStoragePtrCalcNumValueFromField(1, f), f.dbname.data());
  EXPECT_EQ(GetStoragePtrCalcNumValueFromField(5, f), f.defaultval.data());
  EXPECT_EQ(GetStoragePtrCalcNumValueFromField(7, f), nullptr);
  // Operator slots run to 11, which is numoperands[3]; 12 has no storage.
  EXPECT_EQ(GetStoragePtrCalcOpValueFromField(11, Def(kTotal)), &Def(kTotal).numoperands[3]);
  EXPECT_EQ(GetStoragePtrCalcOpValueFromField(12, Def(kTotal)), nullptr);
  // Kinds in defaultval[19-28].
  const int kinds[] = {5, 5, 1, 3, 1, 4, 1, 5, 0, 1};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(f.defaultval[static_cast<std::size_t>(19 + i)], kinds[i]) << i;

  CalcDefType back;
  // Reading back restores the items, with the previous-record reference as field -1.
  GetFormulaFromMasterRecord(back, kTotal, t.Master(), context.formats);
  EXPECT_EQ(back.count, 10);
  EXPECT_EQ(back.dbfieldnum, 9);
  EXPECT_EQ(back.items[3].integer, 5);
  EXPECT_DOUBLE_EQ(back.items[5].real, -2.5);
  EXPECT_EQ(back.items[7].field, -1);
  EXPECT_EQ(back.items[8].op, kOpSqrt);
}

TEST_F(FormulaTest, RealConstantsFollowTheDecimalStyle) {
  context.formats = DisplayFormats{1, 2, 1};
  ASSERT_EQ(SetFormulaToMasterRecord(Formula({CalcReal(1.25)}), kTotal, t.Master(), context.formats), 1);
  // With numeric format 1 the stored text uses a decimal comma and still reads back as 1.25.
  EXPECT_STREQ(GetStoragePtrCalcNumValueFromField(1, Def(kTotal)), "1,2500");
  CalcDefType back;
  GetFormulaFromMasterRecord(back, kTotal, t.Master(), context.formats);
  EXPECT_DOUBLE_EQ(back.items[0].real, 1.25);
}

TEST_F(FormulaTest, FormulasThatDoNotFitAreRefused) {
  ASSERT_EQ(SetFormulaToMasterRecord(Formula({CalcInteger(1)}), kTotal, t.Master(), context.formats), 1);
  // A copy of the accepted formula's field, to show refused writes leave it unchanged.
  const FieldDefType before = Def(kTotal);
  const CalcDefType refused[] = {
      Formula({CalcInteger(1), CalcInteger(2), CalcInteger(3), CalcInteger(4), CalcInteger(5),
               CalcInteger(6), CalcInteger(7)}),                 // seven constants
      Formula({CalcInteger(123456789)}),                         // nine characters
      Formula({CalcReal(1000.5)}),                               // "1000.5000"
      Formula({CalcField(0), CalcField(kPrice), CalcBinary(kOpAdd)}) /* patched below */,
  };
  for (std::size_t k = 0; k < std::size(refused); ++k) {
    CalcDefType def = refused[k];
    if (k == 3) def.items[0].field = 0;  // no field
    // Each refusal returns 0 without touching the stored formula.
    EXPECT_EQ(SetFormulaToMasterRecord(def, kTotal, t.Master(), context.formats), 0) << k;
    EXPECT_EQ(Def(kTotal).dbgroupnum, before.dbgroupnum);
    EXPECT_EQ(Def(kTotal).dbname, before.dbname);
  }
  CalcDefType twelve;
  twelve.count = 12;
  // SetFormulaToField, working on the field itself, refuses a count of twelve items.
  EXPECT_EQ(SetFormulaToField(twelve, Def(kTotal), context.formats), 0);
}

TEST_F(FormulaTest, CircularReferencesAreRefused) {
  t.Define(5, kFieldCalculated, "A");
  t.Define(6, kFieldCalculated, "B");
  t.Define(7, kFieldConditional, "C");
  // A is B + 1, the first half of a circle.
  ASSERT_EQ(SetFormulaToMasterRecord(Formula({CalcField(6), CalcInteger(1), CalcBinary(kOpAdd)}), 5, t.Master(), context.formats), 1);
  // B reading A, which reads B.
  EXPECT_EQ(SetFormulaToMasterRecord(Formula({CalcField(5)}), 6, t.Master(), context.formats), 0);
  // The refused formula leaves B with no items.
  EXPECT_EQ(Def(6).dbgroupnum, 0);
  // Reading itself.
  EXPECT_EQ(SetFormulaToMasterRecord(Formula({CalcField(6), CalcInteger(2), CalcBinary(kOpMultiply)}), 6,
                                     t.Master(), context.formats),
            0);
  // Through a Conditional field: C's then-value is B.
  Def(7).operatefieldnums = {kQty, kNoField, 6, kNoField};
  EXPECT_EQ(SetFormulaToMasterRecord(Formula({CalcField(7)}), 6, t.Master(), context.formats), 0);
  // Its own value in the previous record is no circle: a running total.
  EXPECT_EQ(SetFormulaToMasterRecord(Formula({CalcField(6, true), CalcField(kQty), CalcBinary(kOpAdd)}), 6,
                                     t.Master(), context.formats),
            1);
}

TEST_F(FormulaTest, InfixText) {
  struct Case {
    CalcDefType formula;
    const char* text;
  };
  // A binary operation nested inside another is wrapped in parentheses and the outermost is not.
  // Field names with spaces are bracketed, and an unknown operator code prints as unknown followed
  // by its number. A leftover operand is shown as ignored, and an empty formula reads as 0.
  const Case cases[] = {
      {Formula({CalcField(kPrice), CalcField(kQty), CalcBinary(kOpMultiply), CalcInteger(5), CalcBinary(kOpAdd)}),
       "(Price * Qty) + 5"},
      {Formula({CalcInteger(5), CalcField(kPrice), CalcField(kQty), CalcBinary(kOpSubtract),
                CalcBinary(kOpDivide)}),
       "5 / (Price - Qty)"},
      {Formula({CalcField(kPrice, true), CalcReal(2.5), CalcBinary(kOpMax)}), "max(previous(Price), 2.5)"},
      {Formula({CalcField(kUnit), CalcUnary(kOpSqrt), CalcInteger(2), CalcBinary(kOpRemainder)}),
       "sqrt([Unit price]) mod 2"},
      {Formula({CalcField(kQty), CalcInteger(3), CalcBinary(kOpGreater), CalcUnary(kOpNot)}), "not(Qty > 3)"},
      {Formula({CalcField(kQty), CalcInteger(3), CalcBinary(40)}), "unknown40(Qty, 3)"},
      {Formula({CalcField(kQty), CalcInteger(3)}), "Qty (ignored: 3)"},
      {Formula({CalcField(kQty), CalcBinary(kOpAdd)}),
       "malformed formula: an operator without two operands (the result is -1)"},
      {Formula({}), "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormulaToText(c.formula, t.Master(), context.formats), c.text);
}

TEST_F(FormulaTest, ConditionalText) {
  // Arguments after the name: the compared field, the comparison code, then a field-or-text pair
  // each for the compared value, the then-value and the else-value; kNoField with text means
  // literal text.
  t.DefineConditional(6, "Status", kLabel, 0, kNoField, "Yes", kNoField, "Paid", kNoField, "Open");
  EXPECT_EQ(ConditionalFieldToText(6, t.Master()),
            "If Label = \"Yes\" then \"Paid\" else \"Open\" (compared as text, exactly)");
  // Code 4 compares as numbers and prints as >, whereas code 0 compared text with =.
  t.DefineConditional(7, "Big", kQty, 4, kPrice, nullptr, kLabel, nullptr, kNoField, "small");
  EXPECT_EQ(ConditionalFieldToText(7, t.Master()),
            "If Qty > Price then Label else \"small\" (compared as numbers)");
  t.DefineConditional(8, "Never", kQty, 9, kNoField, "1", kNoField, "a", kNoField, "b");
  EXPECT_EQ(ConditionalFieldToText(8, t.Master()),
            "If Qty unknown9 1 then \"a\" else \"b\" (the comparison never holds)");
}

}  // namespace
}  // namespace corvane::test
