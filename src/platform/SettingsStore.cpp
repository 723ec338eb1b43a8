#include "platform/SettingsStore.h"

namespace corvane {

SettingsSnapshot SettingsStore::Snapshot() const {
  SettingsSnapshot::Values values;
  for (const auto& key : Keys()) {
    if (auto s = GetString(key)) values.emplace(key, std::move(*s));
    else if (auto a = GetArray(key)) values.emplace(key, std::move(*a));
    else if (auto d = GetDictionary(key)) values.emplace(key, std::move(*d));
  }
  return SettingsSnapshot(std::move(values));
}

bool SettingsStore::Update(const std::function<bool(SettingsSnapshot&)>& change) {
  const SettingsSnapshot before = Snapshot();
  SettingsSnapshot after = before;
  if (!change(after)) return false;
  bool ok = true;
  for (const auto& [key, value] : before.All())
    if (!after.Contains(key)) ok = Remove(key) && ok;
  for (const auto& [key, value] : after.All()) {
    auto old = before.All().find(key);
    if (old != before.All().end() && old->second == value) continue;
    if (const auto* s = std::get_if<std::string>(&value)) ok = SetString(key, *s) && ok;
    else if (const auto* a = std::get_if<SettingsArray>(&value)) ok = SetArray(key, *a) && ok;
    else ok = SetDictionary(key, std::get<SettingsDictionary>(value)) && ok;
  }
  return ok;
}

}  // namespace corvane
