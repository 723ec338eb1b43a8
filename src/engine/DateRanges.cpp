// The date range presets of Date filters.
#include <algorithm>

#include "engine/Filters.h"
#include "storage/Clock.h"
#include "storage/DateTime.h"

namespace corvane {
namespace {

// Beyond these counts a preset would leave every date the handheld can
// show; bounding them keeps the arithmetic small and exact.
constexpr int kMaxDays = 1000000;
constexpr int kMaxMonths = 120000;
constexpr int kMaxYears = 10000;

// Today's date both as month, day and year and as the day count ConvertDateToDays gives.
struct Today {
  int month, day, year;
  std::int32_t days;
};

// The same day number in the month `months` away; a day the month lacks
// runs on into the next month, as the day count gives it.
std::int32_t SameDayMonthsAway(const Today& t, int months) {
  // Counts months from year 0, so moving by any number of months is one addition; the year is then
  // a floor division, the negative branch rounding down. Example: March 2024 and months -3 give
  // total 24287, year 2023 and month 12.
  const long total = long{t.year} * 12 + (t.month - 1) + months;
  const long year = total >= 0 ? total / 12 : -((-total + 11) / 12);
  const int month = static_cast<int>(total - year * 12) + 1;
  return ConvertDateToDays(month, t.day, static_cast<int>(year));
}

}  // namespace

// Fills the day range of a preset, counted from today on the clock. Presets outside the handled
// range give 0 and leave both outputs alone; either output may be null. n matters only to the N
// presets and is clamped first.
int GetDateRangeValues(const Clock& clock, int preset, int n, std::int32_t* fromDay,
                       std::int32_t* toDay) {
  if (preset < kPresetThisYear || preset > kPresetNextNYears) return 0;
  const LocalTime now = clock.LocalNow();
  Today t{now.month, now.day, now.year, ConvertDateToDays(now.month, now.day, now.year)};
  // The double modulo keeps the weekday in 0 to 6, with Sunday as 0 and day 0 as 5, even for
  // negative day counts.
  const std::int32_t weekday = ((t.days + 5) % 7 + 7) % 7;  // 1 January 1904 was a Friday
  const std::int32_t lastSunday = t.days - weekday;
  const int days = std::clamp(n, -kMaxDays, kMaxDays);
  const int months = std::clamp(n, -kMaxMonths, kMaxMonths);
  const int years = std::clamp(n, -kMaxYears, kMaxYears);
  std::int32_t from = t.days;
  std::int32_t to = t.days;
  switch (preset) {
    case kPresetThisYear:
      from = ConvertDateToDays(1, 1, t.year);
      break;
    case kPresetThisMonth:
      from = ConvertDateToDays(t.month, 1, t.year);
      break;
    case kPresetThisWeek:
      from = lastSunday;
      break;
    case kPresetLastYear:
      from = ConvertDateToDays(1, 1, t.year - 1);
      to = ConvertDateToDays(12, 31, t.year - 1);
      break;
    case kPresetLastMonth:
      // Starts from the first of the previous month; the day is forced to 1 so no short month runs
      // over into the next.
      from = SameDayMonthsAway(Today{t.month, 1, t.year, 0}, -1);
      to = ConvertDateToDays(t.month, 1, t.year) - 1;
      break;
    case kPresetLastWeek:
      from = lastSunday - 7;
      to = lastSunday - 1;
      break;
    case kPresetPast7Days:
      // Spans today and the seven days before it, while the next-7-days preset ends six days
      // ahead.
      from = t.days - 7;
      break;
    case kPresetPastMonth:
      from = SameDayMonthsAway(t, -1);
      break;
    case kPresetPastYear:
      from = SameDayMonthsAway(t, -12);
      break;
    case kPresetYesterday:
      from = to = t.days - 1;
      break;
    case kPresetToday:
      break;
    case kPresetTomorrow:
      from = to = t.days + 1;
      break;
    case kPresetNext7Days:
      to = t.days + 6;
      break;
    case kPresetNextMonth:
      to = SameDayMonthsAway(t, 1);
      break;
    case kPresetNextYear:
      to = SameDayMonthsAway(t, 12);
      break;
    case kPresetPastNDays:
      from = t.days - days;
      break;
    case kPresetPastNMonths:
      from = SameDayMonthsAway(t, -months);
      break;
    case kPresetPastNYears:
      // years is clamped to 10000, so 12 * years stays within the size of the month bound.
      from = SameDayMonthsAway(t, -12 * years);
      break;
    case kPresetNextNDays:
      to = t.days + days;
      break;
    case kPresetNextNMonths:
      to = SameDayMonthsAway(t, months);
      break;
    case kPresetNextNYears:
      to = SameDayMonthsAway(t, 12 * years);
      break;
  }
  if (fromDay) *fromDay = from;
  if (toDay) *toDay = to;
  return 1;
}

}  // namespace corvane
