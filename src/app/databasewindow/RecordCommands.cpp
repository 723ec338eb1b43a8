/*
 * Carries out the database window's record commands on the document's engine: adding, deleting,
 * editing the current cell, sorting and recalculating. Each change runs inside undo_.Record as one
 * named step, and its lambda's result tells whether the change happened. After a change the
 * document is marked edited and the table reloaded. The CommandGuard is asked before adding,
 * deleting or editing, and its Refused turns a reason given by the engine into an alert. The sort
 * panel is made on first use and its sortRequested goes to PerformSort; a header click reaches
 * PerformSort through HeaderSortKeys.
 */
#include "app/databasewindow/RecordCommands.h"

#include <QComboBox>
#include <QTableView>
#include <algorithm>

#include "app/common/Alerts.h"
#include "app/databasewindow/CommandGuard.h"
#include "app/databasewindow/DatabaseTable.h"
#include "app/databasewindow/DatabaseTableModel.h"
#include "app/databasewindow/SortPanel.h"
#include "app/document/Corvane3DatabaseDocument.h"
#include "app/document/DocumentUndo.h"
#include "app/preferences/Preferences.h"

namespace corvane::app {

RecordCommands::RecordCommands(Corvane3DatabaseDocument& document, DatabaseTable& table, DocumentUndo& undo,
                               CommandGuard& guard, Alerts& alerts, SettingsStore& settings, QWidget* window)
    : QObject(window),
      document_(document),
      table_(table),
      undo_(undo),
      guard_(guard),
      alerts_(alerts),
      settings_(settings),
      window_(window) {}

// The shared tail of sorting and recalculating, run after their undo step.
void RecordCommands::TakeChange() {
  document_.SetEdited(true);
  table_.ReloadRows();
  Q_EMIT rowsChanged();
}

void RecordCommands::AddNewRecord() {
  // The record limit is checked before the permission, so a full database warns without asking for
  // it.
  if (document_.Engine().AtRecordLimit()) {
    alerts_.Warn(window_, tr("Error"),
                 tr("Sorry, You have reached the maximum allowed records for a database!"));
    return;
  }
  if (guard_.Granted(RecordOperation::kAdd)) ContinueAddNewRecord();
}

void RecordCommands::ContinueAddNewRecord() {
  int record = -1;
  QString why;
  // The lambda tells undo_.Record whether the add happened: false when the engine gave a negative
  // record.
  undo_.Record(tr("New Record"), [&] {
    record = document_.Engine().AddNewRecord(&why);
    return record >= 0;
  });
  if (record < 0) {
    alerts_.Warn(window_, tr("The record could not be added."),
                 why.isEmpty() ? tr("The record could not be added.") : why);
    return;
  }
  document_.SetEdited(true);
  table_.ReloadRows();
  const int row = document_.Engine().RowForRecord(record);
  // A view that filters records can leave the new record without a row; the table then selects
  // nothing and the status message says so.
  if (row < 0) {
    Q_EMIT statusMessage(tr("The new record is not shown by this view."), 6000);
    return;
  }
  table_.SelectRow(row);
  // Start typing into the first cell that takes text.
  DatabaseTableModel& model = table_.Model();
  // Columns are tried left to right; the first editable one gets the cursor and an editor, and
  // when none is editable nothing opens.
  for (int c = 0; c < model.columnCount(); ++c) {
    const QModelIndex index = model.index(row, c);
    if (model.flags(index) & Qt::ItemIsEditable) {
      table_.View()->setCurrentIndex(index);
      table_.View()->edit(index);
      break;
    }
  }
}

void RecordCommands::DeleteSelectedRecord() {
  const int row = table_.SelectedRow();
  if (row < 0) return;
  if (!guard_.Granted(RecordOperation::kDelete)) return;
  DeleteRow(row);
}

void RecordCommands::DeleteRow(int row) {
  const int record = table_.Model().RecordForRow(row);
  if (record < 0) return;
  // A refusal from the engine for this record stops the delete before the question, so the person
  // is not asked about a delete that cannot happen.
  if (guard_.Refused(tr("The record was not deleted."), document_.Engine().DeleteRefusal(record))) return;
  if (!DeleteConfirmed()) return;
  table_.View()->clearSelection();
  QString why;
  if (!undo_.Record(tr("Delete Record"), [&] { return document_.Engine().DeleteRecord(record, &why); })) {
    // A failure inside the undo step is reported through the guard with the engine's reason.
    guard_.Refused(tr("The record was not deleted."), why);
    return;
  }
  document_.SetEdited(true);
  table_.ReloadRows();
  const int rows = table_.Model().rowCount();
  // The same row index is selected again, held to the last row: deleting row 4 of 5 leaves 4 rows
  // and selects row 3.
  if (rows > 0) table_.SelectRow(std::min(row, rows - 1));
  Q_EMIT rowsChanged();
}

bool RecordCommands::DeleteConfirmed() {
  // Only the exact value "NO" skips the question; a missing setting reads as "YES".
  if (settings_.StringOr(keys::kAskBeforeDeletingRecord, "YES") == "NO") return true;
  bool dontAskAgain = false;
  const int answer = alerts_.AskWithCheckBox(
      window_, tr("Delete this record?"),
      tr("Are you sure you want to delete this record? Edit > Undo brings it back."),
      {tr("Cancel"), tr("Delete")}, tr("Do not ask again"), &dontAskAgain, 0);
  // Answer 1 is the Delete button; any other answer keeps the record.
  if (answer != 1) return false;
  // Only a confirmed delete turns the question off; the Preferences bring
  // it back.
  if (dontAskAgain) SetPreferenceYes(settings_, keys::kAskBeforeDeletingRecord, false);
  return true;
}

void RecordCommands::EditCurrentCell() {
  DatabaseTableModel& model = table_.Model();
  QTableView* view = table_.View();
  QModelIndex index = view->currentIndex();
  // With no current cell, column 0 of the selected row is used, or row 0 when nothing is selected
  // and SelectedRow is negative.
  if (!index.isValid()) {
    if (model.rowCount() == 0 || model.columnCount() == 0) return;
    index = model.index(std::max(table_.SelectedRow(), 0), 0);
  }
  // When the table's editing is locked, the edit permission is asked and, once granted, editing is
  // unlocked before the cell is checked.
  if (!model.EditingAllowed()) {
    if (!guard_.Granted(RecordOperation::kEdit)) return;
    table_.UnlockEditing();
  }
  if (guard_.Refused(tr("This value cannot be changed."), model.CellRefusal(index))) return;
  // A cell the engine allows but the table does not edit gets its own warning.
  if (!model.CellEditable(index)) {
    alerts_.Warn(window_, tr("This value cannot be changed."),
                 tr("This field is not edited in the table."));
    return;
  }
  view->setCurrentIndex(index);
  // Checkbox cells are toggled in place through the model instead of opening an editor.
  if (model.flags(index) & Qt::ItemIsUserCheckable) {
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    model.setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    return;
  }
  view->edit(index);
}

SortPanel* RecordCommands::Sorter() {
  // Made on the first call and parented to the window, so the connection to PerformSort is made
  // only once.
  if (!sortPanel_) {
    sortPanel_ = new SortPanel(window_);
    connect(sortPanel_, &SortPanel::sortRequested, this, &RecordCommands::PerformSort);
  }
  return sortPanel_;
}

void RecordCommands::ShowSortPanel() {
  Sorter()->Rebuild(document_.Engine());
  sortPanel_->show();
  sortPanel_->raise();
  sortPanel_->activateWindow();
  // Focus goes to the first key's field popup.
  sortPanel_->FieldPopup(0)->setFocus();
}

void RecordCommands::HideSortPanel() {
  if (sortPanel_) sortPanel_->hide();
}

void RecordCommands::PerformSort(const std::array<SortKey, 3>& keys) {
  // The lambda always reports success, so every sort goes through as a change.
  undo_.Record(tr("Sort"), [&] {
    document_.Engine().Sort(keys);
    return true;
  });
  TakeChange();
}

// Example: current keys {2 forward, 5 reverse, unset} and a click on 5 give {5 forward, 2
// forward}; a second click on 5 gives {5 reverse, 2 forward}. Unset keys (field below 0) and the
// clicked field are skipped, and slots left over keep a default SortKey's values.
std::array<SortKey, 3> HeaderSortKeys(const std::array<SortKey, 3>& current, int field) {
  std::array<SortKey, 3> keys;
  keys[0].field = field;
  keys[0].forward = current[0].field == field ? !current[0].forward : true;
  std::size_t next = 1;
  for (const SortKey& key : current) {
    // Stops once all three slots are filled.
    if (next == keys.size()) break;
    if (key.field < 0 || key.field == field) continue;
    keys[next++] = key;
  }
  return keys;
}

void RecordCommands::SortByHeader(int field) {
  QString why;
  // A field the engine cannot sort by warns and leaves the order as it is; the engine's reason is
  // shown, or else a message naming the field.
  if (!document_.Engine().Sortable(field, &why)) {
    alerts_.Warn(window_, tr("The records were not sorted."),
                 why.isEmpty() ? tr("The records cannot be sorted by the field \"%1\".")
                                     .arg(document_.Engine().Field(field).name)
                               : why);
    return;
  }
  PerformSort(HeaderSortKeys(document_.Engine().SortKeys(), field));
}

void RecordCommands::RecalculateAll() {
  DocumentDatabase& engine = document_.Engine();
  if (!engine.HasCalculations()) {
    alerts_.Tell(window_, tr("Nothing to Recalculate"),
                 tr("This database has no Calculated or Conditional field."));
    return;
  }
  if (!guard_.Granted(RecordOperation::kEdit)) return;
  // Opening and sorting never recalculate, because each record changed is
  // stamped as edited now and would win over an edit made in another copy;
  // this is the one place a person asks for it.
  const bool pending = engine.RecalculationPending();
  int changed = 0;
  const bool recorded = undo_.Record(tr("Recalculate"), [&] {
    changed = engine.RecalculateAll();
    return changed > 0 || pending;
  });
  if (recorded) TakeChange();
  // Example: 0 changed records say every value was up to date, 1 gives the singular, 7 gives
  // "Recalculated: 7 records changed."
  const QString done = changed == 0   ? tr("Every calculated value was up to date.")
                       : changed == 1 ? tr("Recalculated: 1 record changed.")
                                      : tr("Recalculated: %n records changed.", nullptr, changed);
  Q_EMIT statusMessage(done, 6000);
}

}  // namespace corvane::app
