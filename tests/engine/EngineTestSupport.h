// Helpers shared by the engine tests: the test context with its format and
// clock guards, and small builders.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "FixedClock.h"
#include "engine/Database.h"
#include "engine/EngineContext.h"
#include "engine/Formats.h"
#include "storage/Clock.h"
#include "storage/CorvanePDB.h"
#include "storage/Identity.h"

namespace corvane::test {

// The engine context the engine tests' databases work in. The guards below
// change it for one test and put it back, so that no test sees another's
// settings.
inline EngineContext& TestContext() {
  static EngineContext context;
  return context;
}
inline const DisplayFormats& TestFormats() { return TestContext().formats; }

// Sets the test context's formats for one test and restores them afterwards.
class FormatsGuard {
 public:
  FormatsGuard(int date, int time, int numeric) : saved_(TestContext().formats) {
    TestContext().formats = DisplayFormats{date, time, numeric};
  }
  ~FormatsGuard() { TestContext().formats = saved_; }
  FormatsGuard(const FormatsGuard&) = delete;
  FormatsGuard& operator=(const FormatsGuard&) = delete;

 private:
  DisplayFormats saved_;
};

// A clock that always reads the same local time, the test context's clock
// while it lives.
class FixedClock : public testing::FixedClock {
 public:
  explicit FixedClock(LocalTime t)
      : testing::FixedClock(t, 1700000000), previous_(&TestContext().clock()) {
    TestContext().SetClock(*this);
  }
  ~FixedClock() override { TestContext().SetClock(*previous_); }
  FixedClock(const FixedClock&) = delete;
  FixedClock& operator=(const FixedClock&) = delete;

 private:
  const Clock* previous_;
};

// Defines field `field` of the database's schema.
inline void DefineField(Database& db, int field, int type, int sizealloc = 40,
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

namespace corvane {
using test::TestContext;
using test::TestFormats;
}  // namespace corvane
