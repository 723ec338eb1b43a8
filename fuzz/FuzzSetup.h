// The state every fuzz input starts from, so that a run can be repeated: a
// fixed clock, a fixed identity seed, the default display formats and the
// default delimited-text settings.
#pragma once

#include <cstdint>

#include "engine/EngineContext.h"
#include "engine/Formats.h"
#include "storage/Clock.h"
#include "storage/Identity.h"

namespace corvane::fuzz {

class FixedFuzzClock : public Clock {
 public:
  std::int64_t UnixNow() const override { return 1700000000; }  // 2023-11-14 22:13:20 UTC
  LocalTime LocalNow() const override {
    LocalTime t;
    t.year = 2023;
    t.month = 11;
    t.day = 14;
    t.hour = 22;
    t.minute = 13;
    t.second = 20;
    return t;
  }
};

// The engine context every input works in.
inline EngineContext& FuzzContext() {
  static const FixedFuzzClock clock;
  static EngineContext context(clock);
  return context;
}

inline void StartInput() {
  EngineContext& context = FuzzContext();
  context.identities.Seed(1);
  SetDefaultGlobalFormats(context.formats);
  context.delimited = DelimitedTextSettings{};
}

// Nothing is left to put back: every input starts from StartInput.
inline void EndInput() {}

// Chooses the display formats from one byte: date format 0-12, time format
// 0-4 and the decimal point or comma.
inline void ChooseFormats(std::uint8_t choice) {
  DisplayFormats& f = FuzzContext().formats;
  f.dateformat = choice % 13;
  f.timeformat = (choice / 13) % 5;
  f.numericformat = (choice / 65) % 2;
}

}  // namespace corvane::fuzz
