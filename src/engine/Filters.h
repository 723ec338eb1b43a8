// The records a database shows: its six filters (each a test on one field,
// negated or not, joined by AND or OR with parentheses), the quick search
// and the link context; and the filter table listing the shown records.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/LinkContext.h"
#include "engine/Database.h"

namespace corvane {

// Bits of FilterType::filtermode and FilterType::parenthesis.
inline constexpr std::uint8_t kFilterNegate = 0x01;
inline constexpr std::uint8_t kFilterOr = 0x02;
inline constexpr std::uint8_t kFilterOpenParen = 0x01;
inline constexpr std::uint8_t kFilterCloseParen = 0x02;

// Date range presets of a Date filter (values[0]; values[1] holds n).
enum DateRangePreset : int {
  kPresetNone = 0,
  kPresetThisYear = 1,       // 1 January ... today
  kPresetThisMonth = 2,      // 1st of this month ... today
  kPresetThisWeek = 3,       // last Sunday ... today
  kPresetLastYear = 4,       // the whole of last year
  kPresetLastMonth = 5,      // the whole of last month
  kPresetLastWeek = 6,       // Sunday ... Saturday of last week
  kPresetPast7Days = 7,      // today - 7 ... today
  kPresetPastMonth = 8,      // same day last month ... today
  kPresetPastYear = 9,       // same day last year ... today
  kPresetYesterday = 10,
  kPresetToday = 11,
  kPresetTomorrow = 12,
  kPresetNext7Days = 13,     // today ... today + 6
  kPresetNextMonth = 14,     // today ... same day next month
  kPresetNextYear = 15,      // today ... same day next year
  kPresetPastNDays = 16,     // today - n ... today
  kPresetPastNMonths = 17,
  kPresetPastNYears = 18,
  kPresetNextNDays = 19,     // today ... today + n
  kPresetNextNMonths = 20,
  kPresetNextNYears = 21,
};

// The day range of a preset, "today" being the local date of the clock
// (storage/Clock.h). 1 with the days filled in for presets 1-21, else 0.
int GetDateRangeValues(const Clock& clock, int preset, int n, std::int32_t* fromDay,
                       std::int32_t* toDay);

// 1 when the stored record passes the test of filter `filter` (0-5) of the
// schema, before its negation. A record without an entry for the field
// fails; fields whose type holds nothing to test pass.
int CheckFilter(const Database& db, int filter, ByteView record);

// The enabled filters from `start` on, joined left to right without
// precedence: -1 when none is enabled, else 0 or 1. `end` receives the last
// filter used. `inGroup` is set when evaluating a parenthesised group that
// starts at `start`.
int EvaluateFilterExpression(const Database& db, int start, int* end, ByteView record,
                             bool inGroup);

// 1 when any of the six filters is enabled or a link context is current.
int AnyFilters(const Database& db);

// 1 when the stored record passes the filters and the quick search.
int InFilterRange(const Database& db, ByteView record);

// 1 when the record's quick search field starts with the text, ignoring case.
int QuickSearchSingleRecord(const Database& db, int field, std::string_view text,
                            ByteView record);

// 1 when record `recordNumber` is shown under the link context (none when
// null) and the current filters and quick search.
int ShouldInclude(const Database& db, int recordNumber, const DBLinkInfoType* link);
// The same under the current link context.
int ShouldInclude(const Database& db, int recordNumber);

// The records shown, in record order: those ShouldInclude takes under the
// database's link context. Database::CreateFilterTable keeps them.
std::vector<std::int32_t> FilteredRows(const Database& db);

}  // namespace corvane
