#include "platform/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace corvane {
namespace {

bool SetError(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

std::string Errno() { return std::strerror(errno); }

// Flushes a folder's entries (the rename) to the disk; failures are ignored:
// some file systems cannot sync a folder.
void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::filesystem::path CreateTempFileBeside(const std::filesystem::path& target,
                                           std::string* error) {
  // The new file gets the permissions of the one it will replace, or the
  // usual rw-rw-rw- that the system narrows by the process's umask (which
  // is never changed here: other threads create files too).
  struct stat st {};
  const bool replacing = ::stat(target.c_str(), &st) == 0;
  const mode_t mode = replacing ? (st.st_mode & 0777) : 0666;
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  const std::string stem = (target.parent_path() / ("." + target.filename().string() + ".tmp-")).string();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temp = stem;
    for (int i = 0; i < 6; ++i) temp += kLetters[pick(random)];
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) break;
    // open() narrows the mode by the umask; a replaced file's own mode is
    // put back exactly.
    if (replacing) ::fchmod(fd, mode);
    ::close(fd);
    return temp;
  }
  SetError(error, "cannot create a temporary file beside " + target.string() + ": " + Errno());
  return {};
}

bool CommitTempFile(const std::filesystem::path& temp, const std::filesystem::path& target,
                    std::string* error) {
  const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
  const bool synced = fd >= 0 && ::fsync(fd) == 0;
  const std::string why = Errno();
  if (fd >= 0) ::close(fd);
  if (!synced) {
    ::unlink(temp.c_str());
    return SetError(error, "cannot write " + target.string() + ": " + why);
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const std::string renameWhy = Errno();
    ::unlink(temp.c_str());
    return SetError(error, "cannot replace " + target.string() + ": " + renameWhy);
  }
  SyncFolder(target.parent_path());
  return true;
}

bool ReplaceFileContents(const std::filesystem::path& target, std::string_view bytes,
                         std::string* error) {
  const auto temp = CreateTempFileBeside(target, error);
  if (temp.empty()) return false;
  std::FILE* file = std::fopen(temp.c_str(), "wb");
  if (!file) {
    const std::string why = Errno();
    ::unlink(temp.c_str());
    return SetError(error, "cannot write " + target.string() + ": " + why);
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  ok = std::fflush(file) == 0 && ok;
  const std::string why = ok ? std::string() : Errno();
  ok = std::fclose(file) == 0 && ok;
  if (!ok) {
    ::unlink(temp.c_str());
    return SetError(error, "cannot write " + target.string() + ": " + (why.empty() ? Errno() : why));
  }
  return CommitTempFile(temp, target, error);
}

bool ReadFileContents(const std::filesystem::path& path, std::uint64_t maxBytes, std::string& out,
                      std::string* error, bool* missing) {
  if (missing) *missing = false;
  out.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (missing) *missing = errno == ENOENT;
    return SetError(error, "cannot open " + path.string() + ": " + Errno());
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return SetError(error, path.string() + " is not a regular file");
  }
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    return SetError(error, path.string() + " is larger than " + std::to_string(maxBytes) + " bytes");
  }
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      const std::string why = Errno();
      ::close(fd);
      return SetError(error, "cannot read " + path.string() + ": " + why);
    }
    if (n == 0) break;
    if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
      ::close(fd);
      return SetError(error, path.string() + " is larger than " + std::to_string(maxBytes) + " bytes");
    }
    out.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

}  // namespace corvane
