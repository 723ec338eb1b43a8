// Helpers shared by the engine tests: format and clock guards and a small
// database builder.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/Formats.h"
#include "storage/Clock.h"
#include "storage/CorvanePDB.h"
#include "storage/Identity.h"

namespace corvane::test {

// Sets the process-wide formats for one test and restores them afterwards.
class FormatsGuard {
 public:
  FormatsGuard(int date, int time, int numeric) : saved_(GlobalFormats()) {
    GlobalFormats() = DisplayFormats{date, time, numeric};
  }
  ~FormatsGuard() { GlobalFormats() = saved_; }
  FormatsGuard(const FormatsGuard&) = delete;
  FormatsGuard& operator=(const FormatsGuard&) = delete;

 private:
  DisplayFormats saved_;
};

// A clock that always reads the same local time.
class FixedClock : public Clock {
 public:
  explicit FixedClock(LocalTime t) : t_(t), previous_(&Clock::Get()) { Clock::Set(this); }
  ~FixedClock() override { Clock::Set(previous_); }
  FixedClock(const FixedClock&) = delete;
  FixedClock& operator=(const FixedClock&) = delete;
  std::int64_t UnixNow() const override { return 1700000000; }
  LocalTime LocalNow() const override { return t_; }

 private:
  LocalTime t_;
  const Clock* previous_;
};

// Defines field `field` of the database's schema.
inline void DefineField(CorvanePDB& db, int field, int type, int sizealloc = 40,
                        const char* name = nullptr) {
  FieldDefType& f = db.GetMasterRecord().Fields[field];
  f.fieldtype = type;
  f.sizealloc = sizealloc;
  SetFixedText(f.fieldname, name ? name : ("F" + std::to_string(field)));
}

// A header with a recognisable identity.
inline RecordHeader MakeHeader(std::uint8_t seed, std::uint32_t created, std::uint16_t unique) {
  RecordHeader h;
  for (int i = 0; i < 8; ++i) h.user[i] = static_cast<std::uint8_t>(seed + i);
  SetStamp(h.created, created);
  h.unique = unique;
  return h;
}

}  // namespace corvane::test
