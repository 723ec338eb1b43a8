// File helpers of the platform layer: a file is only ever replaced by a
// complete, flushed copy, so that a crash or a full disk leaves either the
// old or the new file, never a mix.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace corvane {

// A new, empty file beside `target` with a unique name starting with "."
// and the target's name, created exclusively (never an existing file).
// Empty path on failure, with `error` set. For a file whose final name is
// decided later; it is not removed on a signal (TempFileBeside is).
std::filesystem::path CreateTempFileBeside(const std::filesystem::path& target,
                                           std::string* error);

// Flushes `temp` to the disk, renames it over `target` (under the rules
// below) and flushes the folder. On failure `target` is untouched, `temp`
// removed and `error` set.
bool CommitTempFile(const std::filesystem::path& temp, const std::filesystem::path& target,
                    std::string* error);

// A temporary file beside `target`, filled by the caller through its path
// and then committed over the target, under the rules of every write of
// the program (storage/AtomicFile.h: links followed, only regular, writable
// files replaced, removed on SIGINT or SIGTERM, the folder flushed).
// Removed when the object goes uncommitted.
class TempFileBeside {
 public:
  explicit TempFileBeside(const std::filesystem::path& target);
  ~TempFileBeside();
  TempFileBeside(const TempFileBeside&) = delete;
  TempFileBeside& operator=(const TempFileBeside&) = delete;

  // Empty when the file could not be created (error() says why).
  std::filesystem::path path() const;
  const std::string& error() const { return error_; }
  // Flushes it, renames it over the target and flushes the folder. On
  // failure the target is untouched, the file removed and `error` set.
  bool Commit(std::string* error);

 private:
  struct Pending;
  std::unique_ptr<Pending> pending_;
  std::string error_;
};

// Writes the bytes to a temporary file beside `target` and commits it.
bool ReplaceFileContents(const std::filesystem::path& target, std::string_view bytes,
                         std::string* error);

// Reads a whole file of at most `maxBytes`. False when it cannot be read
// or is larger; `error` says why (and `missing` whether it does not exist).
bool ReadFileContents(const std::filesystem::path& path, std::uint64_t maxBytes, std::string& out,
                      std::string* error, bool* missing = nullptr);

}  // namespace corvane
