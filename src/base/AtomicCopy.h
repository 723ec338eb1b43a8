// Whole-file copies under the rules of every write (base/AtomicFile.h):
// the bytes go to a temporary file beside the target, which takes the
// target's name only once complete and flushed. A full disk, a failed read
// or an abandoned copy leaves the target as it was and no temporary file.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "base/AtomicFile.h"

namespace corvane {

struct CopyOptions {
  // A link where the copy is written: followed (the user's own files) or
  // refused (a device's volume, backups).
  LinkRule targetLinks = LinkRule::Follow;
  // A link where the copy is read from: followed, or refused (a file on a
  // device's volume is never read through a link).
  LinkRule sourceLinks = LinkRule::Follow;
  // An existing target (a link included, under LinkRule::Refuse) makes the
  // copy fail with CopyStatus::TargetExists, also one that appears while
  // the bytes are copied.
  bool keepExisting = false;
  // The write of the bytes; tests give one that fails part way.
  const WriteDevice* device = nullptr;
  // Bytes copied so far and the size of the whole file.
  std::function<void(std::uint64_t done, std::uint64_t total)> progress;
  // Checked between blocks; another thread may set it.
  const std::atomic<bool>* abandon = nullptr;
};

enum class CopyStatus { Copied, TargetExists, Failed };

// Copies `from` to `to`. On anything but Copied the target is untouched and
// `error` says why, naming the system's reason ("No space left on device").
CopyStatus CopyFileAtomically(const std::string& from, const std::string& to, const CopyOptions& options,
                              std::string* error);

}  // namespace corvane
