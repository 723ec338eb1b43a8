/*
 * Walks Calculated formulas and Conditional operands to find fields whose values come from the
 * previous record. A formula's items are read from byte arrays of the field definition, and
 * defaultval marks which items name fields. A negative signed item byte is a previous-record
 * reference, and a positive one names a field, counted from 1, that is followed recursively.
 */
#include "engine/PreviousRecordRefs.h"

#include <array>
#include <cstdint>

namespace corvane {
namespace {

constexpr int kMaxFormulaItems = 11;
constexpr int kItemKindField = 5;
constexpr std::size_t kItemKindsAt = 19;  // in defaultval

// Item byte i of a formula: operations[0-3], operatefieldnums[0-3], then
// numoperands.
std::uint8_t ItemByte(const FieldDefType& def, int i) {
  if (i < 4) return def.operations[static_cast<std::size_t>(i)];
  if (i < 8) return def.operatefieldnums[static_cast<std::size_t>(i - 4)];
  return def.numoperands[static_cast<std::size_t>(i - 8)];
}

int ItemCount(const FieldDefType& def) {
  // At most 11 items, whatever dbgroupnum holds.
  return def.dbgroupnum < kMaxFormulaItems ? def.dbgroupnum : kMaxFormulaItems;
}

bool IsFieldReference(const FieldDefType& def, int i) {
  return def.defaultval[kItemKindsAt + static_cast<std::size_t>(i)] == kItemKindField;
}

bool DependsOn(const MasterRecord& m, int field, std::array<bool, kNumFields>& visited) {
  if (field < 0 || field >= kNumFields || visited[static_cast<std::size_t>(field)]) return false;
  // Marked before the operands are followed, so a second visit of the same field returns false and
  // circular references end.
  visited[static_cast<std::size_t>(field)] = true;
  const FieldDefType& def = m.Fields[static_cast<std::size_t>(field)];
  if (def.fieldtype == kFieldCalculated) {
    if (FormulaReadsPreviousRecord(m, field)) return true;
    for (int i = 0; i < ItemCount(def); ++i) {
      if (!IsFieldReference(def, i)) continue;
      const int r = static_cast<std::int8_t>(ItemByte(def, i));
      // Item byte 3 is followed as field 2; a byte of 0 or below counts as depending on the
      // previous record.
      if (r - 1 < 0) return true;
      if (DependsOn(m, r - 1, visited)) return true;
    }
    return false;
  }
  if (def.fieldtype == kFieldConditional) {
    for (int k = 0; k < 2; ++k) {
      const int operand = def.operatefieldnums[static_cast<std::size_t>(k)];
      if (operand != kNoField && DependsOn(m, operand, visited)) return true;
    }
  }
  return false;
}

}  // namespace

bool FormulaReadsPreviousRecord(const MasterRecord& m, int field) {
  if (field < 0 || field >= kNumFields) return false;
  const FieldDefType& def = m.Fields[static_cast<std::size_t>(field)];
  if (def.fieldtype != kFieldCalculated) return false;
  for (int i = 0; i < ItemCount(def); ++i)
    if (IsFieldReference(def, i) && static_cast<std::int8_t>(ItemByte(def, i)) < 0) return true;
  return false;
}

bool FieldDependsOnPreviousRecord(const MasterRecord& m, int field) {
  // A fresh visited set for each call, so each question starts over.
  std::array<bool, kNumFields> visited{};
  return DependsOn(m, field, visited);
}

bool AnyPreviousRecordDependents(const MasterRecord& m) {
  for (int f = 0; f < kNumFields; ++f) {
    const int type = m.Fields[static_cast<std::size_t>(f)].fieldtype;
    if ((type == kFieldCalculated || type == kFieldConditional) &&
        FieldDependsOnPreviousRecord(m, f))
      return true;
  }
  return false;
}

}  // namespace corvane
