// Questions about fields and permissions answered from the schema alone.
#include "storage/Schema.h"

namespace corvane {

// Returns 1 only for a permutation, where each entry is below kNumFields and none repeats; for
// example, 0,2,2 fails at the second 2.
int CheckFieldOrder(const MasterRecord& m) {
  std::array<bool, kNumFields> seen{};
  for (std::uint8_t f : m.fieldorder) {
    if (f >= kNumFields || seen[f]) return 0;
    seen[f] = true;
  }
  return 1;
}

int WhereInOrder(int field, const MasterRecord& m) {
  for (int pos = 0; pos < kNumFields; ++pos)
    if (m.fieldorder[pos] == field) return pos;
  return -1;
}

// Counts only fields with a used type before this one; for example, with order 3,0,1 and field 0
// unused, field 1 gets column 1.
int WhereInCSVOrder(int field, const MasterRecord& m) {
  int column = 0;
  for (int pos = 0; pos < kNumFields; ++pos) {
    const int f = m.fieldorder[pos];
    if (f == field) return column;
    if (FieldType(f, m) != kFieldUnused) ++column;
  }
  return -1;
}

// Text and DB popup fields get sizealloc plus one for the terminator, with a negative sizealloc
// counted as 0; out-of-range fields and unlisted types give 0.
int GetFieldWorkingSize(int field, const MasterRecord& m) {
  if (field < 0 || field >= kNumFields) return 0;
  const FieldDefType& f = m.Fields[field];
  const int size = f.sizealloc < 0 ? 0 : f.sizealloc;
  switch (f.fieldtype) {
    case kFieldText:
    case kFieldDBPopup:
      return size + 1;
    case kFieldInteger:
    case kFieldUnique:
    case kFieldDate:
    case kFieldTime:
    case kFieldLink:
      return 4;
    case kFieldFloat:
    case kFieldCalculated:
      return 17;
    case kFieldPopup:
      return 14;
    case kFieldCheckbox:
      return 1;
    case kFieldImage:
      return 2001;
    case kFieldLinked:
      return 280;
    case kFieldNote:
      return 2002;
    case kFieldRelationship:
    case kFieldConditional:
      return 254;
    case kFieldExternal:
      return size;
    default:
      return 0;
  }
}

// Starts at 1 and adds each field's size plus 2, then 22 more when saveusername is set; a field
// hitting the default case adds just 2.
int CalculateMaxWorkingSize(const MasterRecord& m) {
  int total = 1;
  for (int i = 0; i < kNumFields; ++i) total += GetFieldWorkingSize(i, m) + 2;
  if (m.saveusername) total += 22;
  return total;
}

// For a calculated field, the places come from byte 19 of dbname; for example, byte value 5 gives
// 2. Other types return sizealloc as is.
int GetPlaces(int field, const MasterRecord& m) {
  if (field < 0 || field >= kNumFields) return 0;
  const FieldDefType& f = m.Fields[field];
  if (f.fieldtype == kFieldCalculated) {
    switch (static_cast<std::uint8_t>(f.dbname[19])) {
      case 0: return 4;
      case 4: return 3;
      case 5: return 2;
      case 6: return 1;
      default: return 0;
    }
  }
  return f.sizealloc;
}

// The same byte 19 picks the type a calculated result is handled as; any value other than 1, 2 or
// 3 gives float.
int GetFieldTypeTreatCalculatedAs(int field, const MasterRecord& m) {
  const int type = FieldType(field, m);
  if (type != kFieldCalculated) return type;
  switch (static_cast<std::uint8_t>(m.Fields[field].dbname[19])) {
    case 1: return kFieldInteger;
    case 2: return kFieldTime;
    case 3: return kFieldDate;
    default: return kFieldFloat;
  }
}

// Types that IsListColumnType rejects give 0, and GetNumListViewFields counts such fields as not
// shown.
int GetPixelsShown(int field, const MasterRecord& m) {
  const int type = FieldType(field, m);
  if (!IsListColumnType(type)) return 0;
  return m.Fields[field].pixelsshown;
}

int GetNumListViewFields(const MasterRecord& m) {
  int n = 0;
  for (std::uint8_t f : m.fieldorder)
    if (GetPixelsShown(f, m) != 0) ++n;
  return n;
}

// Scans slots from field onward, with a negative start treated as 0.
int AnyMoreFields(int field, const MasterRecord& m) {
  for (int f = field < 0 ? 0 : field; f < kNumFields; ++f)
    if (m.Fields[f].fieldtype != kFieldUnused) return 1;
  return 0;
}

int AnyMoreFieldsUsingOrder(int position, const MasterRecord& m) {
  for (int pos = position < 0 ? 0 : position; pos < kNumFields; ++pos)
    if (FieldType(m.fieldorder[pos], m) != kFieldUnused) return 1;
  return 0;
}

int AnyLinks(const MasterRecord& m) {
  for (const auto& f : m.Fields)
    if (f.fieldtype == kFieldLink) return 1;
  return 0;
}

// Each operation has two bits, at 2*op and 2*op+1; for example, op 3 reads bits 6 and 7. An op
// outside 0 to 7 reads as allowed.
int CheckPermissions(const MasterRecord& m, int op) {
  if (op < 0 || op > 7) return kPermAllowed;
  return (m.permissions >> (2 * op)) & 3;
}

int SetPermissions(MasterRecord& m, int op, int value) {
  if (op < 0 || op > 7) return 0;
  const int shift = 2 * op;
  // Clears the operation's two bits and then ORs in the low two bits of value, so the other
  // operations are kept.
  m.permissions = (m.permissions & ~(3 << shift)) | ((value & 3) << shift);
  return 1;
}

int Permissible(const MasterRecord& m, int op) {
  switch (CheckPermissions(m, op)) {
    case kPermAllowed: return kPermissionAllowed;
    case kPermPassword: return kPermissionWithPassword;
    case kPermNotAllowed: return kPermissionDenied;
    default: return kPermissionViewOnly;
  }
}

namespace {
// Returns 0 when allowed freely, 1 when a password is needed, and -1 for any other state.
int RequiresPassword(const MasterRecord& m, int op) {
  switch (CheckPermissions(m, op)) {
    case kPermAllowed: return 0;
    case kPermPassword: return 1;
    default: return -1;
  }
}
}  // namespace

int OpenRequiresPassword(const MasterRecord& m) { return RequiresPassword(m, kPermOpen); }
int DBPropertiesRequiresPassword(const MasterRecord& m) {
  return RequiresPassword(m, kPermProperties);
}
int DeleteDBRequiresPassword(const MasterRecord& m) {
  return RequiresPassword(m, kPermDeleteDatabase);
}

}  // namespace corvane
