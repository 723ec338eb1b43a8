/*
 * Makes a dated copy of a file beside it, trying numbered names until one is free. Each attempt is
 * an atomic copy that keeps any existing file and refuses to write through a link. A taken name
 * moves on to the next number; any other copy failure ends the search at once.
 */
#include "merge/Backup.h"

#include <cstdio>

#include "base/AtomicCopy.h"
#include "storage/Clock.h"

namespace corvane {

std::string MakeDatedBackup(const std::string& path, const Clock& clock, std::string* error,
                            const WriteDevice* device) {
  const LocalTime t = clock.LocalNow();
  char stamp[32];
  // Each field is reduced modulo its width, so the stamp always fits the buffer as fourteen digits
  // and one dash.
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year % 10000, t.month % 100,
                t.day % 100, t.hour % 100, t.minute % 100, t.second % 100);
  CopyOptions options;
  options.keepExisting = true;
  options.targetLinks = LinkRule::Refuse;  // a backup is never written through a link
  options.device = device;
  for (int n = 1; n <= 1000; ++n) {
    std::string name = path + "." + stamp;
    if (n > 1) name += "-" + std::to_string(n);
    name += ".bak";
    std::string why;
    switch (CopyFileAtomically(path, name, options, &why)) {
      case CopyStatus::Copied:
        return name;
      case CopyStatus::TargetExists:
        continue;
      case CopyStatus::Failed:
        if (error) *error = "Cannot back up " + path + " to " + name + ": " + why;
        return {};
    }
  }
  if (error) *error = "Cannot back up " + path + ": every backup name for " + stamp + " is taken";
  return {};
}

}  // namespace corvane
