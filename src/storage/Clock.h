// The clock records and headers are stamped with. Every operation that reads
// the time is given the clock to use: the system clock, or in tests a fixed
// one so that stamps and "today" are predictable.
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

};

// The system's clock. It holds no state: any thread may use it.
const Clock& SystemClock();

// Seconds since 1970 plus 3600 while daylight-saving time is in effect: the
// unit of the file header's stamps.
std::uint32_t AdjustedTime(const Clock& clock);
void GetTime(const Clock& clock, int* hour, int* minute, int* second);
void GetCurrentTime(const Clock& clock, int* hour, int* minute, int* second);
void GetDate(const Clock& clock, int* month, int* day, int* year);

}  // namespace corvane
