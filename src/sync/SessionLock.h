// One sync session per user at a time, across every process of the user:
// the command-line tool and any number of desktop application instances.
//
// The lock is an advisory lock (flock) on a file in the user's folder, the
// folder whose files a session backs up, merges and archives. The holder
// writes into that file who it is (process, start time, what runs), so that
// a session refused can name the one running. The lock goes with the
// descriptor: a holder that dies, however it dies, never blocks the next
// session, whatever its file still says.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace corvane {

inline constexpr std::string_view kSessionLockFileName = ".CorvaneSync.lock";

// Who holds a session lock.
struct SessionHolder {
  long pid = 0;
  std::string started;  // local date and time, "YYYY-MM-DD HH:MM:SS"
  std::string what;     // the command line or the application
};

// The lock file's text for a holder, and back; `Parse` answers false for
// text that is not such a record (a lock being written, or damaged).
std::string FormatSessionHolder(const SessionHolder& holder);
bool ParseSessionHolder(std::string_view text, SessionHolder& out);

// "the sync session of <user> started <started> by <what> (process <pid>)",
// or a plainer sentence when nothing is known of the holder.
std::string DescribeRunningSession(const std::string& user, const SessionHolder* holder);

class SessionLock {
 public:
  SessionLock() = default;
  // Takes the lock of the user's folder at once, or not at all: when
  // another session holds it, Held() is false and Refusal() names it.
  SessionLock(const std::filesystem::path& userFolder, const std::string& user,
              const SessionHolder& me);
  ~SessionLock();
  SessionLock(SessionLock&& other) noexcept;
  SessionLock& operator=(SessionLock&& other) noexcept;
  SessionLock(const SessionLock&) = delete;
  SessionLock& operator=(const SessionLock&) = delete;

  bool Held() const { return fd_ >= 0; }
  // Why the lock was not taken (another session runs, or the file cannot
  // be used); empty when held.
  const std::string& Refusal() const { return refusal_; }
  // True when the refusal is another session (not a file error).
  bool Busy() const { return busy_; }

  void Release();

 private:
  int fd_ = -1;
  bool busy_ = false;
  std::string refusal_;
};

}  // namespace corvane
