// Field type codes of the schema.
#pragma once

namespace corvane {

enum FieldType : int {
  kFieldUnused = 0,
  kFieldText = 1,
  kFieldInteger = 2,
  kFieldFloat = 3,
  kFieldPopup = 4,
  kFieldCheckbox = 5,
  kFieldUnique = 6,
  kFieldImage = 7,
  kFieldDate = 8,
  kFieldTime = 9,
  kFieldLink = 10,
  kFieldLinked = 11,
  kFieldNote = 12,
  kFieldHeading = 13,
  kFieldDBPopup = 14,
  kFieldCalculated = 15,
  kFieldRelationship = 16,
  kFieldConditional = 17,
  kFieldExternal = 18,
};

inline constexpr int kMaxFieldType = 18;
inline constexpr int kNumFields = 100;
inline constexpr int kNumViews = 20;
inline constexpr int kNumFilters = 6;
inline constexpr int kNumSorts = 3;
inline constexpr int kMaxPopups = 60;
inline constexpr int kMaxRecords = 65000;
inline constexpr int kNewRecord = 65000;  // record number of a record not yet stored
inline constexpr int kNoField = 255;

// "Text", "Integer", ... ; "Unused" for 0 and "Invalid" above 18.
const char* FieldTypeName(int type);
// The type code for a name as FieldTypeName gives it, ignoring case (and
// the spaces, hyphens and underscores of "DB Popup"); -1 if none.
int FieldTypeFromName(const char* name);

inline bool IsValidFieldType(int type) { return type >= 0 && type <= kMaxFieldType; }
inline bool IsSearchableType(int type) {
  return IsValidFieldType(type) && type != kFieldUnused && type != kFieldImage &&
         type != kFieldLink && type != kFieldDBPopup && type != kFieldRelationship &&
         type != kFieldExternal;
}
inline bool IsListColumnType(int type) {
  return IsValidFieldType(type) && type != kFieldUnused && type != kFieldImage &&
         type != kFieldLink && type != kFieldHeading && type != kFieldExternal;
}

}  // namespace corvane
