// Writes a text the engine made (an export) to a file through the one
// atomic write: a link is followed, only a regular file the user may write
// is replaced, and the temporary file goes when the write is cancelled or
// fails.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/Result.h"

namespace corvane {

// Called between chunks with the bytes written and the total; false
// cancels the write (the target stays as it was).
using WriteProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// Ok when the whole text is in place; *cancelled tells a cancelled write
// from a failed one (whose message says why).
Result WriteTextFile(const std::string& path, std::string_view text, const WriteProgress& progress,
                     bool* cancelled = nullptr);

}  // namespace corvane
