// File operations of a sync session. Every file that replaces another is
// written beside its target under a temporary name and renamed over it only
// once every byte is on disk, so an interrupted session leaves either the old
// file or the new one, never a part of one. They go through storage's atomic
// write (base/AtomicFile.h), which decides what may be replaced: links
// are followed, and devices, folders and read-only files are never replaced.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace corvane {

// Bytes copied so far and the size of the whole file.
using CopyProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// Copies `from` over `to` (replacing it) through a temporary file beside
// `to`. False, with `to` untouched and `error` set, when any step fails or
// when `abandon` is set while the bytes are being copied (another thread
// may set it: the sync window's Cancel).
bool CopyFileReplacing(const std::filesystem::path& from, const std::filesystem::path& to,
                       std::string* error, const CopyProgress& progress = {},
                       const std::atomic<bool>* abandon = nullptr);

// The same, but an existing `to` makes the copy fail (and stays as it was),
// also one that appears while the bytes are copied.
bool CopyFileKeeping(const std::filesystem::path& from, const std::filesystem::path& to,
                     std::string* error);

// Moves `from` over `to` (which may be replaced under the same rules): a
// rename once `from` is flushed, or on another file system a copy through a
// temporary file followed by removing `from`.
bool MoveFileReplacing(const std::filesystem::path& from, const std::filesystem::path& to,
                       std::string* error);

// Removes a file; true when it is gone (also when it was never there).
bool RemoveFile(const std::filesystem::path& path);

// Whether the name marks a copy that a session of an earlier version left
// unfinished.
bool IsPartialCopyName(const std::string& fileName);

// "PDB" or "pdb" as the extension, exactly.
bool HasDatabaseExtension(const std::filesystem::path& path);

}  // namespace corvane
