// Test doubles for writes that fail as a full disk does, and for the id of
// a process that has ended: shared by the suites that check what a failed
// or interrupted write leaves behind.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "base/AtomicFile.h"

namespace corvane::testing {

// A disk that fills up after `room` bytes: a write stops short and says
// why, as the system's does. Each object is one disk; every write through
// it after the room is used fails at once.
class FullDisk : public WriteDevice {
 public:
  explicit FullDisk(std::size_t room) : room_(room) {}
  std::size_t Write(std::FILE* file, const std::uint8_t* bytes, std::size_t n) const override {
    const std::size_t take = std::min(n, room_ - used_);
    const std::size_t written = take == 0 ? 0 : std::fwrite(bytes, 1, take, file);
    used_ += written;
    if (written < n) errno = ENOSPC;
    return written;
  }

 private:
  std::size_t room_;
  mutable std::size_t used_ = 0;
};

// The id of a process that has ended (and was reaped).
inline pid_t EndedProcessId() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

}  // namespace corvane::testing
