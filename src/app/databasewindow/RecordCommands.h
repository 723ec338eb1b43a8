// The database window's record commands: a new record, deleting the
// selected one, editing the current cell, sorting (with the sort panel)
// and recalculating every record. Each change is one undo step.
#pragma once

#include <QObject>
#include <array>

#include "app/document/DocumentDatabase.h"

class QWidget;

namespace corvane::app {

class Alerts;
class CommandGuard;
class Corvane3DatabaseDocument;
class DatabaseTable;
class DocumentUndo;
class SortPanel;

class RecordCommands : public QObject {
  Q_OBJECT

 public:
  // The alerts and the sort panel are shown over `window`.
  RecordCommands(Corvane3DatabaseDocument& document, DatabaseTable& table, DocumentUndo& undo, CommandGuard& guard,
                 Alerts& alerts, QWidget* window);

  void AddNewRecord();
  void DeleteSelectedRecord();
  void EditCurrentCell();

  // The sort panel (made when first asked for).
  SortPanel* Sorter();
  void ShowSortPanel();
  void HideSortPanel();
  void PerformSort(const std::array<SortKey, 3>& keys);
  // Records > Recalculate All Records, after the edit permission.
  void RecalculateAll();

 Q_SIGNALS:
  // The records shown changed (their number, the selection).
  void rowsChanged();
  void statusMessage(const QString& text, int timeout);

 private:
  void ContinueAddNewRecord();
  void DeleteRow(int row);
  void TakeChange();

  Corvane3DatabaseDocument& document_;
  DatabaseTable& table_;
  DocumentUndo& undo_;
  CommandGuard& guard_;
  Alerts& alerts_;
  QWidget* window_;
  SortPanel* sortPanel_ = nullptr;
};

}  // namespace corvane::app
