/*
 * Turns the schema words from the text layer into what the command line prints: UTF-8 strings,
 * plus JSON arrays of sort keys and of views, where each view carries its own sort keys built the
 * same way.
 */
#include "cli/SchemaText.h"

#include "cli/CliSupport.h"
#include "text/SchemaWords.h"

namespace corvane::cli {

// Passes the text layer's name through unchanged, as do the other name function below; only the
// sort-key text is converted to UTF-8.
const char* PermissionOpName(int op) { return text::PermissionOpName(op); }

const char* PermissionValueName(int value) { return text::PermissionValueName(value); }

std::string SortKeysText(const std::array<SortType, kNumSorts>& sorts, const MasterRecord& m) {
  return ToUtf8(text::SortKeysText(sorts, m));
}

nlohmann::json SortKeysJson(const std::array<SortType, kNumSorts>& sorts, const MasterRecord& m) {
  nlohmann::json keys = nlohmann::json::array();
  for (const SortType& s : sorts) {
    // The first key whose field number is kNumFields or more ends the list, so any keys after it
    // are left out.
    if (s.whichfield >= kNumFields) break;
    keys.push_back({{"field", ToUtf8(FieldName(s.whichfield, m))},
                    {"number", s.whichfield},
                    {"direction", s.direction == 1 ? "ascending" : "descending"}});
  }
  return keys;
}

nlohmann::json ViewsJson(const MasterRecord& m) {
  nlohmann::json views = nlohmann::json::array();
  // Bounded by both the stored count and kNumViews, so a count larger than the array reads no
  // further than its last view; numbers are 1-based.
  for (int v = 0; v < m.numviews && v < kNumViews; ++v)
    views.push_back({{"number", v + 1},
                     {"name", ToUtf8(FixedText(m.views[v].viewname))},
                     {"active", v == m.activeview},
                     {"sortKeys", SortKeysJson(m.views[v].Sorts, m)}});
  return views;
}

}  // namespace corvane::cli
