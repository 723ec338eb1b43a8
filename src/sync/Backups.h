// Dated backups of databases and forms files in a user's "Backup" folder,
// rotated by the number of backups to keep, and the archive of databases
// that left the device.
#pragma once

#include <filesystem>
#include <string>

#include "base/AtomicFile.h"
#include "storage/Clock.h"
#include "sync/SyncNames.h"

namespace corvane {

struct BackupOutcome {
  bool made = false;
  std::filesystem::path backup;   // the copy made
  std::filesystem::path removed;  // the oldest backup removed by the rotation, if any
  std::string error;
};

// Copies a database file into `backupFolder` as
// "<file name>  <side> # YYYY-MM-DD HH-MM-SS.PDB" (the name from its header),
// or, when that name is taken (a second backup in the same second, or
// anything else of that name, a link included), "... HH-MM-SS-2.PDB" and
// so on: a backup never replaces a file. The copy has its name only once
// complete, so a full disk leaves no part of one. Then, when more than `numBackups` backups of that side of that database are
// there, removes the oldest. The copy just made is never the one removed, so
// a file about to be replaced always has a backup. A file whose header
// cannot be read is not backed up.
// `device` writes the bytes (none: the system's).
BackupOutcome BackupPDB(const std::filesystem::path& file, BackupSide side, int numBackups,
                        const std::filesystem::path& backupFolder, const LocalTime& now,
                        const WriteDevice* device = nullptr);
// The same for a forms file ("<base name>  <side> # ...").
BackupOutcome BackupFormPDB(const std::filesystem::path& file, BackupSide side, int numBackups,
                            const std::filesystem::path& backupFolder, const LocalTime& now,
                            const WriteDevice* device = nullptr);

// Moves a database into `archiveFolder` as GetFriendlyFolderName(name) + ".PDB",
// replacing an earlier archive of it; the source file is removed only once
// the archived copy is complete. False (source untouched) otherwise.
bool ArchiveDatabase(const std::filesystem::path& file, const std::filesystem::path& archiveFolder,
                     std::filesystem::path* archived, std::string* error,
                     const WriteDevice* device = nullptr);

}  // namespace corvane
