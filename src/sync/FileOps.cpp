#include "sync/FileOps.h"

#include "base/AtomicCopy.h"
#include "base/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace corvane {
namespace fs = std::filesystem;

namespace {

// Copies that a session of an earlier version left unfinished were named
// so; a session still removes them.
constexpr std::string_view kPartMarker = ".part-";

// Closes a descriptor on every path out.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

std::string Why() { return std::strerror(errno); }

// Copies `from` to `to` through the program's one atomic copy
// (base/AtomicCopy.h): a link is followed, only a regular file the user
// may write is replaced, the temporary file is removed on SIGINT or SIGTERM
// and whenever the copy fails, and the folder is flushed after the rename.
// With `keep` an existing `to` is never replaced.
bool CopyThroughPendingFile(const fs::path& from, const fs::path& to, bool keep, std::string* error,
                            const CopyProgress& progress, const std::atomic<bool>* abandon) {
  CopyOptions options;
  options.keepExisting = keep;
  options.progress = progress;
  options.abandon = abandon;
  return CopyFileAtomically(from.string(), to.string(), options, error) == CopyStatus::Copied;
}

}  // namespace

bool CopyFileReplacing(const fs::path& from, const fs::path& to, std::string* error,
                       const CopyProgress& progress, const std::atomic<bool>* abandon) {
  return CopyThroughPendingFile(from, to, false, error, progress, abandon);
}

bool CopyFileKeeping(const fs::path& from, const fs::path& to, std::string* error) {
  return CopyThroughPendingFile(from, to, true, error, {}, nullptr);
}

bool MoveFileReplacing(const fs::path& from, const fs::path& to, std::string* error) {
  // What may be replaced is decided as for every write; the file moved is
  // flushed before it takes the target's place.
  WriteTarget target;
  if (!ResolveWriteTarget(to.string(), target, error)) return false;
  {
    Fd in{::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)};
    struct stat st {};
    if (in.fd < 0 || ::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode))
      return Fail(error, "cannot read " + from.string() + ": " + (in.fd < 0 ? Why() : "not a file"));
    if (::fsync(in.fd) != 0) return Fail(error, "cannot write " + from.string() + ": " + Why());
  }
  if (::rename(from.c_str(), target.path.c_str()) == 0) {
    SyncFolderOf(target.path);
    return true;
  }
  if (errno != EXDEV) return Fail(error, "cannot replace " + to.string() + ": " + Why());
  // Another file system: a copy through a temporary file beside the target.
  if (!CopyFileReplacing(from, target.path, error)) return false;
  RemoveFile(from);
  return true;
}

bool RemoveFile(const fs::path& path) {
  std::error_code ec;
  fs::remove(path, ec);
  return !ec;
}

bool IsPartialCopyName(const std::string& fileName) {
  const auto at = fileName.rfind(kPartMarker);
  return at != std::string::npos && fileName.size() == at + kPartMarker.size() + 6;
}

bool HasDatabaseExtension(const fs::path& path) {
  const std::string ext = path.extension().string();
  return ext == ".PDB" || ext == ".pdb";
}

}  // namespace corvane
