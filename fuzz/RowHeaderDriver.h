// One fuzz input as the text of a record identity and of record
// information. Text that is accepted gives a header whose own text is
// accepted again and gives the same header.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "FuzzCheck.h"
#include "FuzzSetup.h"
#include "storage/Identity.h"

namespace corvane::fuzz {

inline bool SameHeader(const RecordHeader& a, const RecordHeader& b) {
  return a.user == b.user && a.created == b.created && a.flags == b.flags &&
         a.unique == b.unique && a.modified == b.modified && a.alarmtime == b.alarmtime &&
         a.checksum == b.checksum && a.extra == b.extra;
}

inline void RunRowHeader(std::span<const std::uint8_t> data) {
  StartInput();
  const std::string text(reinterpret_cast<const char*>(data.data()), data.size());
  for (const bool idPart : {true, false}) {
    RecordHeader header;
    if (TextToRowHeader(text, header, idPart) != 1) continue;
    const std::string written = RowHeaderToText(header, idPart);
    RecordHeader again = header;
    CORVANE_FUZZ_CHECK(TextToRowHeader(written, again, idPart) == 1,
                       "the text of a header is refused: " + written);
    CORVANE_FUZZ_CHECK(SameHeader(header, again), "a header changed through its text: " + written);
  }
}

}  // namespace corvane::fuzz
