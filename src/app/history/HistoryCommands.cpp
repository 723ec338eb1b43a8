/*
 * Opens the history and conflict-review windows for one database window, keeping at most one of
 * each through guarded pointers that become null once their window is deleted. ShowHistory builds
 * its window on first use and afterwards only brings it forward. ReviewConflicts opens the other
 * file, compares it with the document, and builds a review window only when the two are copies of
 * one database and conflicts exist.
 */
#include "app/history/HistoryCommands.h"

#include <QFileInfo>

#include "app/common/Alerts.h"
#include "app/common/TextConvert.h"
#include "app/databasewindow/Corvane3DatabaseWindow.h"
#include "app/document/Corvane3DatabaseDocument.h"
#include "app/document/DatabaseCopy.h"
#include "app/history/ConflictReviewWindow.h"
#include "app/history/HistoryWindow.h"
#include "merge/DatabaseDiff.h"
#include "sync/BackupHistory.h"

namespace corvane::app {

HistoryCommands::HistoryCommands(Corvane3DatabaseWindow& window, Alerts& alerts, QObject* parent)
    : QObject(parent), window_(window), alerts_(alerts) {}

HistoryWindow* HistoryCommands::ShowHistory() {
  // The backup list is read only when the window is built; a reused window keeps the list it was
  // built with.
  if (!history_) {
    DocumentDatabase& engine = window_.Document().Engine();
    std::vector<DatabaseBackup> backups = ListDatabaseBackups(PathToFs(engine.FilePath()), {}, engine.Context());
    history_ = new HistoryWindow(window_, alerts_, std::move(backups));
  }
  history_->show();
  history_->raise();
  history_->activateWindow();
  return history_;
}

void HistoryCommands::ReviewConflictsWithCopy() {
  const QString path =
      alerts_.OpenFile(&window_, tr("Review Conflicts with Another Copy"),
                       QFileInfo(window_.Document().FilePath()).absolutePath(), tr("Databases (*.pdb *.PDB)"));
  if (path.isEmpty()) return;
  ReviewConflicts(path, tr("This copy"), tr("Other copy"));
}

ConflictReviewWindow* HistoryCommands::ReviewConflicts(const QString& otherPath, const QString& thisName,
                                                       const QString& otherName) {
  DocumentDatabase& engine = window_.Document().Engine();
  auto other = std::make_unique<DatabaseCopy>();
  QString why;
  if (!other->Open(otherPath, engine.Context(), &why)) {
    alerts_.Warn(&window_, tr("The other copy cannot be read."), why);
    return nullptr;
  }
  // Values are left out because only the compatibility and the conflict list are read here.
  const DatabaseDiff diff = DiffDatabases(engine.DesignView(), other->Copy(), DiffOptions{.withValues = false});
  // Only 1 counts as compatible; -2 is reported as differing field types, and every other value as
  // a different database.
  if (diff.compatible != 1) {
    alerts_.Warn(&window_, tr("These are not two copies of one database."),
                 diff.compatible == -2 ? tr("Their fields have different types; a merge keeps the newer copy whole.")
                                       : tr("The other file holds a different database."));
    return nullptr;
  }
  if (diff.conflicts.empty()) {
    alerts_.Tell(&window_, tr("No conflicts"),
                 tr("No record was changed in both copies within the same minute."));
    return nullptr;
  }
  // Only one review at a time: an open one is closed before the new window is made.
  if (review_) review_->close();
  // The opened copy moves into the new window, which owns it from here on.
  review_ = new ConflictReviewWindow(window_, alerts_, std::move(other), thisName, otherName);
  review_->show();
  review_->raise();
  review_->activateWindow();
  return review_;
}

}  // namespace corvane::app
