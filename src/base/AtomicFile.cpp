#include "base/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace corvane {
namespace {

std::string Errno(int e) { return std::strerror(e); }

bool SetError(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// May this process write the file? Write permission, and for the
// superuser (who may write anything) at least one write bit: a file made
// read-only on purpose stays as it is.
bool Writable(const std::string& path, const struct stat& st) {
  if ((st.st_mode & 0222) == 0) return false;
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

}  // namespace

std::size_t WriteDevice::Write(std::FILE* file, const std::uint8_t* bytes, std::size_t n) const {
  return std::fwrite(bytes, 1, n, file);
}

const WriteDevice& WriteDevice::Default() {
  static const WriteDevice device;
  return device;
}

bool ResolveWriteTarget(const std::string& path, WriteTarget& target, std::string* error,
                        LinkRule links) {
  if (path.empty()) return SetError(error, "no file name given");
  std::string current = path;
  for (int hops = 0; hops <= 40; ++hops) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0) {
      if (errno != ENOENT) return SetError(error, "cannot use " + current + ": " + Errno(errno));
      target = WriteTarget{current, false, 0666};
      return true;
    }
    if (S_ISLNK(st.st_mode)) {
      if (links == LinkRule::Refuse)
        return SetError(error, current + " is a symbolic link; nothing is written through it");
      std::string link(4096, '\0');
      const ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
      if (n <= 0 || static_cast<std::size_t>(n) >= link.size())
        return SetError(error, "cannot follow the link " + current);
      link.resize(static_cast<std::size_t>(n));
      current = (link.front() == '/') ? link : FolderOf(current) + "/" + link;
      continue;
    }
    if (!S_ISREG(st.st_mode)) {
      const char* kind = S_ISDIR(st.st_mode)                          ? "a folder"
                         : S_ISFIFO(st.st_mode)                       ? "a named pipe"
                         : (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) ? "a device"
                                                                        : "not a regular file";
      return SetError(error, current + " is " + kind + "; only a regular file is replaced");
    }
    if (!Writable(current, st))
      return SetError(error, current + " is read-only; it was not replaced");
    target = WriteTarget{current, true, static_cast<mode_t>(st.st_mode & 07777)};
    return true;
  }
  return SetError(error, "too many symbolic links lead from " + path);
}

bool IsSameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void SyncFolderOf(const std::string& path) {
  const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// ---- the temporary file ---------------------------------------------------

PendingFile::PendingFile(const WriteTarget& target) : target_(target.path) {
  RemoveStaleTempFiles(target_);
  // The temporary file is created with its final permissions: those of the
  // file it replaces, or for a new file the usual rw-rw-rw- that the
  // process's umask narrows as it does for every file created. The umask
  // itself is only read by the system, never changed.
  fd_ = CreateTempFileFor(target_, target.mode, temp_, registration_);
  if (fd_ < 0) {
    error_ = "cannot create a file next to " + target_ + ": " + Errno(errno);
    return;
  }
  if (target.exists) {
    // A replaced file keeps its group where the user may give it (a group
    // the user is not in is refused: the folder's default group stays).
    // This comes first, since a change of group can clear mode bits.
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0 && ::fchown(fd_, static_cast<uid_t>(-1), st.st_gid) != 0) {
      // EPERM: not the user's to give.
    }
    // open() narrows the mode by the umask; a replaced file's own mode is
    // put back exactly (where the file system keeps modes).
    ::fchmod(fd_, target.mode);
  }
}

PendingFile::~PendingFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

bool PendingFile::Flush(std::string* error) {
  if (fd_ < 0) return SetError(error, error_);
  // The bytes may have been written through another descriptor or the
  // path: flush what the file holds, through a descriptor of its own.
  const int fd = ::open(temp_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  const bool synced = fd >= 0 && ::fsync(fd) == 0;
  const int syncErrno = errno;
  if (fd >= 0) ::close(fd);
  // A file system that reserves space late (over a network, or with
  // delayed allocation) reports a full disk only here: its own reason is
  // kept.
  const bool closed = ::close(fd_) == 0;
  const int closeErrno = errno;
  fd_ = -1;
  if (!synced || !closed)
    return SetError(error, "writing " + target_ + " failed: " + Errno(!synced ? syncErrno : closeErrno));
  return true;
}

bool PendingFile::CommitAsNew(std::string* error) {
  if (!Flush(error)) return false;
  {
    TermSignalsBlocked blocked;
    // A rename that refuses an existing name where the system has one; else
    // a second link, which refuses it too, and the temporary name removed.
    int result = -1;
#if defined(RENAME_NOREPLACE)
    result = ::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE);
    if (result != 0 && errno != EINVAL && errno != ENOSYS)
      return SetError(error, "cannot create " + target_ + ": " + Errno(errno));
#endif
    if (result != 0) {
      if (::link(temp_.c_str(), target_.c_str()) != 0)
        return SetError(error, "cannot create " + target_ + ": " + Errno(errno));
      ::unlink(temp_.c_str());
    }
    committed_ = true;
    registration_.Release();
  }
  SyncFolderOf(target_);
  return true;
}

bool PendingFile::Commit(std::string* error) {
  if (!Flush(error)) return false;
  {
    // Between the rename and the release of the registration a signal
    // would remove a name that no longer is ours.
    TermSignalsBlocked blocked;
    if (::rename(temp_.c_str(), target_.c_str()) != 0)
      return SetError(error, "cannot replace " + target_ + ": " + Errno(errno));
    committed_ = true;
    registration_.Release();
  }
  SyncFolderOf(target_);
  return true;
}

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, const WriteDevice& device,
                         std::string* error) {
  return WriteFileAtomically(path, bytes, device, LinkRule::Follow, error);
}

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, const WriteDevice& device,
                         LinkRule links, std::string* error) {
  WriteTarget target;
  if (!ResolveWriteTarget(path, target, error, links)) return false;
  PendingFile pending(target);
  if (!pending.ok()) return SetError(error, pending.error());
  const int fd = ::dup(pending.fd());
  std::FILE* file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
  if (!file) {
    if (fd >= 0) ::close(fd);
    return SetError(error, "cannot write " + pending.path());
  }
  errno = 0;
  bool ok = device.Write(file, bytes.data(), bytes.size()) == bytes.size();
  int savedErrno = errno;
  ok = (std::fflush(file) == 0) && ok;
  if (!savedErrno) savedErrno = errno;
  ok = (std::fclose(file) == 0) && ok;
  if (!savedErrno) savedErrno = errno;
  if (!ok) return SetError(error, "writing " + path + " failed: " + Errno(savedErrno ? savedErrno : EIO));
  return pending.Commit(error);
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) return false;
  out.clear();
  std::uint8_t chunk[65536];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f.get())) > 0) out.insert(out.end(), chunk, chunk + n);
  return std::ferror(f.get()) == 0;
}

}  // namespace corvane
