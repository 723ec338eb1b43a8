// Questions about database files answered without opening them as
// documents: whether a file is a database, its header's name, record count
// and date for the launch window's list, and the open password.
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace corvane::app {

// A database file is at least 79 bytes long and its container header is
// accepted (creator "Corv").
bool IsCorvaneDatabaseFile(const QString& path);

struct DatabaseFileHeader {
  QString path;
  QString databaseName;
  int recordCount = 0;
  // The header's modification time read as seconds since 1970.
  qint64 modificationSeconds = 0;
};
// The header of a database file; none when the file is not one.
std::optional<DatabaseFileHeader> ReadDatabaseFileHeader(const QString& path);

// The file name a database of this name is proposed to be saved under:
// the name the synchronisation gives its file ("New Database" becomes
// "New_Database.PDB"), so that a file saved in a user's folder is the one
// a sync looks for.
QString ProposedDatabaseFileName(const QString& databaseName);

// Whether `entered` is the file's permission password (read from its
// schema; never kept).
bool OpenPasswordMatches(const QString& path, const QString& entered);

}  // namespace corvane::app
