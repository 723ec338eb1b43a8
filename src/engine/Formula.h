// The formula of a Calculated field: up to 11 items in postfix order,
// stored inside the field's definition in the schema. The item bytes are
// operations[0-3], operatefieldnums[0-3] and numoperands[0-2]; the item
// kinds are defaultval[19-29]; constants are short decimal texts in six
// slots (dbname[0], [9], [20], [30], defaultval[0], [9]); dbname[19] is the
// result kind and dbgroupnum the number of items.
#pragma once

#include <array>
#include <cstdint>

#include "engine/Formats.h"
#include "storage/Schema.h"

namespace corvane {

inline constexpr int kMaxCalcItems = 11;
inline constexpr int kMaxCalcConstants = 6;
inline constexpr int kMaxConstantChars = 8;  // characters of one constant text

// What an item is.
enum CalcItemKind : std::int32_t {
  kCalcUnary = 0,
  kCalcBinary = 1,
  kCalcNothing = 2,  // skipped
  kCalcInteger = 3,
  kCalcReal = 4,
  kCalcField = 5,  // field reference byte: r >= 1 field r - 1, r <= -1 field -r - 1 of the previous record
};

// Unary operator codes (kind 0).
enum CalcUnaryOp : std::int32_t {
  kOpSqrt = 0, kOpSin = 1, kOpCos = 2, kOpLn = 3, kOpLog10 = 4, kOpFloor = 5, kOpCeil = 6,
  kOpNot = 7,
};
// Binary operator codes (kind 1).
enum CalcBinaryOp : std::int32_t {
  kOpDivide = 0, kOpMultiply = 1, kOpAdd = 2, kOpSubtract = 3, kOpPower = 4, kOpMin = 5,
  kOpMax = 6, kOpAverage = 7, kOpRemainder = 8, kOpLess = 9, kOpGreater = 10,
  kOpLessEqual = 11, kOpGreaterEqual = 12, kOpNotEqual = 13, kOpEqual = 14, kOpAnd = 15,
  kOpOr = 16, kOpXor = 17,
};

// Result kinds (dbname[19]): 0 Float with 4 places, 1 Integer, 2 Time (a
// count of seconds), 3 Date (a day count), 4/5/6 Float with 3/2/1 places.
enum CalcResultKind : int {
  kResultFloat4 = 0, kResultInteger = 1, kResultTime = 2, kResultDate = 3, kResultFloat3 = 4,
  kResultFloat2 = 5, kResultFloat1 = 6,
};

struct CalcFormulaItemType {
  std::int32_t kind = kCalcNothing;
  std::int32_t op = 0;       // operator code (kinds 0, 1)
  std::int32_t integer = 0;  // kind 3
  double real = 0;           // kind 4
  std::int8_t field = 0;     // kind 5: the signed reference byte
};

struct CalcDefType {
  int count = 0;  // items in use, 0-11
  std::uint8_t prevrecord = 0;  // carried with the formula
  std::uint8_t dbfieldnum = 0;  // carried with the formula
  std::array<CalcFormulaItemType, kMaxCalcItems> items{};
};

// Item constructors, for building formulas in code.
CalcFormulaItemType CalcUnary(int op);
CalcFormulaItemType CalcBinary(int op);
CalcFormulaItemType CalcInteger(std::int32_t value);
CalcFormulaItemType CalcReal(double value);
// A field of the record being calculated (previous = false) or of the
// previous shown record.
CalcFormulaItemType CalcField(int field, bool previous = false);

// The address of item byte `item` (0-11), or null above 11.
std::uint8_t* GetStoragePtrCalcOpValueFromField(int item, FieldDefType& def);
const std::uint8_t* GetStoragePtrCalcOpValueFromField(int item, const FieldDefType& def);
std::uint8_t* GetStoragePtrCalcOpValue(int item, int field, MasterRecord& master);
// The address of constant slot `slot` (1-6), or null for any other number.
char* GetStoragePtrCalcNumValueFromField(int slot, FieldDefType& def);
const char* GetStoragePtrCalcNumValueFromField(int slot, const FieldDefType& def);
char* GetStoragePtrCalcNumValue(int slot, int field, MasterRecord& master);

// Reads the stored formula. A count above 11 is read as 11; a constant item
// whose slot number is not 1-6 reads as 0.
// Real constants are kept as text in the decimal style of `formats`.
void GetFormulaFromField(CalcDefType& def, const FieldDefType& fieldDef,
                         const DisplayFormats& formats);
void GetFormulaFromMasterRecord(CalcDefType& def, int field, const MasterRecord& master,
                                const DisplayFormats& formats);

// Writes a formula: clears dbname (keeping the result kind) and defaultval,
// sets behavior 1, writes the items, the constants numbered from 1 in item
// order, and the kinds. 1, or 0 with the field unchanged when the formula
// does not fit: more than 11 items, more than 6 constants, a constant whose
// text is longer than 8 characters, or a field reference outside 1-100.
int SetFormulaToField(const CalcDefType& def, FieldDefType& fieldDef,
                      const DisplayFormats& formats);
// The same for field `field` of a schema; also 0 (unchanged) when the
// formula would read its own field in the same record, directly or through
// other Calculated and Conditional fields (a circular reference).
int SetFormulaToMasterRecord(const CalcDefType& def, int field, MasterRecord& master,
                             const DisplayFormats& formats);

// The result kind of a Calculated field.
inline int CalcResultKindOf(const FieldDefType& def) { return static_cast<std::uint8_t>(def.dbname[19]); }
inline void SetCalcResultKind(FieldDefType& def, int kind) { def.dbname[19] = static_cast<char>(kind); }

}  // namespace corvane
