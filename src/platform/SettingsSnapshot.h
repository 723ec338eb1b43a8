// The whole content of a settings store held as plain values: what a change
// made with SettingsStore::Update sees and edits in one piece.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace corvane {

using SettingsArray = std::vector<std::string>;
using SettingsDictionary = std::map<std::string, std::string>;
using SettingsValue = std::variant<std::string, SettingsArray, SettingsDictionary>;

class SettingsSnapshot {
 public:
  using Values = std::map<std::string, SettingsValue, std::less<>>;

  SettingsSnapshot() = default;
  explicit SettingsSnapshot(Values values) : values_(std::move(values)) {}

  // A key that holds a value of another kind reads as missing.
  std::optional<std::string> GetString(std::string_view key) const;
  std::optional<SettingsArray> GetArray(std::string_view key) const;
  std::optional<SettingsDictionary> GetDictionary(std::string_view key) const;
  bool Contains(std::string_view key) const { return values_.find(key) != values_.end(); }
  std::string StringOr(std::string_view key, std::string_view fallback) const {
    auto v = GetString(key);
    return v ? *v : std::string(fallback);
  }

  void SetString(std::string_view key, std::string_view value);
  void SetArray(std::string_view key, SettingsArray value);
  void SetDictionary(std::string_view key, SettingsDictionary value);
  void Remove(std::string_view key);
  int RemoveWithPrefix(std::string_view prefix);
  // Stores each default whose key holds no value yet.
  void RegisterDefaults(const std::map<std::string, std::string>& defaults);

  std::vector<std::string> Keys() const;
  const Values& All() const { return values_; }
  bool operator==(const SettingsSnapshot&) const = default;

 private:
  template <typename T>
  std::optional<T> Get(std::string_view key) const;

  Values values_;
};

}  // namespace corvane
