/*
 * Implements the single-key calls of SettingsStore on top of its two virtual calls, Snapshot and
 * Update. Each read takes a whole Snapshot and asks it for one key. Each write wraps one snapshot
 * edit in a lambda that always answers true, so the edit is stored as one whole change. Each write
 * reports Update's outcome as a bool.
 */
#include "platform/SettingsStore.h"

namespace corvane {

std::optional<std::string> SettingsStore::GetString(std::string_view key) const {
  return Snapshot().GetString(key);
}
std::optional<SettingsArray> SettingsStore::GetArray(std::string_view key) const {
  return Snapshot().GetArray(key);
}
std::optional<SettingsDictionary> SettingsStore::GetDictionary(std::string_view key) const {
  return Snapshot().GetDictionary(key);
}
bool SettingsStore::Contains(std::string_view key) const { return Snapshot().Contains(key); }
std::vector<std::string> SettingsStore::Keys() const { return Snapshot().Keys(); }

bool SettingsStore::SetString(std::string_view key, std::string_view value) {
  return Update([&](SettingsSnapshot& s) {
    s.SetString(key, value);
    return true;
  }).ok();
}
bool SettingsStore::SetArray(std::string_view key, const SettingsArray& value) {
  return Update([&](SettingsSnapshot& s) {
    s.SetArray(key, value);
    return true;
  }).ok();
}
bool SettingsStore::SetDictionary(std::string_view key, const SettingsDictionary& value) {
  return Update([&](SettingsSnapshot& s) {
    s.SetDictionary(key, value);
    return true;
  }).ok();
}
bool SettingsStore::Remove(std::string_view key) {
  return Update([&](SettingsSnapshot& s) {
    s.Remove(key);
    return true;
  }).ok();
}
// The count is set inside the change and returned only when Update succeeds. When the change is
// not stored the call answers 0, even if the lambda counted keys.
int SettingsStore::RemoveWithPrefix(std::string_view prefix) {
  int removed = 0;
  if (!Update([&](SettingsSnapshot& s) {
        removed = s.RemoveWithPrefix(prefix);
        return true;
      }))
    return 0;
  return removed;
}
bool SettingsStore::RegisterDefaults(const std::map<std::string, std::string>& defaults) {
  return Update([&](SettingsSnapshot& s) {
    s.RegisterDefaults(defaults);
    return true;
  }).ok();
}

}  // namespace corvane
