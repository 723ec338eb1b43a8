/*
 * Implements the system clock with std::time and localtime_r. The free helpers read time only
 * through a given Clock's virtual calls, so a test clock replaces both the stamps and the
 * calendar.
 */
#include "storage/Clock.h"

#include <ctime>

namespace corvane {
std::int64_t Clock::UnixNow() const { return static_cast<std::int64_t>(std::time(nullptr)); }

LocalTime Clock::LocalNow() const {
  // The local time is derived from UnixNow, so a subclass overriding only UnixNow still gets a
  // matching calendar time.
  const std::time_t now = static_cast<std::time_t>(UnixNow());
  std::tm tm{};
  localtime_r(&now, &tm);
  LocalTime t;
  // struct tm counts years from 1900 and months from 0, so January (tm_mon 0) becomes month 1.
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec;
  // tm_isdst is negative when unknown; only a positive value counts as daylight-saving time.
  t.dst = tm.tm_isdst > 0;
  return t;
}

const Clock& SystemClock() {
  static const Clock system;
  return system;
}

std::uint32_t AdjustedTime(const Clock& c) {
  // For example, a UnixNow of 1000 during daylight-saving time gives 4600.
  return static_cast<std::uint32_t>(c.UnixNow() + (c.LocalNow().dst ? 3600 : 0));
}

void GetTime(const Clock& clock, int* hour, int* minute, int* second) {
  const LocalTime t = clock.LocalNow();
  *hour = t.hour;
  *minute = t.minute;
  *second = t.second;
}

void GetCurrentTime(const Clock& clock, int* hour, int* minute, int* second) {
  GetTime(clock, hour, minute, second);
}

void GetDate(const Clock& clock, int* month, int* day, int* year) {
  const LocalTime t = clock.LocalNow();
  *month = t.month;
  *day = t.day;
  *year = t.year;
}

}  // namespace corvane
