#include "sync/SyncLog.h"

#include <fcntl.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace corvane {

std::string FormatLogLine(const LocalTime& t, std::string_view message) {
  char stamp[48];
  std::snprintf(stamp, sizeof stamp, "%02d-%02d-%04d %02d:%02d: ", t.month % 100, t.day % 100,
                t.year % 100000, t.hour % 100, t.minute % 100);
  std::string line = stamp;
  line += message;
  line += '\n';
  return line;
}

SystemLogSink SyslogSink() {
  return [](std::string_view message) {
    ::syslog(LOG_USER | LOG_INFO, "%.*s", static_cast<int>(message.size()), message.data());
  };
}

SyncLog::SyncLog(const Clock& clock, SystemLogSink systemLog)
    : clock_(clock), systemLog_(std::move(systemLog)) {}

bool SyncLog::Log(std::string_view message) {
  if (systemLog_) systemLog_(message);
  return Append(FormatLogLine(clock_.LocalNow(), message));
}

// Dated like every other line, so that each line of the log says when.
bool SyncLog::Rule() { return Append(FormatLogLine(clock_.LocalNow(), std::string(kLogRuleLength, '-'))); }

// A log grows line by line: each line is one write to a file opened for
// appending, so a line is either whole in the file or absent, and a second
// writer's lines never land inside it.
bool SyncLog::Append(const std::string& text) {
  if (path_.empty()) return true;
  const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = true;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  return ::close(fd) == 0 && ok;
}

std::string ReadSyncLog(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace corvane
