// Filters and sort keys in words, for people: what a view shows and in
// which order. The texts are engine text (Windows-1252); field names appear
// as the schema holds them.
#pragma once

#include <array>
#include <string>

#include "engine/Database.h"

namespace corvane::text {

// The test of one filter: "contains \"x\"", "is between 1 and 5",
// "is this month", ...; without the field and without NOT.
std::string FilterTestText(const Database& db, const FilterType& filter);
// The field a filter or sort key names: its name, or "field n" for a
// number outside the schema.
std::string FilterFieldLabel(const Database& db, int field);
// The enabled filters of a filter set, joined as they are evaluated: left
// to right without precedence, parentheses as the evaluation groups them.
// "none" when no filter is enabled.
std::string FiltersText(const Database& db, const std::array<FilterType, kNumFilters>& filters);
// Sort keys in words: "Name ascending, then Qty descending"; "none".
std::string SortText(const Database& db, const std::array<SortType, kNumSorts>& sorts);

}  // namespace corvane::text
