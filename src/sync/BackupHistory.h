// The dated backups of one database file, of both kinds that are made:
//
//  - "<file>.<YYYYMMDD-HHMMSS>[-N].bak" next to the file, made before a
//    merge from the command line overwrites it (merge/Backup.h);
//  - "<MakePDBFilename(name)>  desktop # YYYY-MM-DD HH-MM-SS[-N].PDB" and
//    "...  handheld # ..." in a sync user's "Backup" folder, made by the
//    sync session before either copy is replaced (sync/Backups.h). They are
//    looked for in the "Backup" folder beside the file when there is one
//    (the file lies in a user's folder) and in the folders given.
//
// Each backup is read to count its records; one that cannot be read, or
// that the structural check finds damaged, is listed as damaged with the
// reason and never opened for a restore by the caller.
#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "storage/Clock.h"

namespace corvane {

class EngineContext;

enum class BackupOrigin : std::uint8_t {
  kBeforeMerge,  // next to the file, made by a merge of it
  kDesktop,      // a sync's backup of the desktop copy
  kHandheld,     // a sync's backup of the handheld copy
};

// "merge", "desktop" or "handheld".
const char* BackupOriginName(BackupOrigin origin);

struct DatabaseBackup {
  std::filesystem::path path;
  BackupOrigin origin = BackupOrigin::kBeforeMerge;
  LocalTime taken{};  // the local date and time in its name
  int sequence = 1;   // 2, 3, ... for later backups of the same second
  bool damaged = false;
  std::string problem;  // why it is damaged (UTF-8 for paths, as the reader words it)
  int records = 0;      // its records, when not damaged
};

// "YYYY-MM-DD HH:MM:SS" of a backup's date.
std::string BackupTimeText(const LocalTime& taken);

// The backups of `file`, newest first (equal times: the later sequence
// number first, then by path). `backupFolders` are sync users' "Backup"
// folders to look in besides the one beside the file (missing folders are
// passed over). The sync backups are those of the database named in the
// file's header; when the header cannot be read only the ".bak" ones are
// listed. Each backup is read in `context`.
std::vector<DatabaseBackup> ListDatabaseBackups(const std::filesystem::path& file,
                                                std::span<const std::filesystem::path> backupFolders,
                                                EngineContext& context);

}  // namespace corvane
