// Dated backup copies made next to a file before it is overwritten.
#pragma once

#include <string>

#include "base/AtomicFile.h"
#include "storage/Clock.h"

namespace corvane {

// Copies `path` to "<path>.<YYYYMMDD-HHMMSS>.bak" in the same folder, with
// "-2", "-3", ... before ".bak" when that name is taken; an existing file
// (or a link of that name) is never replaced. The copy is written like
// every other file: it has its name only once complete, so a full disk
// leaves no part of one. Returns the backup's path, or an empty text with
// `error` set (naming the system's reason) when no copy could be made.
// The date and time are the local time of `clock`; `device` writes the
// bytes (none: the system's).
std::string MakeDatedBackup(const std::string& path, const Clock& clock, std::string* error,
                            const WriteDevice* device = nullptr);

}  // namespace corvane
