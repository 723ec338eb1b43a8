#include "sync/SessionLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <thread>

namespace corvane {
namespace {

// A holder's record is three short lines; anything longer is not one.
constexpr std::size_t kMaxHolderBytes = 4096;
constexpr std::size_t kMaxWhatBytes = 300;

// One line of the record: control characters become spaces.
std::string OneLine(std::string_view text, std::size_t limit) {
  std::string out(text.substr(0, limit));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return out;
}

std::string ReadHolderText(int fd) {
  char buffer[kMaxHolderBytes];
  ssize_t n;
  do n = ::pread(fd, buffer, sizeof buffer, 0);
  while (n < 0 && errno == EINTR);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

bool WriteHolderText(int fd, const std::string& text) {
  if (::ftruncate(fd, 0) != 0) return false;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string FormatSessionHolder(const SessionHolder& holder) {
  return "pid=" + std::to_string(holder.pid) + "\nstarted=" + OneLine(holder.started, 64) +
         "\nwhat=" + OneLine(holder.what, kMaxWhatBytes) + "\n";
}

bool ParseSessionHolder(std::string_view text, SessionHolder& out) {
  SessionHolder holder;
  bool havePid = false, haveWhat = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return false;  // a record being written
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    const std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "pid") {
      const auto [rest, ec] = std::from_chars(value.data(), value.data() + value.size(), holder.pid);
      havePid = ec == std::errc() && rest == value.data() + value.size() && holder.pid > 0;
    } else if (key == "started") {
      holder.started = OneLine(value, 64);
    } else if (key == "what") {
      holder.what = OneLine(value, kMaxWhatBytes);
      haveWhat = true;
    }
  }
  if (!havePid || !haveWhat) return false;
  out = std::move(holder);
  return true;
}

std::string DescribeRunningSession(const std::string& user, const SessionHolder* holder) {
  std::string text = "Another sync session of " + user + " is running";
  if (holder) {
    text += ": " + (holder->what.empty() ? std::string("a session") : holder->what) + " (process " +
            std::to_string(holder->pid);
    if (!holder->started.empty()) text += ", started " + holder->started;
    text += ")";
  }
  return text + ". This session did not start; sync again when that one has finished.";
}

SessionLock::SessionLock(const std::filesystem::path& userFolder, const std::string& user,
                         const SessionHolder& me) {
  const std::filesystem::path path = userFolder / kSessionLockFileName;
  // Never through a link, and never waiting on something that is not a file.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) {
    refusal_ = "Error: cannot open the session lock " + path.string() + ": " + std::strerror(errno);
    return;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    refusal_ = "Error: the session lock " + path.string() + " is not a regular file";
    return;
  }
  int result;
  do result = ::flock(fd, LOCK_EX | LOCK_NB);
  while (result != 0 && errno == EINTR);
  if (result != 0) {
    const int why = errno;
    if (why == EWOULDBLOCK) {
      busy_ = true;
      // The holder writes its record just after taking the lock: give it a
      // moment before naming it without one.
      SessionHolder holder;
      bool known = false;
      for (int attempt = 0; attempt < 10 && !known; ++attempt) {
        known = ParseSessionHolder(ReadHolderText(fd), holder);
        if (!known) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      refusal_ = DescribeRunningSession(user, known ? &holder : nullptr);
    } else {
      refusal_ = "Error: cannot lock " + path.string() + ": " + std::strerror(why);
    }
    ::close(fd);
    return;
  }
  // Written in place, not replaced: the lock belongs to this file, and a
  // file renamed over it would be a second, unlocked one. A record that
  // cannot be written only makes a refused session's message plainer.
  WriteHolderText(fd, FormatSessionHolder(me));
  fd_ = fd;
}

SessionLock::~SessionLock() { Release(); }

SessionLock::SessionLock(SessionLock&& other) noexcept
    : fd_(other.fd_), busy_(other.busy_), refusal_(std::move(other.refusal_)) {
  other.fd_ = -1;
}

SessionLock& SessionLock::operator=(SessionLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = other.fd_;
    busy_ = other.busy_;
    refusal_ = std::move(other.refusal_);
    other.fd_ = -1;
  }
  return *this;
}

void SessionLock::Release() {
  if (fd_ < 0) return;
  // The record goes first, while the lock is still held; closing the
  // descriptor then releases the lock.
  if (::ftruncate(fd_, 0) != 0) {
    // Harmless: the next holder rewrites it.
  }
  ::close(fd_);
  fd_ = -1;
}

}  // namespace corvane
