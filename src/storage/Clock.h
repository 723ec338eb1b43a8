// The clock the storage layer stamps records and headers with. Tests replace
// it with a fixed clock so that stamps and "today" are predictable.
#pragma once

#include <cstdint>

namespace corvane {

struct LocalTime {
  int year = 2000;  // four digits
  int month = 1;    // 1-12
  int day = 1;      // 1-31
  int hour = 0;
  int minute = 0;
  int second = 0;
  bool dst = false;  // daylight-saving time in effect
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since 1 January 1970 UTC.
  virtual std::int64_t UnixNow() const;
  // The local calendar time now.
  virtual LocalTime LocalNow() const;

  // The clock in use; the system clock unless a test installed another.
  static const Clock& Get();
  // Installs a clock (nullptr restores the system clock). The caller keeps
  // ownership and must keep it alive while installed.
  static void Set(const Clock* clock);
};

// Seconds since 1970 plus 3600 while daylight-saving time is in effect: the
// unit of the file header's stamps.
std::uint32_t AdjustedTime();
void GetTime(int* hour, int* minute, int* second);
void GetCurrentTime(int* hour, int* minute, int* second);
void GetDate(int* month, int* day, int* year);

}  // namespace corvane
