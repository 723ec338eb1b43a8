// Settling the records that were edited in both copies of a database
// within the same minute (a merge or a sync cannot tell which is newer and
// leaves both). The window lists such records of the open document
// against another copy; for the selected one it shows both versions field
// by field, the differing fields marked, each with a box per version to
// tick (Space on the cell, or a click), or every field of one copy at once. Apply makes the choice an edit
// of the document stamped now, one undoable step, so that the next sync
// carries it to the other copy and both agree.
#pragma once

#include <QDialog>
#include <memory>
#include <vector>

#include "merge/DatabaseDiff.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace corvane::app {

class Alerts;
class Corvane3DatabaseWindow;
class DatabaseCopy;

class ConflictReviewWindow : public QDialog {
  Q_OBJECT

 public:
  // Which copy a field is taken from.
  enum Copy : int { kThisCopy = 0, kOtherCopy = 1 };

  // `other` is open; `thisName` and `otherName` head the two columns
  // ("Desktop copy", "Handheld copy").
  ConflictReviewWindow(Corvane3DatabaseWindow& window, Alerts& alerts, std::unique_ptr<DatabaseCopy> other,
                       const QString& thisName, const QString& otherName);
  ~ConflictReviewWindow() override;

  // The records edited in both copies within the same minute, as listed.
  int ConflictCount() const { return static_cast<int>(conflicts_.size()); }
  QListWidget* RecordList() const { return list_; }
  // Rows: the used fields in display order; columns: the field, this
  // copy's value, the other's.
  QTableWidget* FieldTable() const { return fields_; }
  QPushButton* ApplyButton() const { return apply_; }
  QPushButton* TakeThisButton() const { return takeThis_; }
  QPushButton* TakeOtherButton() const { return takeOther_; }
  QLabel* StatusLabel() const { return status_; }

  void SelectConflict(int index);
  // Whether the field table's row differs between the copies.
  bool RowDiffers(int row) const;
  // The copy taken for a differing row of the field table.
  void TakeField(int row, Copy copy);
  Copy TakenFor(int row) const;
  // Every field of one copy.
  void TakeAll(Copy copy);
  // Settles the selected record as chosen; false (after saying why) when
  // the document refused it.
  bool Apply();

 Q_SIGNALS:
  // A record was settled (the document changed).
  void settled();

 private:
  // The conflicts again, after a change of the document (apply, undo).
  void Rescan();
  void ShowConflict();
  // A version's box was ticked or cleared: it becomes the row's choice.
  void OnVersionClicked(int row, int column);
  void ShowChoice(int row);
  void UpdateButtons();

  Corvane3DatabaseWindow& window_;
  Alerts& alerts_;
  std::unique_ptr<DatabaseCopy> other_;
  std::vector<DiffChanged> conflicts_;
  // Per row of the field table: the field, and its choice when it differs.
  std::vector<int> rowFields_;
  // -1 for a row that does not differ, else the copy taken (Copy).
  std::vector<int> rowChoices_;
  bool wholeOther_ = false;

  QListWidget* list_;
  QTableWidget* fields_;
  QLabel* status_;
  QPushButton* takeThis_;
  QPushButton* takeOther_;
  QPushButton* apply_;
  QPushButton* close_;
};

}  // namespace corvane::app
