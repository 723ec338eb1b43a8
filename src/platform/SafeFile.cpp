/*
 * Reads files defensively and writes them through base/AtomicFile's PendingFile and
 * WriteFileAtomically. TempFileBeside wraps a PendingFile made for a resolved write target and
 * keeps the error when either step fails; ReplaceFileContents hands the bytes as a span to
 * WriteFileAtomically. ReadRegularFile sorts a failed read into a ReadFailure, and
 * ReadFileContents folds that into a boolean.
 */
#include "platform/SafeFile.h"

#include "base/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace corvane {
namespace {

bool SetError(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

std::string Errno() { return std::strerror(errno); }

}  // namespace

struct TempFileBeside::Pending {
  explicit Pending(const WriteTarget& target) : file(target) {}
  PendingFile file;
};

// pending_ stays null when resolving the target or creating the temporary file fails, and error_
// keeps the reason for path() and Commit.
TempFileBeside::TempFileBeside(const std::filesystem::path& target) {
  WriteTarget resolved;
  if (!ResolveWriteTarget(target.string(), resolved, &error_)) return;
  auto pending = std::make_unique<Pending>(resolved);
  if (!pending->file.ok()) {
    error_ = pending->file.error();
    return;
  }
  pending_ = std::move(pending);
}

TempFileBeside::~TempFileBeside() = default;

std::filesystem::path TempFileBeside::path() const {
  return pending_ ? std::filesystem::path(pending_->file.path()) : std::filesystem::path();
}

bool TempFileBeside::Commit(std::string* error) {
  // With no temporary file, Commit reports the constructor's error.
  if (!pending_) return SetError(error, error_);
  return pending_->file.Commit(error);
}

bool ReplaceFileContents(const std::filesystem::path& target, std::string_view bytes,
                         std::string* error) {
  // The string_view's bytes are viewed as uint8_t for the span, without copying.
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  return WriteFileAtomically(target.string(), std::span<const std::uint8_t>(data, bytes.size()), WriteDevice::Default(),
                             error);
}

ReadFailure ReadRegularFile(const std::filesystem::path& path, std::uint64_t maxBytes, std::string& out,
                            std::string* error) {
  // out is cleared on entry and again on every failure, so a caller never sees partial text.
  out.clear();
  auto fail = [&](ReadFailure why, const std::string& text) {
    SetError(error, text);
    out.clear();
    return why;
  };
  // Opening a FIFO for reading would wait for a writer: never wait.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  // With O_NONBLOCK, opening a FIFO for reading returns at once, and O_NOCTTY keeps a terminal
  // from becoming the controlling terminal. ENXIO, which open gives for instance for a socket,
  // counts as not regular.
  if (fd < 0) {
    const int why = errno;
    const std::string text = "cannot open " + path.string() + ": " + std::strerror(why);
    if (why == ENOENT) return fail(ReadFailure::kMissing, text);
    if (why == EACCES || why == EPERM) return fail(ReadFailure::kDenied, text);
    if (why == ENXIO) return fail(ReadFailure::kNotRegular, path.string() + " is not a regular file");
    return fail(ReadFailure::kUnreadable, text);
  }
  struct stat st {};
  // fstat on the open descriptor checks what was actually opened, so a FIFO or device that opened
  // without waiting is still refused.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(ReadFailure::kNotRegular, path.string() + " is not a regular file");
  }
  // The size is checked here and again while reading, because the file can grow after fstat.
  // Worked: with maxBytes 1024, a 1000-byte file that gains 100 bytes fails at the read that would
  // bring out to 1100.
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    return fail(ReadFailure::kTooLarge, path.string() + " is larger than " + std::to_string(maxBytes) + " bytes");
  }
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      // A read interrupted by a signal is retried.
      if (errno == EINTR) continue;
      const std::string why = Errno();
      ::close(fd);
      return fail(ReadFailure::kUnreadable, "cannot read " + path.string() + ": " + why);
    }
    if (n == 0) break;
    if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
      ::close(fd);
      return fail(ReadFailure::kTooLarge,
                  path.string() + " is larger than " + std::to_string(maxBytes) + " bytes");
    }
    out.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return ReadFailure::kNone;
}

bool ReadFileContents(const std::filesystem::path& path, std::uint64_t maxBytes, std::string& out,
                      std::string* error, bool* missing) {
  const ReadFailure why = ReadRegularFile(path, maxBytes, out, error);
  // `missing` is set on every outcome, so it is false after a successful read.
  if (missing) *missing = why == ReadFailure::kMissing;
  return why == ReadFailure::kNone;
}

}  // namespace corvane
