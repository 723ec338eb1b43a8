// A settings store held in memory only: for tests, and for callers that must
// leave the user's settings file alone.
#pragma once

#include <mutex>

#include "platform/SettingsStore.h"

namespace corvane {

class MemorySettingsStore : public SettingsStore {
 public:
  using Value = SettingsValue;

  SettingsSnapshot Snapshot() const override;
  Result Update(const std::function<bool(SettingsSnapshot&)>& change) override;

 private:
  mutable std::mutex mutex_;
  SettingsSnapshot values_;
};

}  // namespace corvane
