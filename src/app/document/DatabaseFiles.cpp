/*
 * Answers questions about a database file from its summary, read straight from the file, without
 * opening it as a document; file names are proposed from the name a sync gives.
 */
#include "app/document/DatabaseFiles.h"

#include <QFileInfo>

#include "app/common/TextConvert.h"
#include "engine/DatabaseFiles.h"
#include "sync/SyncNames.h"

namespace corvane::app {
namespace {

// A header alone is 78 bytes; a database holds more.
constexpr qint64 kSmallestDatabaseFile = 79;

}  // namespace

bool IsCorvaneDatabaseFile(const QString& path) {
  const QFileInfo info(path);
  // The size test comes before any read, so a missing file, a folder or a header-only file is
  // rejected without calling the engine.
  if (!info.isFile() || info.size() < kSmallestDatabaseFile) return false;
  return corvane::ReadDatabaseFileSummary(PathToEngine(path)).has_value();
}

std::optional<DatabaseFileHeader> ReadDatabaseFileHeader(const QString& path) {
  const QFileInfo info(path);
  if (!info.isFile() || info.size() < kSmallestDatabaseFile) return std::nullopt;
  const auto summary = corvane::ReadDatabaseFileSummary(PathToEngine(path));
  if (!summary) return std::nullopt;
  DatabaseFileHeader h;
  h.path = path;
  h.databaseName = FromEngineText(summary->databaseName);
  h.recordCount = summary->recordCount;
  h.modificationSeconds = summary->modificationSeconds;
  return h;
}

bool OpenPasswordMatches(const QString& path, const QString& entered) {
  const auto text = ToEngineText(entered);
  // Text that cannot be converted to the engine's encoding never matches, and the file is not read
  // for it.
  return text && corvane::FilePermissionPasswordMatches(PathToEngine(path), *text);
}

QString ProposedDatabaseFileName(const QString& databaseName) {
  // A lossy conversion is used, so a name with unstorable characters still gets a file name.
  return FromEngineText(MakePDBFilename(ToEngineTextLossy(databaseName)));
}

}  // namespace corvane::app
