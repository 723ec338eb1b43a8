// Temporary files that a save writes before renaming them over their
// target: their names, their removal when SIGINT or SIGTERM ends the
// process part way, and the removal of those that a killed run left behind.
//
// The one piece of process-wide state here is the table of temporary files
// being written, which the signal handler must be able to reach: a fixed
// array of slots, each claimed and released with lock-free atomics by the
// TempFileRegistration that owns it. The handler only reads armed slots and
// calls unlink(), signal() and raise(), all safe in a handler. It is
// installed when a file is registered, and only where the process left the
// signal at its default action (an application that handles SIGINT or
// SIGTERM itself, or a run that ignores them, keeps its own choice).
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>

namespace corvane {

// A temporary file registered for removal should the process be ended by
// SIGINT or SIGTERM before it is renamed or removed. Registration can fail
// (too many files at once, or a very long path): the file still works, it
// is only not removed on such a signal.
class TempFileRegistration {
 public:
  TempFileRegistration() = default;
  explicit TempFileRegistration(const std::string& path);
  ~TempFileRegistration() { Release(); }
  TempFileRegistration(TempFileRegistration&& other) noexcept : slot_(other.slot_) { other.slot_ = -1; }
  TempFileRegistration& operator=(TempFileRegistration&& other) noexcept;
  TempFileRegistration(const TempFileRegistration&) = delete;
  TempFileRegistration& operator=(const TempFileRegistration&) = delete;

  // The file was renamed or removed: a signal no longer touches it.
  void Release();

 private:
  int slot_ = -1;
};

// Blocks SIGINT and SIGTERM in the calling thread for its lifetime, so that
// a rename and the release of its registration happen as one step.
class TermSignalsBlocked {
 public:
  TermSignalsBlocked();
  ~TermSignalsBlocked();
  TermSignalsBlocked(const TermSignalsBlocked&) = delete;
  TermSignalsBlocked& operator=(const TermSignalsBlocked&) = delete;

 private:
  bool blocked_ = false;
  sigset_t saved_{};
};

// The start of the name of every temporary file written for `target`:
// hidden, in the target's folder: ".NAME.corvane-".
std::string TempFilePrefix(const std::string& target);

// Creates, exclusively and with `mode`, a new temporary file for `target`
// named by TempFilePrefix, this process's id and six random characters, and
// registers it. Its descriptor, or -1 with errno set.
int CreateTempFileFor(const std::string& target, mode_t mode, std::string& temp,
                      TempFileRegistration& registration);

// Removes the temporary files of `target` that a process no longer running
// left behind (named by TempFilePrefix with that process's id). Files of a
// running process, and anything else in the folder, are left alone.
// Returns how many were removed.
int RemoveStaleTempFiles(const std::string& target);

// The process id in a temporary file's name (".NAME.corvane-PID-XXXXXX",
// six letters or digits at the end); 0 when the name is not one.
long TempFileOwner(const std::string& fileName);

// Removes from `folder` every temporary file, whatever its target, that a
// process no longer running left behind: only names of exactly that form,
// only regular files, never this process's. Nothing is followed: a folder
// that is a symbolic link is not swept, and a link is never removed or
// followed. Returns how many were removed.
int RemoveStaleTempFilesIn(const std::string& folder);

}  // namespace corvane
