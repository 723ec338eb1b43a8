/*
 * Recognises database files on disk and reads what their headers say without opening them, and
 * checks an entered password against a file's master record. Each path goes through PathToEngine
 * before the storage readers see it, and a header read counts only when ReadHeader returns 1.
 */
#include "app/DatabaseFiles.h"

#include <QFileInfo>
#include <memory>

#include "app/TextConvert.h"
#include "crypto/Permissions.h"
#include "storage/PdbHeader.h"
#include "storage/Schema.h"

namespace corvane::app {
namespace {

// A header alone is 78 bytes; a database holds more.
constexpr qint64 kSmallestDatabaseFile = 79;

}  // namespace

bool IsCorvaneDatabaseFile(const QString& path) {
  const QFileInfo info(path);
  // Directories, missing paths and files too short to hold any record fail here, before a byte is
  // read.
  if (!info.isFile() || info.size() < kSmallestDatabaseFile) return false;
  PDBHeader header;
  return ReadHeader(PathToEngine(path), header) == 1;
}

std::optional<DatabaseFileHeader> ReadDatabaseFileHeader(const QString& path) {
  const QFileInfo info(path);
  if (!info.isFile() || info.size() < kSmallestDatabaseFile) return std::nullopt;
  PDBHeader header;
  if (ReadHeader(PathToEngine(path), header) != 1) return std::nullopt;
  DatabaseFileHeader h;
  h.path = path;
  h.databaseName = FromEngineText(header.Name());
  // The header's count includes the schema, the 100 popup records and the
  // deleted-record log.
  h.recordCount = header.numRecords > 102 ? header.numRecords - 102 : 0;
  h.modificationSeconds = header.modificationTime;
  return h;
}

bool OpenPasswordMatches(const QString& path, const QString& entered) {
  const auto text = ToEngineText(entered);
  // Text that cannot become engine text can match no password, so the file is not read at all.
  if (!text) return false;
  auto master = std::make_unique<MasterRecord>();
  if (ReadRecordInfo(*master, PathToEngine(path)) != 1) return false;
  return PermissionPasswordMatches(*master, *text);
}

}  // namespace corvane::app
