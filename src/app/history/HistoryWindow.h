// The dated backups of the open database (the desktop and handheld copies
// a sync keeps, and the copies a merge keeps next to the file), with
// their dates and record counts. Choosing one shows how it differs from
// the open document: records added since, deleted since, and changed
// since field by field. The person restores the records ticked, or the
// whole backup; the window says first what the restore will do, and the
// restore is one undoable step. Restored records are stamped now and
// records added since are deleted (and logged), so that the next sync
// carries the restore to the other copy instead of undoing it.
#pragma once

#include <QDialog>
#include <memory>
#include <vector>

#include "merge/DatabaseDiff.h"
#include "sync/BackupHistory.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace corvane::app {

class Alerts;
class Corvane3DatabaseWindow;
class DatabaseCopy;

class HistoryWindow : public QDialog {
  Q_OBJECT

 public:
  HistoryWindow(Corvane3DatabaseWindow& window, Alerts& alerts, std::vector<DatabaseBackup> backups);
  ~HistoryWindow() override;

  // Columns: when the backup was taken, which copy, its records.
  QTreeWidget* BackupList() const { return backups_; }
  // One item per record that differs (with a box to tick for the
  // restore), its fields below it; columns: the record or field, the open
  // document's value, the backup's, and what a restore does.
  QTreeWidget* Differences() const { return differences_; }
  QPushButton* RestoreChosenButton() const { return restoreChosen_; }
  QPushButton* RestoreAllButton() const { return restoreAll_; }
  QLabel* StatusLabel() const { return status_; }
  int BackupCount() const { return static_cast<int>(list_.size()); }

  // Opens the backup and shows its differences; false (said in the
  // window) when it cannot be read.
  bool SelectBackup(int index);
  // Ticks (or clears) the record shown at a top-level item.
  void ChooseRecord(int item, bool chosen);
  // Restores the ticked records, or the whole backup, after saying what
  // will happen; false when nothing was restored (cancelled, refused).
  bool RestoreChosen();
  bool RestoreAll();

 private:
  // The differences again, after a change of the document (restore, undo).
  void ShowDifferences();
  QTreeWidgetItem* AddRecord(const QString& title, const QString& now, const QString& then, const QString& action,
                             const RecordHeader& header);
  bool Restore(const std::vector<VeskGUID>& records, bool whole);
  void UpdateButtons();

  Corvane3DatabaseWindow& window_;
  Alerts& alerts_;
  std::vector<DatabaseBackup> list_;
  std::unique_ptr<DatabaseCopy> open_;  // the backup chosen
  int chosen_ = -1;
  std::vector<VeskGUID> shown_;  // the identity of each top-level item

  QTreeWidget* backups_;
  QTreeWidget* differences_;
  QLabel* status_;
  QPushButton* restoreChosen_;
  QPushButton* restoreAll_;
  QPushButton* close_;
};

}  // namespace corvane::app
