// A view's filters as the Views page edits them: a list of the enabled
// filters in the order they are evaluated, each read back into the words a
// filter is built from (the inverse of design::BuildFilter), and the list
// written into the view's six slots through the engine's design operation.
// Texts are engine text (Windows-1252).
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "engine/Database.h"
#include "engine/design/DesignTypes.h"
#include "engine/design/DesignViews.h"
#include "engine/Result.h"

namespace corvane::app {

// How a field of a type is tested by a filter.
enum class FilterKind {
  kNone,      // nothing to test (Image, Link, Heading, ...): not offered
  kContains,  // Text, Note, DB Popup, Conditional, Linked
  kBetween,   // Integer, Unique, Float, Time, Calculated
  kDate,      // Date: between two dates, or a range relative to today
  kChoice,    // Popup (an item), Checkbox (checked or not)
};
FilterKind FilterKindOf(const MasterRecord& master, int field);

// The stored filter in words, as the filter editor starts from it.
design::FilterSpec FilterSpecOf(const Database& db, const FilterType& filter);

// Whether two stored filters are the same in every byte that is kept.
bool SameFilter(const FilterType& a, const FilterType& b);

// The enabled filters of a filter set, in slot order.
std::vector<FilterType> EnabledFilters(const std::array<FilterType, kNumFilters>& filters);

// Puts `filters` (at most six) into the first slots of the view, in order,
// and clears the enabled slots after them; a slot whose filter is unchanged
// is left as it is.
Result SetViewFilters(Database& db, int view, const std::vector<FilterType>& filters,
                      design::DesignReport& report);

// One filter in words without its join: "(NOT Name contains "x" (ignoring case))".
std::string OneFilterText(const Database& db, const FilterType& filter);

// The date range presets in the order offered, with their names for people
// ("this year", "the past n days", ...).
struct DateRangeChoice {
  int preset;
  const char* words;
};
std::span<const DateRangeChoice> DateRangeChoices();

}  // namespace corvane::app
