/*
 * Walks the databases of a sync report and, for each merge that reported conflicts, compares the
 * desktop file with the first undamaged handheld backup to count the records in conflict. Entries
 * whose file or backup cannot be found or compared are skipped, so the result can be shorter than
 * the number of conflicted merges. The output keeps the report's order.
 */
#include "app/sync/SyncConflicts.h"

#include <algorithm>
#include <filesystem>

#include "app/common/TextConvert.h"
#include "engine/EngineContext.h"
#include "merge/DatabaseDiff.h"
#include "sync/BackupHistory.h"
#include "sync/DatabaseSync.h"
#include "sync/SessionStore.h"
#include "sync/SyncNames.h"
#include "sync/SyncSessionTypes.h"

namespace corvane::app {

std::vector<SyncConflictCopies> FindSyncConflicts(const SyncReport& report, const QString& user,
                                                  const QString& userFolder, SettingsStore& settings) {
  std::vector<SyncConflictCopies> found;
  SessionStore store(settings);
  EngineContext context;
  const std::filesystem::path folder = PathToFs(userFolder);
  for (const DatabaseSyncReport& db : report.databases) {
    // Only merges that reported conflicts are compared again.
    if (!db.merged || db.mergeResult < 0 || db.effects.conflicts == 0) continue;
    const SyncSettingsParams params = store.PeekForDatabase(user.toStdString(), db.name);
    const std::filesystem::path desktop = DesktopFileFor(folder, db.name, params);
    std::error_code ec;
    // The error_code overload turns a missing or unreadable path into a skip instead of an
    // exception.
    if (!std::filesystem::is_regular_file(desktop, ec)) continue;
    // The newest backup of the handheld's copy: the one taken before this merge.
    const std::vector<DatabaseBackup> backups = ListDatabaseBackups(desktop, {}, context);
    // find_if takes the first entry in the listed order that came from the handheld and is not
    // damaged.
    const auto handheld = std::find_if(backups.begin(), backups.end(), [](const DatabaseBackup& b) {
      return b.origin == BackupOrigin::kHandheld && !b.damaged;
    });
    if (handheld == backups.end()) continue;
    DatabaseDiff diff;
    // withValues is false because only which records conflict is counted, not their contents.
    const Result compared = DiffDatabaseFiles(desktop.string(), handheld->path.string(), context, diff,
                                              DiffOptions{.withValues = false});
    // A failed comparison and a diff that finds no conflicts are both passed over.
    if (!compared.ok() || diff.conflicts.empty()) continue;
    // Paths go through u16string so folder names with non-ASCII characters survive the conversion
    // to QString.
    found.push_back({QString::fromStdString(db.name), QString::fromStdU16String(desktop.u16string()),
                     QString::fromStdU16String(handheld->path.u16string()), static_cast<int>(diff.conflicts.size())});
  }
  return found;
}

}  // namespace corvane::app
