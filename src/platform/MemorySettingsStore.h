// A settings store held in memory only: for tests, and for callers that must
// leave the user's settings file alone.
#pragma once

#include <mutex>
#include <variant>

#include "platform/SettingsStore.h"

namespace corvane {

class MemorySettingsStore : public SettingsStore {
 public:
  using Value = std::variant<std::string, SettingsArray, SettingsDictionary>;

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

 private:
  template <typename T>
  std::optional<T> Get(std::string_view key) const;

  mutable std::mutex mutex_;
  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace corvane
