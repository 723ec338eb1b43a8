#include "platform/MemorySettingsStore.h"

namespace corvane {

std::optional<std::string> MemorySettingsStore::GetString(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return values_.GetString(key);
}
std::optional<SettingsArray> MemorySettingsStore::GetArray(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return values_.GetArray(key);
}
std::optional<SettingsDictionary> MemorySettingsStore::GetDictionary(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return values_.GetDictionary(key);
}

bool MemorySettingsStore::Contains(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return values_.Contains(key);
}

bool MemorySettingsStore::SetString(std::string_view key, std::string_view value) {
  std::lock_guard lock(mutex_);
  values_.SetString(key, value);
  return true;
}
bool MemorySettingsStore::SetArray(std::string_view key, const SettingsArray& value) {
  std::lock_guard lock(mutex_);
  values_.SetArray(key, value);
  return true;
}
bool MemorySettingsStore::SetDictionary(std::string_view key, const SettingsDictionary& value) {
  std::lock_guard lock(mutex_);
  values_.SetDictionary(key, value);
  return true;
}

bool MemorySettingsStore::Remove(std::string_view key) {
  std::lock_guard lock(mutex_);
  values_.Remove(key);
  return true;
}

int MemorySettingsStore::RemoveWithPrefix(std::string_view prefix) {
  std::lock_guard lock(mutex_);
  return values_.RemoveWithPrefix(prefix);
}

bool MemorySettingsStore::RegisterDefaults(const std::map<std::string, std::string>& defaults) {
  std::lock_guard lock(mutex_);
  values_.RegisterDefaults(defaults);
  return true;
}

std::vector<std::string> MemorySettingsStore::Keys() const {
  std::lock_guard lock(mutex_);
  return values_.Keys();
}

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
