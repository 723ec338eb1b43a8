// Questions about database files answered from their header and schema
// alone, without opening them as documents: whether a file's container
// header is a database's, the header's name, record count and date, and
// whether a text is the file's permission password. Texts and paths are
// the engine's (Windows-1252 names).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace corvane {

struct DatabaseFileSummary {
  std::string databaseName;
  int recordCount = 0;  // data records only
  // The header's modification time read as seconds since 1970.
  std::int64_t modificationSeconds = 0;
};

// The header of the file, when it is a database's; none otherwise.
std::optional<DatabaseFileSummary> ReadDatabaseFileSummary(const std::string& path);

// Whether `entered` is the file's permission password (read from its
// schema; never kept).
bool FilePermissionPasswordMatches(const std::string& path, const std::string& entered);

}  // namespace corvane
