#include "cli/SchemaText.h"

#include "cli/CliSupport.h"

namespace corvane::cli {

const char* PermissionOpName(int op) {
  static const char* names[] = {"open database", "add records",       "edit records",
                                "delete records", "change properties", "delete database"};
  return op >= 0 && op < 6 ? names[op] : "?";
}

const char* PermissionValueName(int value) {
  static const char* names[] = {"allowed", "password required", "not allowed", "view only"};
  return names[value & 3];
}

std::string SortKeysText(const std::array<SortType, kNumSorts>& sorts, const MasterRecord& m) {
  std::string text;
  for (const SortType& s : sorts) {
    if (s.whichfield >= kNumFields) break;
    if (!text.empty()) text += ", ";
    text += ToUtf8(FieldName(s.whichfield, m)) + (s.direction == 1 ? " ascending" : " descending");
  }
  return text.empty() ? "none" : text;
}

nlohmann::json SortKeysJson(const std::array<SortType, kNumSorts>& sorts, const MasterRecord& m) {
  nlohmann::json keys = nlohmann::json::array();
  for (const SortType& s : sorts) {
    if (s.whichfield >= kNumFields) break;
    keys.push_back({{"field", ToUtf8(FieldName(s.whichfield, m))},
                    {"number", s.whichfield},
                    {"direction", s.direction == 1 ? "ascending" : "descending"}});
  }
  return keys;
}

nlohmann::json ViewsJson(const MasterRecord& m) {
  nlohmann::json views = nlohmann::json::array();
  for (int v = 0; v < m.numviews && v < kNumViews; ++v)
    views.push_back({{"number", v + 1},
                     {"name", ToUtf8(FixedText(m.views[v].viewname))},
                     {"active", v == m.activeview},
                     {"sortKeys", SortKeysJson(m.views[v].Sorts, m)}});
  return views;
}

}  // namespace corvane::cli
