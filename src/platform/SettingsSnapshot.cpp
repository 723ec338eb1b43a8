/*
 * Implements typed reads and writes over values_, an ordered map from key to SettingsValue whose
 * lookups take string_view keys.
 */
#include "platform/SettingsSnapshot.h"

namespace corvane {

template <typename T>
std::optional<T> SettingsSnapshot::Get(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  // A key holding another form reads as missing, just as an absent key does.
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  return std::nullopt;
}

std::optional<std::string> SettingsSnapshot::GetString(std::string_view key) const {
  return Get<std::string>(key);
}
std::optional<SettingsArray> SettingsSnapshot::GetArray(std::string_view key) const {
  return Get<SettingsArray>(key);
}
std::optional<SettingsDictionary> SettingsSnapshot::GetDictionary(std::string_view key) const {
  return Get<SettingsDictionary>(key);
}

void SettingsSnapshot::SetString(std::string_view key, std::string_view value) {
  values_.insert_or_assign(std::string(key), SettingsValue(std::string(value)));
}
void SettingsSnapshot::SetArray(std::string_view key, SettingsArray value) {
  values_.insert_or_assign(std::string(key), SettingsValue(std::move(value)));
}
void SettingsSnapshot::SetDictionary(std::string_view key, SettingsDictionary value) {
  values_.insert_or_assign(std::string(key), SettingsValue(std::move(value)));
}

void SettingsSnapshot::Remove(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

int SettingsSnapshot::RemoveWithPrefix(std::string_view prefix) {
  int removed = 0;
  // Keys sharing a prefix are contiguous in sorted order, starting at lower_bound(prefix). Worked:
  // keys a, a.x, a.y, b with prefix "a." start at a.x, remove two and stop at b.
  for (auto it = values_.lower_bound(prefix); it != values_.end() && it->first.starts_with(prefix);) {
    it = values_.erase(it);
    ++removed;
  }
  return removed;
}

void SettingsSnapshot::RegisterDefaults(const std::map<std::string, std::string>& defaults) {
  // try_emplace keeps any value already present, whatever its form, so defaults never overwrite.
  for (const auto& [key, value] : defaults) values_.try_emplace(key, SettingsValue(value));
}

std::vector<std::string> SettingsSnapshot::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(values_.size());
  // Keys come out in the map's sorted order.
  for (const auto& [key, value] : values_) keys.push_back(key);
  return keys;
}

}  // namespace corvane
