#include "platform/MemorySettingsStore.h"

namespace corvane {

SettingsSnapshot MemorySettingsStore::Snapshot() const {
  std::lock_guard lock(mutex_);
  return values_;
}

bool MemorySettingsStore::Update(const std::function<bool(SettingsSnapshot&)>& change) {
  std::lock_guard lock(mutex_);
  SettingsSnapshot edited = values_;
  if (!change(edited)) return false;
  values_ = std::move(edited);
  return true;
}

}  // namespace corvane
