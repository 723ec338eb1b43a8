// The database window's table: the view of the records, its model and cell
// delegate, the selected row, the columns' widths, whether cells may be
// edited, why typing into a guarded cell changes nothing, and the column
// headers (a click asks for a sort, the indicator shows the first key).
#pragma once

#include <QList>
#include <QObject>

#include "app/document/DocumentDatabase.h"

class QTableView;
class QWidget;

namespace corvane::app {

class CommandGuard;
class DatabaseTableModel;

class DatabaseTable : public QObject {
  Q_OBJECT

 public:
  // The view is made inside `viewParent`; the model belongs to this object.
  DatabaseTable(DocumentDatabase& engine, CommandGuard& guard, QWidget* viewParent, QObject* parent);

  DatabaseTableModel& Model() { return *model_; }
  QTableView* View() const { return view_; }

  // The selected row, or -1.
  int SelectedRow() const;
  // Selects (and shows) a row; a row out of range clears the selection.
  void SelectRow(int row);
  // The record of the selected row, or -1.
  int SelectedRecord() const;
  // The widths the fields ask for; the widths as drawn now.
  void ApplyColumnWidths();
  QList<int> ColumnWidths() const;

  // Cells take edits when the edit permission allows them, or once the
  // user gave its password (UnlockEditing).
  void UpdateEditing();
  void UnlockEditing();

  // The rows again, after the records or the filter changed.
  void ReloadRows();
  // The header's sort indicator on the column of the first sort key (none
  // when that field has no column or nothing is sorted).
  void ShowSortIndicator();

 Q_SIGNALS:
  // A row was double-clicked: the record form opens the record.
  void recordActivated(int record);
  void selectionChanged();
  // A column header was clicked: the field of that column.
  void headerClicked(int field);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  DocumentDatabase& engine_;
  CommandGuard& guard_;
  DatabaseTableModel* model_;
  QTableView* view_;
  bool editUnlocked_ = false;
};

}  // namespace corvane::app
