#include "base/AtomicCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace corvane {
namespace {

// Closes a descriptor on every path out.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

CopyStatus Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return CopyStatus::Failed;
}

std::string Why(int e) { return std::strerror(e ? e : EIO); }

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

CopyStatus CopyFileAtomically(const std::string& from, const std::string& to, const CopyOptions& options,
                              std::string* error) {
  WriteTarget target;
  if (!ResolveWriteTarget(to, target, error, options.targetLinks)) {
    // A link refused where a copy is kept apart from what is there is a
    // name taken, not a failure: the caller may choose another.
    if (options.keepExisting && Exists(to)) return CopyStatus::TargetExists;
    return CopyStatus::Failed;
  }
  if (options.keepExisting && target.exists) {
    if (error) *error = "cannot create " + to + ": " + std::strerror(EEXIST);
    return CopyStatus::TargetExists;
  }
  // Not blocking: a named pipe put where a file was expected must not hold
  // the copy up; it is refused below as not a file.
  int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
  if (options.sourceLinks == LinkRule::Refuse) flags |= O_NOFOLLOW;
  Fd in{::open(from.c_str(), flags)};
  if (in.fd < 0) {
    if (errno == ELOOP && options.sourceLinks == LinkRule::Refuse)
      return Fail(error, from + " is a symbolic link; nothing is read through it");
    return Fail(error, "cannot read " + from + ": " + Why(errno));
  }
  struct stat st {};
  if (::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode)) return Fail(error, "cannot read " + from + ": not a file");

  PendingFile out(target);
  if (!out.ok()) return Fail(error, out.error());
  if (!target.exists) ::fchmod(out.fd(), st.st_mode & 0666);
  const int dupFd = ::dup(out.fd());
  std::unique_ptr<std::FILE, FileCloser> file(dupFd >= 0 ? ::fdopen(dupFd, "wb") : nullptr);
  if (!file) {
    if (dupFd >= 0) ::close(dupFd);
    return Fail(error, "cannot write " + out.path() + ": " + Why(errno));
  }
  const WriteDevice& device = options.device ? *options.device : WriteDevice::Default();
  const auto total = static_cast<std::uint64_t>(st.st_size);
  std::uint64_t done = 0;
  std::vector<std::uint8_t> buffer(1 << 16);
  for (;;) {
    // An abandoned copy leaves the target as it was: the pending file is
    // removed when `out` goes.
    if (options.abandon && options.abandon->load()) return Fail(error, "the copy of " + from + " was cancelled");
    const ssize_t n = ::read(in.fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(error, "cannot read " + from + ": " + Why(errno));
    if (n == 0) break;
    errno = 0;
    if (device.Write(file.get(), buffer.data(), static_cast<std::size_t>(n)) != static_cast<std::size_t>(n))
      return Fail(error, "cannot write " + to + ": " + Why(errno));
    done += static_cast<std::uint64_t>(n);
    if (options.progress) options.progress(done, total);
  }
  errno = 0;
  if (std::fflush(file.get()) != 0) return Fail(error, "cannot write " + to + ": " + Why(errno));
  errno = 0;
  if (std::fclose(file.release()) != 0) return Fail(error, "cannot write " + to + ": " + Why(errno));
  if (!options.keepExisting) return out.Commit(error) ? CopyStatus::Copied : CopyStatus::Failed;
  if (out.CommitAsNew(error)) return CopyStatus::Copied;
  return Exists(to) ? CopyStatus::TargetExists : CopyStatus::Failed;
}

}  // namespace corvane
