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
// A file that is damaged (not JSON, not such an object, too large to be a
// settings file, or failing to read) is moved aside as
// "<file>.damaged-YYYY-MM-DD-HHMMSS", reported once through the report
// function naming where it went, and the store starts empty. A file that is
// not a regular file (a FIFO is never waited on) or that the user may not
// read is not damage: it is left where it is, reported once, read as empty
// and never written (Refusal() says why). Members of another form (numbers,
// nested objects, written by hand or by a later version) read as missing
// and are kept as they are when the file is rewritten.
#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>

#include "platform/Environment.h"
#include "platform/SafeFile.h"
#include "platform/SettingsStore.h"
#include "platform/SystemLog.h"

namespace corvane {

class JsonSettingsStore : public SettingsStore {
 public:
  // Problems are reported to the system log.
  explicit JsonSettingsStore(std::filesystem::path file);
  JsonSettingsStore(std::filesystem::path file, LogFunction report);
  // Reads the file through `reader` (tests give one that fails on purpose).
  using FileReader = std::function<ReadFailure(const std::filesystem::path& file, std::uint64_t maxBytes,
                                               std::string& out, std::string* error)>;
  JsonSettingsStore(std::filesystem::path file, LogFunction report, FileReader reader);

  // $XDG_CONFIG_HOME/corvane/settings.json, or ~/.config/corvane/settings.json
  // when XDG_CONFIG_HOME is unset, empty or not absolute.
  static std::filesystem::path DefaultPath();
  static std::filesystem::path DefaultPath(const EnvironmentLookup& environment);

  const std::filesystem::path& File() const { return file_; }
  // Why the file was left alone and not used at the last read (it is not a
  // regular file, or the user may not read it); empty when it was usable.
  std::string Refusal() const;
  // Reads the file once: a damaged one is moved aside and a refused one
  // reported, each through the report function. False when refused.
  bool Check() const;

  SettingsSnapshot Snapshot() const override;
  Result Update(const std::function<bool(SettingsSnapshot&)>& change) override;

 private:
  struct Loaded;
  // Reads the file under the lock already held. Damage is set aside only
  // when `exclusive` (the lock allows it); otherwise `damaged` is set.
  bool Load(Loaded& out, bool exclusive) const;
  void Report(const std::string& line) const;
  void SetRefusal(const std::string& refusal) const;

  std::filesystem::path file_;
  std::filesystem::path lockFile_;
  LogFunction report_;
  FileReader reader_;
  mutable std::atomic<bool> reported_{false};
  mutable std::mutex refusalMutex_;
  mutable std::string refusal_;
};

}  // namespace corvane
