// A clock that always answers the same moment, for tests that need
// predictable stamps, dates and header times.
#pragma once

#include <cstdint>

#include "storage/Clock.h"
#include "storage/Identity.h"

namespace corvane::testing {

class FixedClock : public Clock {
 public:
  FixedClock() = default;
  FixedClock(const LocalTime& local, std::int64_t unixSeconds) : local_(local), unix_(unixSeconds) {}

  std::int64_t UnixNow() const override { return unix_; }
  LocalTime LocalNow() const override { return local_; }

  void Set(const LocalTime& local, std::int64_t unixSeconds) {
    local_ = local;
    unix_ = unixSeconds;
  }

 private:
  LocalTime local_{};
  std::int64_t unix_ = 946684800;  // 2000-01-01 00:00:00 UTC
};

// A fixed clock with an identity source that reads it: what a test hands to
// the databases it makes (CorvanePDB(&ids()) or an EngineContext using
// clock()). Identities are repeatable: the source starts from seed 1.
class ScopedFixedClock {
 public:
  explicit ScopedFixedClock(const LocalTime& local = LocalTime{}, std::int64_t unixSeconds = 946684800)
      : clock_(local, unixSeconds), ids_(1, clock_) {}
  ScopedFixedClock(const ScopedFixedClock&) = delete;
  ScopedFixedClock& operator=(const ScopedFixedClock&) = delete;

  void Set(const LocalTime& local, std::int64_t unixSeconds) { clock_.Set(local, unixSeconds); }
  FixedClock& clock() { return clock_; }
  IdentitySource& ids() { return ids_; }

 private:
  FixedClock clock_;
  IdentitySource ids_;
};

inline LocalTime MakeLocalTime(int year, int month, int day, int hour = 0, int minute = 0,
                               int second = 0, bool dst = false) {
  LocalTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  t.dst = dst;
  return t;
}

}  // namespace corvane::testing
