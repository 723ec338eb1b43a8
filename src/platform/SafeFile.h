// File helpers of the platform layer: a file is only ever replaced by a
// complete, flushed copy, so that a crash or a full disk leaves either the
// old or the new file, never a mix.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace corvane {

// A new, empty file beside `target` with a unique name starting with "."
// and the target's name, created exclusively (never an existing file).
// Empty path on failure, with `error` set.
std::filesystem::path CreateTempFileBeside(const std::filesystem::path& target,
                                           std::string* error);

// Flushes `temp` to the disk, renames it over `target` and flushes the
// folder. On failure `target` is untouched, `temp` removed and `error` set.
bool CommitTempFile(const std::filesystem::path& temp, const std::filesystem::path& target,
                    std::string* error);

// Writes the bytes to a temporary file beside `target` and commits it.
bool ReplaceFileContents(const std::filesystem::path& target, std::string_view bytes,
                         std::string* error);

// Reads a whole file of at most `maxBytes`. False when it cannot be read
// or is larger; `error` says why (and `missing` whether it does not exist).
bool ReadFileContents(const std::filesystem::path& path, std::uint64_t maxBytes, std::string& out,
                      std::string* error, bool* missing = nullptr);

}  // namespace corvane
