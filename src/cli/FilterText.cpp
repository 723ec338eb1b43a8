// Filters and sort keys in words, for `views`: the words of the text
// library as UTF-8, and as JSON.
#include "cli/CliSupport.h"
#include "cli/ViewSupport.h"
#include "engine/Filters.h"
#include "text/FilterWords.h"

namespace corvane::cli {

std::string FiltersText(const Database& db, const std::array<FilterType, kNumFilters>& filters) {
  return ToUtf8(text::FiltersText(db, filters));
}

// Only enabled filters are listed, each keeping its slot number from 1, so gaps stay visible. The
// first enabled filter has a null join; each later one takes "or" or "and" from its kFilterOr bit.
// With slots 2 and 4 enabled, slot 2's join is null and slot 4's is read from its bit.
nlohmann::json FiltersJson(const Database& db, const std::array<FilterType, kNumFilters>& filters) {
  nlohmann::json list = nlohmann::json::array();
  bool first = true;
  for (int i = 0; i < kNumFilters; ++i) {
    const FilterType& f = filters[static_cast<std::size_t>(i)];
    if (!f.enabled) continue;
    nlohmann::json j{{"slot", i + 1},
                     {"field", ToUtf8(text::FilterFieldLabel(db, f.whichfield))},
                     {"fieldNumber", f.whichfield + 1},
                     {"test", ToUtf8(text::FilterTestText(db, f))},
                     {"negated", (f.filtermode & kFilterNegate) != 0},
                     {"join", first ? nlohmann::json(nullptr)
                                    : nlohmann::json((f.filtermode & kFilterOr) ? "or" : "and")},
                     {"openParenthesis", (f.parenthesis & kFilterOpenParen) != 0},
                     {"closeParenthesis", (f.parenthesis & kFilterCloseParen) != 0}};
    list.push_back(j);
    first = false;
  }
  return list;
}

std::string SortText(const Database& db, const std::array<SortType, kNumSorts>& sorts) {
  return ToUtf8(text::SortText(db, sorts));
}

nlohmann::json SortJson(const Database& db, const std::array<SortType, kNumSorts>& sorts) {
  nlohmann::json keys = nlohmann::json::array();
  for (int k = 0; k < kNumSorts; ++k) {
    const SortType& s = sorts[static_cast<std::size_t>(k)];
    // A whichfield at or beyond kNumFields marks an unused key and is skipped. The remaining keys
    // keep their position from 1, and a nonzero direction means ascending.
    if (s.whichfield >= kNumFields) continue;
    keys.push_back({{"key", k + 1},
                    {"field", ToUtf8(text::FilterFieldLabel(db, s.whichfield))},
                    {"fieldNumber", s.whichfield + 1},
                    {"direction", s.direction ? "ascending" : "descending"}});
  }
  return keys;
}

}  // namespace corvane::cli
