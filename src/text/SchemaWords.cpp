/*
 * Turns schema permission codes and a view's sort keys into words.
 */
#include "text/SchemaWords.h"

namespace corvane::text {

const char* PermissionOpName(int op) {
  static constexpr const char* kNames[] = {"open database",  "add records",       "edit records",
                                           "delete records", "change properties", "delete database"};
  // Any operation outside 0 to 5 gives "?".
  return op >= 0 && op < 6 ? kNames[op] : "?";
}

const char* PermissionValueName(int value) {
  static constexpr const char* kNames[] = {"allowed", "password required", "not allowed", "view only"};
  // Only the low two bits are used, so any int picks a name; for example, 6 gives "not allowed".
  return kNames[value & 3];
}

std::string SortKeysText(const std::array<SortType, kNumSorts>& sorts, const MasterRecord& m) {
  std::string text;
  for (const SortType& s : sorts) {
    if (s.whichfield >= kNumFields) break;
    if (!text.empty()) text += ", ";
    // Only direction 1 reads as ascending. Listing stops at the first unset key.
    text += FieldName(s.whichfield, m) + (s.direction == 1 ? " ascending" : " descending");
  }
  return text.empty() ? "none" : text;
}

}  // namespace corvane::text
