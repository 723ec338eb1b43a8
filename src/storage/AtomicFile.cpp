#include "storage/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <random>

namespace corvane {
namespace {

// Creates a new file "<path>.XXXXXX" (six random letters and digits) with
// the given mode; its descriptor, or -1 with errno set.
int CreateTempFileNextTo(const std::string& path, mode_t mode, std::string& temp) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = path + ".";
    for (int i = 0; i < 6; ++i) temp += kLetters[pick(random)];
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

std::size_t WriteDevice::Write(std::FILE* file, const std::uint8_t* bytes, std::size_t n) const {
  return std::fwrite(bytes, 1, n, file);
}

const WriteDevice& WriteDevice::Default() {
  static const WriteDevice device;
  return device;
}

bool WriteFileAtomically(const std::string& path, ByteView bytes, const WriteDevice& device,
                         std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // The temporary file is created with its final permissions: those of the
  // file it replaces, or for a new file the usual rw-rw-rw- that the
  // process's umask narrows as it does for every file created. The umask
  // itself is only read by the system, never changed.
  struct stat st {};
  const bool replacing = ::stat(path.c_str(), &st) == 0;
  const mode_t mode = replacing ? (st.st_mode & 07777) : 0666;
  std::string temp;
  const int fd = CreateTempFileNextTo(path, mode, temp);
  if (fd < 0) return fail("cannot create a file next to " + path + ": " + std::strerror(errno));
  // The mode given to open() passes through the umask; a replaced file's
  // own mode is put back exactly (where the file system keeps modes).
  if (replacing) ::fchmod(fd, mode);
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    ::close(fd);
    ::unlink(temp.c_str());
    return fail("cannot write " + temp);
  }
  bool ok = device.Write(file, bytes.data(), bytes.size()) == bytes.size();
  ok = (std::fflush(file) == 0) && ok;
  ok = ok && ::fsync(::fileno(file)) == 0;
  const int savedErrno = errno;
  ok = (std::fclose(file) == 0) && ok;
  if (!ok) {
    ::unlink(temp.c_str());
    return fail("writing " + path + " failed: " + std::strerror(savedErrno ? savedErrno : EIO));
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    ::unlink(temp.c_str());
    return fail("cannot replace " + path + ": " + why);
  }
  return true;
}

bool ReadWholeFile(const std::string& path, Bytes& out) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) return false;
  out.clear();
  std::uint8_t chunk[65536];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f.get())) > 0) out.insert(out.end(), chunk, chunk + n);
  return std::ferror(f.get()) == 0;
}

}  // namespace corvane
