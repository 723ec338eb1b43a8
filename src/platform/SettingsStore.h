// The per-user defaults store: string keys mapping to strings, arrays of
// strings and dictionaries of strings. Numbers are kept as their decimal
// text. Text is UTF-8 in the store; callers that hand text to the engine
// convert it to Windows-1252 themselves (engine/Cp1252.h).
//
// Implementations: JsonSettingsStore (the user's settings file, shared safely
// between processes) and MemorySettingsStore (tests, and callers that must
// not touch the user's file).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

using SettingsArray = std::vector<std::string>;
using SettingsDictionary = std::map<std::string, std::string>;

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  // A key that holds a value of another kind reads as missing.
  virtual std::optional<std::string> GetString(std::string_view key) const = 0;
  virtual std::optional<SettingsArray> GetArray(std::string_view key) const = 0;
  virtual std::optional<SettingsDictionary> GetDictionary(std::string_view key) const = 0;
  virtual bool Contains(std::string_view key) const = 0;

  // Each call is one whole change: it is stored (and, for a file store,
  // on disk) when the call returns true.
  virtual bool SetString(std::string_view key, std::string_view value) = 0;
  virtual bool SetArray(std::string_view key, const SettingsArray& value) = 0;
  virtual bool SetDictionary(std::string_view key, const SettingsDictionary& value) = 0;
  virtual bool Remove(std::string_view key) = 0;
  // Removes every key that starts with `prefix`; answers how many went.
  virtual int RemoveWithPrefix(std::string_view prefix) = 0;

  // Stores each default whose key holds no value yet, in one change.
  virtual bool RegisterDefaults(const std::map<std::string, std::string>& defaults) = 0;

  // Every key, in byte order.
  virtual std::vector<std::string> Keys() const = 0;

  // Convenience: the string, or `fallback` when missing.
  std::string StringOr(std::string_view key, std::string_view fallback) const {
    auto v = GetString(key);
    return v ? *v : std::string(fallback);
  }
};

}  // namespace corvane
