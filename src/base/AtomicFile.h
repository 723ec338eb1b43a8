// Whole-file writes that never leave a half-written file behind: the bytes go
// to a temporary file in the same folder, which replaces the target only once
// every byte was written and flushed; then the folder is flushed too, so the
// rename itself survives a power cut.
//
// Every writer of the program goes through here (database, forms and text
// files; the platform layer's file helpers too), so that all share the same
// rules about what may be replaced:
// - a symbolic link is followed, and the file it names is replaced in its
//   own folder (the link stays a link); a write into a folder of outside
//   input (a device's volume) asks instead that a link be refused
//   (LinkRule::Refuse), so that nothing there is written through one;
// - an existing target that is not a regular file (a device, a named pipe, a
//   folder) is never replaced;
// - a file the user may not write is not replaced, even where its folder
//   would allow the rename;
// - the temporary file is removed should SIGINT or SIGTERM end the process
//   while it is written (base/TempFiles.h), and those that an earlier,
//   killed run left behind are removed at the next save of the same file.
// A save replaces the file: other hard links to it keep the old content.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "base/TempFiles.h"

namespace corvane {

// The low-level write; tests substitute one that fails part way.
class WriteDevice {
 public:
  virtual ~WriteDevice() = default;
  virtual std::size_t Write(std::FILE* file, const std::uint8_t* bytes, std::size_t n) const;
  static const WriteDevice& Default();
};

// What a write does with a symbolic link where its file is to be written.
enum class LinkRule {
  Follow,  // the user's own files: the file the link names is replaced
  Refuse,  // outside input: nothing is written through a link
};

// Where a write of `path` really goes (symbolic links followed), whether
// that file exists, and its permission bits. False, with `error` saying
// why, when it may not be replaced (see above).
struct WriteTarget {
  std::string path;
  bool exists = false;
  mode_t mode = 0666;
};
// With LinkRule::Refuse a link at `path` is an error, and `path` itself is
// the target.
bool ResolveWriteTarget(const std::string& path, WriteTarget& target, std::string* error,
                        LinkRule links = LinkRule::Follow);

// Whether two paths name one existing file (symbolic and hard links
// included).
bool IsSameFile(const std::string& a, const std::string& b);

// Flushes the folder holding `path` (after a rename into it). Failures are
// ignored: some file systems cannot flush a folder.
void SyncFolderOf(const std::string& path);

// A temporary file for a resolved target, open for writing, removed when
// the object goes without Commit() having succeeded.
class PendingFile {
 public:
  // Removes the target's stale temporary files and creates a new one with
  // the target's permissions (or rw-rw-rw- narrowed by the umask for a new
  // file). Check ok().
  explicit PendingFile(const WriteTarget& target);
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  bool ok() const { return fd_ >= 0 || committed_; }
  const std::string& error() const { return error_; }
  int fd() const { return fd_; }
  const std::string& path() const { return temp_; }

  // Closes the descriptor (the bytes were written through it or through
  // the path), flushes the file, renames it over the target with SIGINT and
  // SIGTERM held back, and flushes the folder. On failure the target is
  // untouched and the temporary file removed.
  bool Commit(std::string* error);
  // As Commit, but the file takes the target's name only while no file has
  // it: a file that exists by then (made meanwhile by someone else too)
  // stays as it is, and the commit fails.
  bool CommitAsNew(std::string* error);

 private:
  // Closes the descriptor and flushes the file; false (error set, the
  // target untouched) when that fails.
  bool Flush(std::string* error);

  std::string target_;
  std::string temp_;
  TempFileRegistration registration_;
  int fd_ = -1;
  bool committed_ = false;
  std::string error_;
};

// True on success; on failure the target is untouched and `error` says why.
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, const WriteDevice& device,
                         std::string* error);
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, const WriteDevice& device,
                         LinkRule links, std::string* error);
// Reads a whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out);

}  // namespace corvane
