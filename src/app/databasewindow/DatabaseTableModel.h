// The database window's table: row r is record filter-table[r] of the
// current view, one column per shown field. Every cell's text is asked of
// the engine when the view paints it; nothing of the database is copied.
#pragma once

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <vector>

#include "app/document/DocumentDatabase.h"

namespace corvane::app {

// What a cell shows instead of an enciphered value.
inline QString EncipheredText() { return QCoreApplication::translate("DatabaseTableModel", "[enciphered]"); }

class DatabaseTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit DatabaseTableModel(DocumentDatabase& engine, QObject* parent = nullptr);

  // The column's field number, or -1.
  int FieldForColumn(int column) const;
  // The column showing the field, or -1.
  int ColumnForField(int field) const;
  // The record shown in the row, or -1.
  int RecordForRow(int row) const { return engine_.RecordForRow(row); }
  const FieldInfo& ColumnInfo(int column) const { return columns_[static_cast<std::size_t>(column)]; }
  // The width a column starts with: twice the field's pixels shown.
  int ColumnWidth(int column) const;

  // Whether cells may be written (the edit permission allows it).
  void SetEditingAllowed(bool allowed);
  bool EditingAllowed() const { return editingAllowed_; }
  // Whether a cell could be edited once editing is allowed.
  bool CellEditable(const QModelIndex& index) const;
  // Why the cell's value may not be changed (an enciphered value of a
  // locked document, a damaged file); empty when nothing guards it.
  QString CellRefusal(const QModelIndex& index) const;

  // The columns again (fields, order and widths changed: a view switch).
  void ReloadColumns();
  // The rows again (the filter table was rebuilt).
  void ReloadRows();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The cell's text as shown (also for printing).
  QString DisplayText(int row, int column) const;

 Q_SIGNALS:
  // A cell is about to be written (the state before it can be kept for
  // undo); cellEdited or cellEditDropped follows.
  void cellAboutToBeEdited();
  // A cell was written: the document has unsaved changes.
  void cellEdited();
  // The cell was not written after all.
  void cellEditDropped();
  // A cell's text was refused (not a number, out of range, ...).
  void cellRefused(const QString& why);

 private:
  DocumentDatabase& engine_;
  std::vector<FieldInfo> columns_;
  bool editingAllowed_ = false;
};

}  // namespace corvane::app
