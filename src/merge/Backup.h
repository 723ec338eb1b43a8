// Dated backup copies made next to a file before it is overwritten.
#pragma once

#include <string>

#include "storage/Clock.h"

namespace corvane {

// Copies `path` to "<path>.<YYYYMMDD-HHMMSS>.bak" in the same folder, with
// "-2", "-3", ... before ".bak" when that name is taken; an existing file is
// never replaced. Returns the backup's path, or an empty text with `error`
// set when no copy could be made.
// The date and time are the local time of `clock`.
std::string MakeDatedBackup(const std::string& path, const Clock& clock, std::string* error);

}  // namespace corvane
