// The record form: one record as a column of rows, one per visible field in
// display order, generated from the schema. Values are read from and
// written into the engine's working record as they are edited; Save stores
// the record (with its save-time values, calculations and place in the
// sort order), New, Previous and Next save and move on, Delete asks and
// deletes. Popup menus offer the field's popup list (nested by level),
// "Edit Popup List..", and date presets.
//
// Keyboard: Tab moves from row to row, Enter saves, Escape cancels, Page Up
// and Page Down go to the previous and next record.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "app/recordform/RecordEditor.h"
#include "app/recordform/RecordFormLayout.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace corvane::app {

class Alerts;
class DateTimeControl;
class PictureControl;
class DocumentUndo;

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
};

class RecordForm : public QDialog {
  Q_OBJECT

 public:
  // The controls of one row (null where the row has none).
  struct Row {
    FormField field;
    FormRow geometry;
    QLabel* label = nullptr;
    QPushButton* button = nullptr;      // link buttons
    QLabel* valueLabel = nullptr;       // Unique, Linked, Calculated, ...
    QLineEdit* line = nullptr;          // Integer, Float
    QPlainTextEdit* text = nullptr;     // Text, Note, DB Popup
    QToolButton* pulldown = nullptr;    // the small popup beside the value
    QPushButton* popup = nullptr;       // a Popup field's button
    QCheckBox* check = nullptr;
    PictureControl* picture = nullptr;
    DateTimeControl* dateTime = nullptr;
    bool edited = false;  // changed by the user since it was loaded
  };

  RecordForm(DocumentDatabase& engine, RecordFormHost host, QWidget* parent = nullptr);
  ~RecordForm() override;

  // Shows record `record` (or a new record); false when it cannot be
  // loaded.
  bool Open(int record, bool isNew);

  RecordEditor& Engine() { return engine_; }
  const std::vector<Row>& Rows() const { return rows_; }
  // The row of a field, or null.
  Row* RowOfField(int field);
  int FirstTextRow() const { return firstText_; }
  int DocumentHeight() const;
  QPushButton* SaveButton() const { return saveButton_; }
  QPushButton* CancelButton() const { return cancelButton_; }
  QPushButton* DeleteButton() const { return deleteButton_; }
  QPushButton* NewButton() const { return newButton_; }
  QToolButton* PreviousButton() const { return previousButton_; }
  QToolButton* NextButton() const { return nextButton_; }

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

 Q_SIGNALS:
  // The database changed (a save, an addition, a deletion).
  void recordsChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void reject() override;

 private:
  // ---- building (RecordFormRows.cpp) -----------------------------------
  void CreateForm();
  void FreeScreenElements();
  void CreateRow(Row& row);
  void PlaceRows();
  void LoadForm();
  void LoadRow(Row& row);
  void ConnectRow(Row& row);
  void BuildPopupMenu(QMenu* menu, const Row& row);
  void RefreshCalculatedRows();
  void CheckRecalc(int field, bool always);
  void SaveFormData();
  // Text typed into an Integer or Float box that the engine cannot read
  // as its field's type is refused with the engine's words, and the box
  // gets the focus; true when every typed value is taken.
  bool TypedValuesAccepted();
  void TextChanged(Row& row);
  void DateTimeChanged(Row& row);

  // ---- commands (RecordForm.cpp) ----------------------------------------
  void ShowHideArrowButtons();
  void MoveTo(bool previous);
  void ContinueDeleteRecord();
  bool LoadRecord(int record, bool isNew);
  bool SameEncipheredRows() const;
  int FormWidth() const;

  RecordEditor engine_;
  RecordFormHost host_;
  std::vector<Row> rows_;
  int firstText_ = -1;
  QScrollArea* scroll_ = nullptr;
  QWidget* document_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  QPushButton* deleteButton_ = nullptr;
  QPushButton* newButton_ = nullptr;
  QToolButton* previousButton_ = nullptr;
  QToolButton* nextButton_ = nullptr;
  QLabel* positionLabel_ = nullptr;
  bool loading_ = false;
  int placedWidth_ = -1;
};

}  // namespace corvane::app
