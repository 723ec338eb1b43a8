/*
 * Answers questions about a database file from its header or master record alone. The summary
 * copies the header's name and modification time and drops the 102 non-data records from its
 * count, so a header of 102 or fewer records gives 0.
 */
#include "engine/DatabaseFiles.h"

#include <memory>

#include "crypto/Permissions.h"
#include "storage/PdbHeader.h"
#include "storage/Schema.h"

namespace corvane {

std::optional<DatabaseFileSummary> ReadDatabaseFileSummary(const std::string& path) {
  PDBHeader header;
  if (ReadHeader(path, header) != 1) return std::nullopt;
  DatabaseFileSummary summary;
  summary.databaseName = header.Name();
  // The header's count includes the schema, the 100 popup records and the
  // deleted-record log.
  summary.recordCount = header.numRecords > 102 ? header.numRecords - 102 : 0;
  summary.modificationSeconds = header.modificationTime;
  return summary;
}

bool FilePermissionPasswordMatches(const std::string& path, const std::string& entered) {
  auto master = std::make_unique<MasterRecord>();
  if (ReadRecordInfo(*master, path) != 1) return false;
  return PermissionPasswordMatches(*master, entered);
}

}  // namespace corvane
