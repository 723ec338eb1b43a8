/*
 * Answers dependency questions about the field definitions of a MasterRecord by walking Calculated
 * items and Conditional operands. A Calculated item whose kind byte is kCalcField holds a signed
 * reference: a positive r reads field r-1 of the same record, and a negative r reads field -r-1 of
 * the previous record. The recursive walks mark fields in a Visited array, so each field is
 * followed at most once per question and circular references end the walk. The single-field checks
 * make fresh marks on each call, while the Any checks share one set of marks across all fields.
 */
#include "engine/Dependencies.h"

#include <array>
#include <cstdint>

#include "engine/Formula.h"

namespace corvane {
namespace {

// defaultval[kKindsAt + i] holds the kind byte of item i.
constexpr std::size_t kKindsAt = 19;

using Visited = std::array<bool, kNumFields>;

// Guards every index into Fields and into the Visited marks.
bool ValidField(int f) { return f >= 0 && f < kNumFields; }

const FieldDefType& Def(const MasterRecord& m, int f) { return m.Fields[static_cast<std::size_t>(f)]; }

int ItemCount(const FieldDefType& def) {
  // dbgroupnum is capped at kMaxCalcItems, so a larger stored count cannot walk past the item
  // slots.
  return def.dbgroupnum < kMaxCalcItems ? def.dbgroupnum : kMaxCalcItems;
}

// The reference byte of item i when it is a field reference.
bool FieldReference(const FieldDefType& def, int i, int& r) {
  // A kind other than kCalcField means item i is not a field reference.
  if (static_cast<std::uint8_t>(def.defaultval[kKindsAt + static_cast<std::size_t>(i)]) != kCalcField)
    return false;
  // The reference is read as a signed byte, so it ranges from -128 to 127 and its sign tells same
  // record from previous record.
  r = static_cast<std::int8_t>(*GetStoragePtrCalcOpValueFromField(i, def));
  return true;
}

// Marks f visited; false when it already was (or is no field).
bool Visit(Visited& visited, int f) {
  if (!ValidField(f) || visited[static_cast<std::size_t>(f)]) return false;
  visited[static_cast<std::size_t>(f)] = true;
  return true;
}

// Calculated f depends on the previous record when one of its items does directly, or when a
// same-record field it reads does in turn. Conditional f depends when either operand does. Any
// other type answers false.
bool OperandReferencesPrevious(const Database& db, int f, Visited& visited) {
  if (!Visit(visited, f)) return false;
  const MasterRecord& m = db.GetMasterRecord();
  const FieldDefType& def = Def(m, f);
  if (def.fieldtype == kFieldCalculated) {
    if (DoesFieldReferencePreviousRecords(db, f)) return true;
    for (int i = 0; i < ItemCount(def); ++i) {
      int r = 0;
      if (!FieldReference(def, i, r)) continue;
      if (r - 1 < 0) return true;
      // The shared marks stop loops such as A reading B while B reads A.
      if (OperandReferencesPrevious(db, r - 1, visited)) return true;
    }
    return false;
  }
  if (def.fieldtype == kFieldConditional) {
    for (int k = 0; k < 2; ++k) {
      const int operand = def.operatefieldnums[static_cast<std::size_t>(k)];
      // kNoField marks an unused operand.
      if (operand != kNoField && OperandReferencesPrevious(db, operand, visited)) return true;
    }
  }
  return false;
}

bool OperandReferencesPreviousChanged(const Database& db, int f, Visited& visited) {
  if (!Visit(visited, f)) return false;
  const MasterRecord& m = db.GetMasterRecord();
  const FieldDefType& def = Def(m, f);
  if (def.fieldtype == kFieldCalculated) {
    if (DoesFieldReferencePreviousRecordsChanged(db, f)) return true;
    for (int i = 0; i < ItemCount(def); ++i) {
      int r = 0;
      // Only same-record reads (r of 1 or more) are followed. Previous-record reads were already
      // checked against their changed flags above.
      if (FieldReference(def, i, r) && r >= 1 && OperandReferencesPreviousChanged(db, r - 1, visited))
        return true;
    }
    return false;
  }
  if (def.fieldtype == kFieldConditional) {
    for (int k = 0; k < 2; ++k) {
      // For example, prevrecord 2 skips operand 2 and follows only operand 1.
      if (def.prevrecord & (1u << k)) continue;  // operand taken from the previous record
      const int operand = def.operatefieldnums[static_cast<std::size_t>(k)];
      if (operand != kNoField && OperandReferencesPreviousChanged(db, operand, visited)) return true;
    }
  }
  return false;
}

// The same-record fields a Calculated or Conditional field reads.
template <typename Fn>
void ForEachSameRecordRead(const FieldDefType& def, Fn&& fn) {
  // Calculated fields yield their same-record references. Conditional fields yield each entry of
  // operatefieldnums, whatever their prevrecord bits.
  if (def.fieldtype == kFieldCalculated) {
    for (int i = 0; i < ItemCount(def); ++i) {
      int r = 0;
      if (FieldReference(def, i, r) && r >= 1) fn(r - 1);
    }
  } else if (def.fieldtype == kFieldConditional) {
    for (std::uint8_t operand : def.operatefieldnums)
      if (operand != kNoField) fn(operand);
  }
}

// A depth-first search for target among the same-record reads of `from`. Once found, the callback
// does nothing more, though the loop over items still runs to its end.
bool Reaches(const MasterRecord& m, int from, int target, Visited& visited) {
  bool found = false;
  ForEachSameRecordRead(Def(m, from), [&](int read) {
    if (found || !ValidField(read)) return;
    if (read == target) {
      found = true;
      return;
    }
    // A field already marked is not followed again, so a loop that misses target ends. Target is
    // compared before marking, so it is found even when marked.
    if (Visit(visited, read)) found = Reaches(m, read, target, visited);
  });
  return found;
}

}  // namespace

bool DoesFieldReferencePreviousRecords(const Database& db, int f) {
  if (!ValidField(f)) return false;
  const FieldDefType& def = Def(db.GetMasterRecord(), f);
  if (def.fieldtype != kFieldCalculated) return false;
  for (int i = 0; i < ItemCount(def); ++i) {
    int r = 0;
    // A negative reference means a field of the previous record.
    if (FieldReference(def, i, r) && r < 0) return true;
  }
  return false;
}

bool OperandReferencePreviousRecords(const Database& db, int f) {
  Visited visited{};
  return OperandReferencesPrevious(db, f, visited);
}

bool DoesFieldReferencePreviousRecordsChanged(const Database& db, int f) {
  if (!ValidField(f)) return false;
  const FieldDefType& def = Def(db.GetMasterRecord(), f);
  if (def.fieldtype != kFieldCalculated) return false;
  for (int i = 0; i < ItemCount(def); ++i) {
    int r = 0;
    // For example, item -3 reads field 2 of the previous record, and its changed flag is asked of
    // the view.
    if (FieldReference(def, i, r) && r < 0 && db.View().FieldChanged(-r - 1)) return true;
  }
  return false;
}

bool OperandReferencePreviousRecordsChanged(const Database& db, int f) {
  Visited visited{};
  return OperandReferencesPreviousChanged(db, f, visited);
}

bool AnyPrevRecordCalcFields(const Database& db) {
  // One set of marks for the whole question: a field already visited was
  // either found not to depend on the previous record or is being followed.
  Visited visited{};
  const MasterRecord& m = db.GetMasterRecord();
  for (int f = 0; f < kNumFields; ++f) {
    const int type = Def(m, f).fieldtype;
    if ((type == kFieldCalculated || type == kFieldConditional) && OperandReferencesPrevious(db, f, visited))
      return true;
  }
  return false;
}

bool AnyPrevRecordCalcFieldsChanged(const Database& db) {
  Visited visited{};
  // Every field is tried. Fields that are neither Calculated nor Conditional answer false at once
  // inside the walk.
  for (int f = 0; f < kNumFields; ++f)
    if (OperandReferencesPreviousChanged(db, f, visited)) return true;
  return false;
}

bool CalcsDependOnField(int f, const MasterRecord& m) {
  if (!ValidField(f)) return false;
  for (const FieldDefType& def : m.Fields) {
    if (def.fieldtype == kFieldCalculated) {
      // All kMaxCalcItems slots are checked here, not just the dbgroupnum first ones.
      for (int i = 0; i < kMaxCalcItems; ++i) {
        int r = 0;
        if (FieldReference(def, i, r) && r - 1 == f) return true;
      }
    } else if (def.fieldtype == kFieldConditional) {
      if (def.operatefieldnums[0] == f || def.operatefieldnums[1] == f) return true;
    }
  }
  return false;
}

bool CalculationDependsOnRelationship(int f, const MasterRecord& m) {
  if (!ValidField(f)) return false;
  const FieldDefType& def = Def(m, f);
  if (def.fieldtype != kFieldCalculated) return false;
  for (int i = 0; i < ItemCount(def); ++i) {
    int r = 0;
    if (!FieldReference(def, i, r) || r == 0) continue;
    // Either sign names the same field: -3 and 3 both read field 2. An r of 0 was skipped above.
    const int read = (r < 0 ? -r : r) - 1;
    if (FieldType(read, m) == kFieldRelationship) return true;
  }
  return false;
}

bool ReadsOwnValue(int f, const MasterRecord& m) {
  if (!ValidField(f)) return false;
  Visited visited{};
  // f is marked first so the walk never re-enters it, yet Reaches still reports reading it.
  visited[static_cast<std::size_t>(f)] = true;
  return Reaches(m, f, f, visited);
}

}  // namespace corvane
