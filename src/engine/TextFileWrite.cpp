/*
 * Writes a text through a PendingFile in 1 MiB chunks and calls the progress callback after each
 * chunk. It commits only after every byte is written; a cancel or an error returns before Commit.
 */
#include "engine/TextFileWrite.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/AtomicFile.h"

namespace corvane {
namespace {

// Bytes written between progress reports.
constexpr std::size_t kWriteChunk = 1 << 20;

}  // namespace

Result WriteTextFile(const std::string& path, std::string_view text, const WriteProgress& progress,
                     bool* cancelled) {
  if (cancelled) *cancelled = false;
  std::string why;
  WriteTarget target;
  if (!ResolveWriteTarget(path, target, &why)) return Result::Fail(0, why);
  PendingFile file(target);
  if (!file.ok()) return Result::Fail(0, file.error());
  const std::size_t total = text.size();
  for (std::size_t done = 0; done < total;) {
    const std::size_t n = std::min(kWriteChunk, total - done);
    // A call to write may take fewer bytes than asked, so each chunk loops until it is done. EINTR
    // is retried, while 0 or any other error fails.
    for (std::size_t written = 0; written < n;) {
      const ssize_t w = ::write(file.fd(), text.data() + done + written, n - written);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return Result::Fail(0, std::string("cannot write the file: ") + std::strerror(errno));
      written += static_cast<std::size_t>(w);
    }
    done += n;
    // Progress is reported only after whole chunks. An empty text skips the loop and goes straight
    // to Commit without a progress call.
    if (progress && !progress(done, total)) {
      if (cancelled) *cancelled = true;
      return Result::Fail(0, "the export was cancelled");
    }
  }
  if (!file.Commit(&why)) return Result::Fail(0, why);
  return Result::Ok();
}

}  // namespace corvane
