// What the engine's operations read besides the database: the display
// formats, the delimited-text settings, the clock and the source of new
// identities. The caller owns one and hands it to the databases it opens:
// one per document, per sync session, per command. Nothing in the engine
// keeps settings of its own, so operations on databases with different
// contexts may run on different threads at once; one context (and the
// databases using it) is used by one thread at a time.
#pragma once

#include <cstdint>

#include "engine/DelimitedSettings.h"
#include "engine/Formats.h"
#include "storage/Clock.h"
#include "storage/Identity.h"

namespace corvane {

class EngineContext {
 public:
  // System clock, default formats and settings, randomly seeded identities.
  EngineContext() = default;
  explicit EngineContext(const Clock& clock) : identities(clock) {}
  EngineContext(const EngineContext&) = delete;
  EngineContext& operator=(const EngineContext&) = delete;

  const Clock& clock() const { return identities.clock(); }
  // The clock is the caller's and must outlive its use here.
  void SetClock(const Clock& clock) { identities.SetClock(clock); }

  DisplayFormats formats;
  DelimitedTextSettings delimited;
  IdentitySource identities;
  // How many filter tables the databases of this context have built: what
  // shows whether work that nobody looks at (a merge, a sync) skipped them.
  std::uint64_t filterTablesBuilt = 0;
};

}  // namespace corvane
