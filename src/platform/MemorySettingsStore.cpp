/*
 * Holds the settings in one mutex-guarded snapshot; Update edits a copy and keeps it only when the
 * change accepts it.
 */
#include "platform/MemorySettingsStore.h"

namespace corvane {

SettingsSnapshot MemorySettingsStore::Snapshot() const {
  std::lock_guard lock(mutex_);
  return values_;
}

Result MemorySettingsStore::Update(const std::function<bool(SettingsSnapshot&)>& change) {
  std::lock_guard lock(mutex_);
  SettingsSnapshot edited = values_;
  if (!change(edited)) return Result::Fail(kSettingsChangeDeclined, "");
  values_ = std::move(edited);
  return Result::Ok();
}

}  // namespace corvane
