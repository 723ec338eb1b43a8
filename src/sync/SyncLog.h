// The per-user sync log: one dated line per message, appended to the user's
// "CorvaneSync.log", and a closing dated line of 83 hyphens after each
// session.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "storage/Clock.h"

namespace corvane {

inline constexpr std::string_view kSyncLogFileName = "CorvaneSync.log";
inline constexpr std::size_t kLogRuleLength = 83;

// "MM-DD-YYYY HH:MM: message\n" at the given local time.
std::string FormatLogLine(const LocalTime& time, std::string_view message);

// Where every logged message also goes (the system log). The default sink
// writes to syslog; tests and tools pass their own or none.
using SystemLogSink = std::function<void(std::string_view message)>;
SystemLogSink SyslogSink();

class SyncLog {
 public:
  // An empty path keeps no log file (before the user's folder is known).
  SyncLog(const Clock& clock, SystemLogSink systemLog);

  void SetPath(std::filesystem::path path) { path_ = std::move(path); }
  const std::filesystem::path& Path() const { return path_; }

  // Appends one dated line (when a file is set) and writes the system log.
  // False when the file could not be written.
  bool Log(std::string_view message);
  // The dated line of 83 hyphens that ends a session's part of the log
  // (not sent to the system log).
  bool Rule();

 private:
  bool Append(const std::string& text);

  const Clock& clock_;
  SystemLogSink systemLog_;
  std::filesystem::path path_;
};

// The log as text; empty when there is none.
std::string ReadSyncLog(const std::filesystem::path& path);

}  // namespace corvane
