// A settings store held in memory only: for tests, and for callers that must
// leave the user's settings file alone.
#pragma once

#include <mutex>

#include "platform/SettingsStore.h"

namespace corvane {

class MemorySettingsStore : public SettingsStore {
 public:
  using Value = SettingsValue;

  std::optional<std::string> GetString(std::string_view key) const override;
  std::optional<SettingsArray> GetArray(std::string_view key) const override;
  std::optional<SettingsDictionary> GetDictionary(std::string_view key) const override;
  bool Contains(std::string_view key) const override;
  bool SetString(std::string_view key, std::string_view value) override;
  bool SetArray(std::string_view key, const SettingsArray& value) override;
  bool SetDictionary(std::string_view key, const SettingsDictionary& value) override;
  bool Remove(std::string_view key) override;
  int RemoveWithPrefix(std::string_view prefix) override;
  bool RegisterDefaults(const std::map<std::string, std::string>& defaults) override;
  std::vector<std::string> Keys() const override;
  SettingsSnapshot Snapshot() const override;
  bool Update(const std::function<bool(SettingsSnapshot&)>& change) override;

 private:
  mutable std::mutex mutex_;
  SettingsSnapshot values_;
};

}  // namespace corvane
