// The user's settings file: one JSON object whose members are the store's
// keys, each a string, an array of strings or an object of strings, all
// UTF-8.
//
// Every operation reads the file afresh (nothing is cached, so a change made
// by another process is seen at once). Every change is a read-modify-write
// under an advisory lock (flock on "<file>.lock" beside it) that ends with
// an atomic replace (temporary file in the same folder, flush, fsync,
// rename), so the command-line tool and the desktop application running
// together never lose each other's writes.
//
// A file that cannot be read or is not such an object is moved aside as
// "<file>.damaged-YYYY-MM-DD-HHMMSS", reported once through the report
// function, and the store starts empty. Members of another form (numbers,
// nested objects, written by hand or by a later version) read as missing
// and are kept as they are when the file is rewritten.
#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>

#include "platform/Environment.h"
#include "platform/SettingsStore.h"
#include "platform/SystemLog.h"

namespace corvane {

class JsonSettingsStore : public SettingsStore {
 public:
  // Problems are reported to the system log.
  explicit JsonSettingsStore(std::filesystem::path file);
  JsonSettingsStore(std::filesystem::path file, LogFunction report);

  // $XDG_CONFIG_HOME/corvane/settings.json, or ~/.config/corvane/settings.json
  // when XDG_CONFIG_HOME is unset, empty or not absolute.
  static std::filesystem::path DefaultPath();
  static std::filesystem::path DefaultPath(const EnvironmentLookup& environment);

  const std::filesystem::path& File() const { return file_; }
  // Why the last change failed; empty after a change that was stored.
  std::string LastError() const;

  SettingsSnapshot Snapshot() const override;
  bool Update(const std::function<bool(SettingsSnapshot&)>& change) override;

 private:
  struct Loaded;
  // Reads the file under the lock already held. Damage is set aside only
  // when `exclusive` (the lock allows it); otherwise `damaged` is set.
  bool Load(Loaded& out, bool exclusive) const;
  void Report(const std::string& line) const;
  void SetLastError(const std::string& error) const;

  std::filesystem::path file_;
  std::filesystem::path lockFile_;
  LogFunction report_;
  mutable std::atomic<bool> reported_{false};
  mutable std::mutex errorMutex_;
  mutable std::string lastError_;
};

}  // namespace corvane
