// Designing views: adding (from what the database shows now), renaming,
// deleting and copying them; which fields they show, in which order and
// how wide; their six filters and three sort keys; the active view; and
// the quick-search field. View numbers are 0-based here.
#pragma once

#include <string>
#include <vector>

#include "engine/Database.h"
#include "engine/design/DesignTypes.h"
#include "base/Result.h"

namespace corvane::design {

inline constexpr int kMaxViewNameChars = 31;

// The view of a name (exactly, then ignoring case); -1.
int FindViewByName(const MasterRecord& master, const std::string& name);

// Whether a field's values are enciphered in the file (one of the fields
// settings marks it). The handheld sorts and filters the stored bytes, so
// such a field can be neither a sort key nor tested by a filter.
bool FieldEnciphered(const MasterRecord& master, int field);
// Where a field orders or filters the records, one phrase each: "a sort
// key of view 'All'", "tested by a filter of view 'Cheap'", and for the
// database's own settings when the active view does not account for them
// "a key of the current sort order", "tested by the current filters".
// Empty when the field does neither.
std::vector<std::string> SortAndFilterUses(const MasterRecord& master, int field);

// A new view holding the current field order, column settings, filters and
// sort keys; `view` receives its number.
Result AddView(Database& db, const std::string& name, int* view, DesignReport& report);
Result RenameView(Database& db, int view, const std::string& name, DesignReport& report);
// The views after it move up; the active and starting views follow.
Result DeleteView(Database& db, int view, DesignReport& report);
Result CopyView(Database& db, int view, const std::string& name, int* copy, DesignReport& report);
// The fields a view shows, in order: these first, with their column widths
// kept (or 58 for a field that had none); every other used field is left
// out of the list (width 0). An empty list is refused.
Result SetViewFields(Database& db, int view, const std::vector<int>& fields, DesignReport& report);
// The view's sort keys (up to three, field and ascending); none clears them.
struct SortKey {
  int field = kNoField;
  bool ascending = true;
};
Result SetViewSort(Database& db, int view, const std::vector<SortKey>& keys, DesignReport& report);
// Filter slot `slot` (0-5) of a view; a filter with enabled 0 clears it.
// A filter on an enciphered field is refused, unless the view holds the
// very same test already (a filter moved to another slot).
Result SetViewFilter(Database& db, int view, int slot, const FilterType& filter, DesignReport& report);
// How the six filters combine (the view's filtermode word).
// Makes a view active: its settings become the database's, the records are
// sorted and filtered by it.
Result ActivateView(Database& db, int view, DesignReport& report);
// The field the quick-search box searches; kNoField (or -1) for none.
Result SetQuickSearchField(Database& db, int field, DesignReport& report);

// ---- filters from words ------------------------------------------------------
enum class FilterTest {
  kContains,  // Text, Note, DB Popup, Conditional, Linked: the value contains the text (empty: is empty)
  kBetween,   // Integer, Unique, Float, Date, Time, Calculated: low <= value <= high
  kIs,        // Popup: the item; Checkbox: 0 or 1
  kPreset,    // Date: a date range relative to today
};
struct FilterSpec {
  int field = 0;
  FilterTest test = FilterTest::kContains;
  std::string text;  // contains, is; the low end of between
  std::string high;  // the high end of between
  int preset = 0;    // a DateRangePreset
  int count = 0;     // n of the presets that take one
  bool negate = false;
  bool joinWithOr = false;  // joined to the filters before it by OR (else AND)
  bool openParen = false;
  bool closeParen = false;
};
// Builds the stored filter, checking that the field is not enciphered,
// that the test suits the field's type and that values read in the
// database's formats.
bool BuildFilter(const Database& db, const FilterSpec& wanted, FilterType& filter, std::string& why);
// "this-year", "past-days", ...: the preset's number, or -1.
int DateRangePresetFromName(const std::string& name);
// Whether a preset takes a count (n).
bool PresetTakesCount(int preset);

}  // namespace corvane::design
