#include "merge/Backup.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "storage/Clock.h"

namespace corvane {

std::string MakeDatedBackup(const std::string& path, const Clock& clock, std::string* error) {
  namespace fs = std::filesystem;
  const LocalTime t = clock.LocalNow();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year % 10000, t.month % 100,
                t.day % 100, t.hour % 100, t.minute % 100, t.second % 100);
  std::error_code ec;
  for (int n = 1; n <= 1000; ++n) {
    std::string name = path + "." + stamp;
    if (n > 1) name += "-" + std::to_string(n);
    name += ".bak";
    // copy_options::none refuses to replace an existing file.
    if (fs::copy_file(path, name, fs::copy_options::none, ec)) return name;
    if (ec != std::errc::file_exists) {
      if (error) *error = "Cannot back up " + path + " to " + name + ": " + ec.message();
      return {};
    }
  }
  if (error) *error = "Cannot back up " + path + ": every backup name for " + stamp + " is taken";
  return {};
}

}  // namespace corvane
