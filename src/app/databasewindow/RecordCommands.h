// The database window's record commands: a new record, deleting the
// selected one (after asking, unless the preference says not to), editing the current cell, sorting (with the sort panel)
// and recalculating every record. Each change is one undo step.
#pragma once

#include <QObject>
#include <array>

#include "app/document/DocumentDatabase.h"

class QWidget;

namespace corvane {
class SettingsStore;
}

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
  // The alerts and the sort panel are shown over `window`; the settings
  // say whether a delete is asked about first.
  RecordCommands(Corvane3DatabaseDocument& document, DatabaseTable& table, DocumentUndo& undo, CommandGuard& guard,
                 Alerts& alerts, SettingsStore& settings, QWidget* window);

  void AddNewRecord();
  void DeleteSelectedRecord();
  void EditCurrentCell();

  // The sort panel (made when first asked for).
  SortPanel* Sorter();
  void ShowSortPanel();
  void HideSortPanel();
  void PerformSort(const std::array<SortKey, 3>& keys);
  // A click on a field's column header: that field becomes the first sort
  // key (reversed when it already was the first), the earlier keys follow,
  // and the sort runs as the Sort command's does (one undo step).
  void SortByHeader(int field);
  // Records > Recalculate All Records, after the edit permission.
  void RecalculateAll();

 Q_SIGNALS:
  // The records shown changed (their number, the selection).
  void rowsChanged();
  void statusMessage(const QString& text, int timeout);

 private:
  void ContinueAddNewRecord();
  void DeleteRow(int row);
  // The question before a delete (unless the person asked not to be asked
  // again); true to go on.
  bool DeleteConfirmed();
  void TakeChange();

  Corvane3DatabaseDocument& document_;
  DatabaseTable& table_;
  DocumentUndo& undo_;
  CommandGuard& guard_;
  Alerts& alerts_;
  SettingsStore& settings_;
  QWidget* window_;
  SortPanel* sortPanel_ = nullptr;
};

// The keys a click on `field`'s header sorts by: the field first (forward,
// or the reverse of its direction when it already was the first key), then
// the other keys of `current` in their order, without the field.
std::array<SortKey, 3> HeaderSortKeys(const std::array<SortKey, 3>& current, int field);

}  // namespace corvane::app
