#include "platform/MemorySettingsStore.h"

namespace corvane {

template <typename T>
std::optional<T> MemorySettingsStore::Get(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  return std::nullopt;
}

std::optional<std::string> MemorySettingsStore::GetString(std::string_view key) const {
  return Get<std::string>(key);
}
std::optional<SettingsArray> MemorySettingsStore::GetArray(std::string_view key) const {
  return Get<SettingsArray>(key);
}
std::optional<SettingsDictionary> MemorySettingsStore::GetDictionary(std::string_view key) const {
  return Get<SettingsDictionary>(key);
}

bool MemorySettingsStore::Contains(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return values_.find(key) != values_.end();
}

bool MemorySettingsStore::SetString(std::string_view key, std::string_view value) {
  std::lock_guard lock(mutex_);
  values_.insert_or_assign(std::string(key), Value(std::string(value)));
  return true;
}
bool MemorySettingsStore::SetArray(std::string_view key, const SettingsArray& value) {
  std::lock_guard lock(mutex_);
  values_.insert_or_assign(std::string(key), Value(value));
  return true;
}
bool MemorySettingsStore::SetDictionary(std::string_view key, const SettingsDictionary& value) {
  std::lock_guard lock(mutex_);
  values_.insert_or_assign(std::string(key), Value(value));
  return true;
}

bool MemorySettingsStore::Remove(std::string_view key) {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
  return true;
}

int MemorySettingsStore::RemoveWithPrefix(std::string_view prefix) {
  std::lock_guard lock(mutex_);
  int removed = 0;
  for (auto it = values_.lower_bound(prefix); it != values_.end() && it->first.starts_with(prefix);) {
    it = values_.erase(it);
    ++removed;
  }
  return removed;
}

bool MemorySettingsStore::RegisterDefaults(const std::map<std::string, std::string>& defaults) {
  std::lock_guard lock(mutex_);
  for (const auto& [key, value] : defaults) values_.try_emplace(key, Value(value));
  return true;
}

std::vector<std::string> MemorySettingsStore::Keys() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> keys;
  keys.reserve(values_.size());
  for (const auto& [key, value] : values_) keys.push_back(key);
  return keys;
}

}  // namespace corvane
