#include "storage/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace corvane {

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
  std::string temp = path + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return fail("cannot create a file next to " + path + ": " + std::strerror(errno));
  // Keep the permissions of the file being replaced; a new file gets the
  // usual rw-r--r-- (less the umask).
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    ::fchmod(fd, st.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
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
