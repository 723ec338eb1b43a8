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

// A temporary file beside `target`, filled by the caller through its path
// and then committed over the target, under the rules of every write of
// the program (base/AtomicFile.h: links followed, only regular, writable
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

// Why a file could not be read.
enum class ReadFailure {
  kNone,        // read
  kMissing,     // no such file
  kDenied,      // the user may not read it
  kNotRegular,  // a folder, FIFO, device or socket (never waited on)
  kTooLarge,    // larger than allowed
  kUnreadable,  // any other error of the file system
};

// Reads a whole regular file (or a link to one) of at most `maxBytes`;
// `error` says why it could not.
ReadFailure ReadRegularFile(const std::filesystem::path& path, std::uint64_t maxBytes, std::string& out,
                            std::string* error);

// Reads a whole file of at most `maxBytes`. False when it cannot be read
// or is larger; `error` says why (and `missing` whether it does not exist).
bool ReadFileContents(const std::filesystem::path& path, std::uint64_t maxBytes, std::string& out,
                      std::string* error, bool* missing = nullptr);

}  // namespace corvane
