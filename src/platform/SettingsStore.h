// The per-user defaults store: string keys mapping to strings, arrays of
// strings and dictionaries of strings. Numbers are kept as their decimal
// text. Text is UTF-8 in the store; callers that hand text to the engine
// convert it to Windows-1252 themselves (engine/Cp1252.h, and
// sync/SyncSettings.h for names).
//
// Implementations: JsonSettingsStore (the user's settings file, shared safely
// between processes) and MemorySettingsStore (tests, and callers that must
// not touch the user's file).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SettingsSnapshot.h"
#include "base/Result.h"

namespace corvane {

// Codes of a change that was not stored.
inline constexpr int kSettingsNotStored = 6001;       // the store could not be written; the message says why
inline constexpr int kSettingsChangeDeclined = 6002;  // the change itself answered false

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  // Every value at one moment.
  virtual SettingsSnapshot Snapshot() const = 0;

  // A change of several keys made as one: `change` edits the current
  // values and answers true to store them (false leaves the store as it
  // was). Both stores run it atomically, so that a change read and made by
  // another process at the same time is neither lost nor mixed in
  // half-way. Fails when the change was not stored: kSettingsChangeDeclined
  // (no message) when `change` answered false, kSettingsNotStored with the
  // reason when the store could not be written.
  virtual Result Update(const std::function<bool(SettingsSnapshot&)>& change) = 0;

  // Single keys, each read or changed through the two calls above.
  // A key that holds a value of another kind reads as missing.
  std::optional<std::string> GetString(std::string_view key) const;
  std::optional<SettingsArray> GetArray(std::string_view key) const;
  std::optional<SettingsDictionary> GetDictionary(std::string_view key) const;
  bool Contains(std::string_view key) const;

  // Each call is one whole change: it is stored (and, for a file store,
  // on disk) when the call returns true. Update answers why one was not.
  bool SetString(std::string_view key, std::string_view value);
  bool SetArray(std::string_view key, const SettingsArray& value);
  bool SetDictionary(std::string_view key, const SettingsDictionary& value);
  bool Remove(std::string_view key);
  // Removes every key that starts with `prefix`; answers how many went.
  int RemoveWithPrefix(std::string_view prefix);

  // Stores each default whose key holds no value yet, in one change.
  bool RegisterDefaults(const std::map<std::string, std::string>& defaults);

  // Every key, in byte order.
  std::vector<std::string> Keys() const;

  // Convenience: the string, or `fallback` when missing.
  std::string StringOr(std::string_view key, std::string_view fallback) const {
    auto v = GetString(key);
    return v ? *v : std::string(fallback);
  }
};

}  // namespace corvane
