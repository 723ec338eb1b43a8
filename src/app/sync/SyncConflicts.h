// After a sync: the databases whose merge left records changed on both
// sides within the same minute (both versions kept), with the two copies
// to review them in: the desktop file as the merge left it, and the
// backup of the handheld's copy the session took before the merge (the
// merge does not touch such records, so it holds the handheld's version).
#pragma once

#include <QString>
#include <vector>

namespace corvane {
class SettingsStore;
struct SyncReport;
}  // namespace corvane

namespace corvane::app {

struct SyncConflictCopies {
  QString database;      // its name
  QString desktopPath;   // the desktop copy
  QString handheldPath;  // the backup of the handheld's copy
  int records = 0;       // records in conflict
};

// The merged databases of the report with conflicts, in the report's
// order. `userFolder` is the user's sync folder. A database whose desktop
// file or handheld backup cannot be found or read is passed over.
std::vector<SyncConflictCopies> FindSyncConflicts(const SyncReport& report, const QString& user,
                                                  const QString& userFolder, SettingsStore& settings);

}  // namespace corvane::app
