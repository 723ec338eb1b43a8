// The record form: one record as a column of rows, one per visible field in
// display order, generated from the schema (RecordFormRows), with its
// buttons. Values are written into the engine's working record as they are
// edited; Save stores the record (with its save-time values, calculations
// and place in the sort order), New, Previous and Next save and move on,
// Delete asks and deletes. Popup menus offer the field's popup list (nested
// by level), "Edit Popup List..", and date presets (RecordFormPopupMenus).
//
// Keyboard: Tab moves from row to row, Enter saves, Escape cancels, Page Up
// and Page Down go to the previous and next record.
//
// Closing the window (its close button, Alt+F4) with edits not saved asks
// whether to save them, discard them (what Cancel does) or keep the form
// open; without edits it closes as Cancel does.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

#include "app/recordform/RecordEditor.h"
#include "app/recordform/RecordFormRow.h"

class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace corvane::app {

class Alerts;
class DocumentUndo;
class RecordFormPopupMenus;
class RecordFormRows;

// What the form needs from its database window.
struct RecordFormHost {
  Alerts* alerts = nullptr;
  DocumentUndo* undo = nullptr;  // may be null
  // Asks the permission for an operation (with its alerts and password
  // window); true to go on.
  std::function<bool(RecordOperation)> permission;
  // A link button: follow field `field` of record `record`.
  std::function<void(int record, int field)> followLink;
  // The documents open in windows (a linked delete reaches them first).
  std::function<std::vector<DocumentDatabase*>()> openDocuments;
  // What a delete with linked records changed in other databases.
  std::function<void(LinkedDeletion)> linkedDeleted;
  // Set when the record may only be looked at (a damaged file): the
  // values are shown, nothing can be changed or saved, and this line
  // above the buttons says why.
  QString readOnly;
};

class RecordForm : public QDialog {
  Q_OBJECT

 public:
  using Row = RecordFormRow;

  RecordForm(DocumentDatabase& engine, RecordFormHost host, QWidget* parent = nullptr);
  ~RecordForm() override;

  // Shows record `record` (or a new record); false when it cannot be
  // loaded.
  bool Open(int record, bool isNew);

  RecordEditor& Engine() { return engine_; }
  const std::vector<Row>& Rows() const;
  // The row of a field, or null.
  Row* RowOfField(int field);
  int FirstTextRow() const;
  int DocumentHeight() const;
  QPushButton* SaveButton() const { return saveButton_; }
  QPushButton* CancelButton() const { return cancelButton_; }
  QPushButton* DeleteButton() const { return deleteButton_; }
  QPushButton* NewButton() const { return newButton_; }
  QToolButton* PreviousButton() const { return previousButton_; }
  QToolButton* NextButton() const { return nextButton_; }
  bool IsReadOnly() const { return !host_.readOnly.isEmpty(); }
  QLabel* ReadOnlyNote() const { return readOnlyNote_; }

  // ---- commands -----------------------------------------------------------
  void SaveButtonPressed();
  void CancelButtonPressed();
  void NewButtonPressed();
  void DeleteButtonPressed();
  void PreviousButtonPressed();
  void NextButtonPressed();
  // Writes the rows into the working record and saves it; false when a
  // typed value was refused or the save failed (the user was told).
  bool SaveRecord();
  // The popup menu of a row as it is about to open, and choosing its item
  // with tag `tag` (-1 title or "No Value", -2 "Edit Popup List..").
  QMenu* PopupMenuOf(int field);
  void PopupItemChosen(int field, int tag);
  // The popup list editor closed: popup titles and calculations again.
  void EditPopupsDone();
  // Opens the popup list editor of a field (modal).
  void ShowEditPopupsScreen(int field);
  // The document's date and time formats changed: the date and time rows
  // show them.
  void FormatsChanged();

 Q_SIGNALS:
  // The database changed (a save, an addition, a deletion).
  void recordsChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void ShowHideArrowButtons();
  void MoveTo(bool previous);
  void FollowLink(int field);
  void ContinueDeleteRecord();
  bool LoadRecord(int record, bool isNew);
  // Puts the focus on the first field that can be edited.
  void FocusFirstField();
  // Text typed into an Integer or Float box that the engine cannot read
  // as its field's type is refused with the engine's words, and the box
  // gets the focus; true when every typed value is taken.
  bool TypedValuesAccepted();
  // Whether the record holds edits that were not saved.
  bool HasUnsavedEdits() const;
  int FormWidth() const;
  // A read-only form: every value control takes no edits, and the buttons
  // that would change the database are off.
  void LockControls();

  RecordEditor engine_;
  RecordFormHost host_;
  QScrollArea* scroll_ = nullptr;
  std::unique_ptr<RecordFormRows> rows_;
  std::unique_ptr<RecordFormPopupMenus> menus_;
  QPushButton* saveButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  QPushButton* deleteButton_ = nullptr;
  QPushButton* newButton_ = nullptr;
  QToolButton* previousButton_ = nullptr;
  QToolButton* nextButton_ = nullptr;
  QLabel* positionLabel_ = nullptr;
  QLabel* readOnlyNote_ = nullptr;
};

}  // namespace corvane::app
