// Helpers shared by the engine tests: a fixed clock and small builders. Each
// test owns the engine context its databases work in.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "FixedClock.h"
#include "engine/Database.h"
#include "engine/EngineContext.h"
#include "engine/Formats.h"
#include "storage/Clock.h"
#include "storage/CorvanePDB.h"
#include "storage/Identity.h"

namespace corvane::test {

// What the engine tests' fixed clocks answer for the Unix time: the engine
// stamps records with the local time, which each test chooses.
inline constexpr std::int64_t kTestUnixTime = 1700000000;

// A clock standing at local time `t`, for a test to hand to the context it
// owns (EngineContext context{clock}); clock.Set(later, kTestUnixTime) moves
// it on.
inline testing::FixedClock ClockAt(const LocalTime& t) { return testing::FixedClock(t, kTestUnixTime); }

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
