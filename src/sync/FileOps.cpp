#include "sync/FileOps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace corvane {
namespace fs = std::filesystem;

namespace {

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

// Writes a complete copy of `from` to a new temporary file beside `to`;
// answers its path, or an empty path with `error` set.
fs::path WriteTemporaryCopy(const fs::path& from, const fs::path& to, std::string* error,
                            const CopyProgress& progress, const std::atomic<bool>* abandon = nullptr) {
  Fd in{::open(from.c_str(), O_RDONLY | O_CLOEXEC)};
  if (in.fd < 0) {
    Fail(error, "cannot read " + from.string() + ": " + Why());
    return {};
  }
  struct stat st {};
  if (::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    Fail(error, "cannot read " + from.string() + ": not a file");
    return {};
  }
  std::string temp = to.string() + std::string(kPartMarker) + "XXXXXX";
  Fd out{::mkostemp(temp.data(), O_CLOEXEC)};
  if (out.fd < 0) {
    Fail(error, "cannot create a file next to " + to.string() + ": " + Why());
    return {};
  }
  ::fchmod(out.fd, st.st_mode & 0666);
  const auto total = static_cast<std::uint64_t>(st.st_size);
  std::uint64_t done = 0;
  std::vector<char> buffer(1 << 16);
  bool ok = true;
  while (ok) {
    if (abandon && abandon->load()) {
      Fail(error, "the copy of " + from.string() + " was cancelled");
      ok = false;
      break;
    }
    const ssize_t n = ::read(in.fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      Fail(error, "cannot read " + from.string() + ": " + Why());
      ok = false;
      break;
    }
    if (n == 0) break;
    for (ssize_t written = 0; written < n;) {
      const ssize_t w = ::write(out.fd, buffer.data() + written, static_cast<std::size_t>(n - written));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        Fail(error, "cannot write " + to.string() + ": " + Why());
        ok = false;
        break;
      }
      written += w;
    }
    done += static_cast<std::uint64_t>(n);
    if (ok && progress) progress(done, total);
  }
  if (ok && ::fsync(out.fd) != 0) ok = Fail(error, "cannot write " + to.string() + ": " + Why());
  const int closed = ::close(out.fd);
  out.fd = -1;
  if (ok && closed != 0) ok = Fail(error, "cannot write " + to.string() + ": " + Why());
  if (!ok) {
    ::unlink(temp.c_str());
    return {};
  }
  return temp;
}

void SyncFolderOf(const fs::path& path) {
  Fd dir{::open(path.parent_path().empty() ? "." : path.parent_path().c_str(),
                O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (dir.fd >= 0) ::fsync(dir.fd);
}

}  // namespace

bool CopyFileReplacing(const fs::path& from, const fs::path& to, std::string* error,
                       const CopyProgress& progress, const std::atomic<bool>* abandon) {
  const fs::path temp = WriteTemporaryCopy(from, to, error, progress, abandon);
  if (temp.empty()) return false;
  if (::rename(temp.c_str(), to.c_str()) != 0) {
    const std::string why = Why();
    ::unlink(temp.c_str());
    return Fail(error, "cannot replace " + to.string() + ": " + why);
  }
  SyncFolderOf(to);
  return true;
}

bool CopyFileKeeping(const fs::path& from, const fs::path& to, std::string* error) {
  const fs::path temp = WriteTemporaryCopy(from, to, error, {});
  if (temp.empty()) return false;
  // link() refuses an existing name, so a file that appears meanwhile is kept.
  const bool linked = ::link(temp.c_str(), to.c_str()) == 0;
  const std::string why = linked ? std::string() : Why();
  ::unlink(temp.c_str());
  if (!linked) return Fail(error, "cannot create " + to.string() + ": " + why);
  SyncFolderOf(to);
  return true;
}

bool MoveFileReplacing(const fs::path& from, const fs::path& to, std::string* error) {
  if (::rename(from.c_str(), to.c_str()) == 0) {
    SyncFolderOf(to);
    return true;
  }
  if (errno != EXDEV) return Fail(error, "cannot replace " + to.string() + ": " + Why());
  if (!CopyFileReplacing(from, to, error)) return false;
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
