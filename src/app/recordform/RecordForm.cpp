/*
 * The record dialog builds a scrolling column of field rows (RecordFormRows) with a button bar
 * below, and sends every edit through the RecordEditor's working record. Open and LoadRecord load
 * a record into the editor, build or refit the rows, fill in their values, update the arrows and
 * title, and lock everything when the form is read-only. Save, New, Previous, Next and following a
 * link all pass through SaveRecord first. SaveRecord checks typed numbers, writes the edited rows,
 * saves (inside the undo history when there is one) and emits recordsChanged when something was
 * stored. Popup menus are filled from the rows' signals by RecordFormPopupMenus just before they
 * open. Deleting asks, checks permission and the document's refusal, then deletes, with or without
 * linked records.
 */
#include "app/recordform/RecordForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include "app/common/Alerts.h"
#include "app/recordform/DateTimeControl.h"
#include "app/recordform/PictureControl.h"
#include "app/document/DocumentUndo.h"
#include "app/recordform/PopupListEditor.h"
#include "app/recordform/RecordFormPopupMenus.h"
#include "app/recordform/RecordFormRows.h"
#include "engine/FieldKinds.h"

namespace corvane::app {

RecordForm::RecordForm(DocumentDatabase& engine, RecordFormHost host, QWidget* parent)
    : QDialog(parent), engine_(engine), host_(std::move(host)) {
  setObjectName(QStringLiteral("EditRecordScreen"));
  setWindowModality(Qt::WindowModal);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 8);
  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(false);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setBackgroundRole(QPalette::Window);
  // Tab goes from field to field; the area itself takes no stop.
  scroll_->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(scroll_, 1);
  // Watching the viewport lets eventFilter re-place the rows whenever the view's width changes.
  scroll_->viewport()->installEventFilter(this);
  rows_ = std::make_unique<RecordFormRows>(engine_, scroll_, this, host_.alerts);
  // menus_ keeps a reference to *rows_, so rows_ must exist first. Because it is declared after
  // rows_, menus_ is also destroyed before it.
  menus_ = std::make_unique<RecordFormPopupMenus>(engine_, *rows_);
  connect(rows_.get(), &RecordFormRows::linkClicked, this, &RecordForm::FollowLink);
  connect(rows_.get(), &RecordFormRows::menuAboutToShow, this,
          [this](QMenu* menu, int field) {
            // The menu is filled only while its field still has a row; otherwise it opens as it
            // is.
            if (const Row* row = rows_->RowOfField(field)) menus_->Build(menu, *row);
          });
  connect(rows_.get(), &RecordFormRows::menuItemChosen, this, &RecordForm::PopupItemChosen);

  auto* bar = new QHBoxLayout();
  bar->setContentsMargins(20, 0, 20, 0);
  saveButton_ = new QPushButton(tr("Save"), this);
  cancelButton_ = new QPushButton(tr("Cancel"), this);
  deleteButton_ = new QPushButton(tr("Delete"), this);
  newButton_ = new QPushButton(tr("New"), this);
  // Save is the default button, so Enter in a line box saves. The other buttons never take the
  // default role when they get the focus.
  saveButton_->setDefault(true);
  for (QPushButton* b : {cancelButton_, deleteButton_, newButton_}) b->setAutoDefault(false);
  saveButton_->setToolTip(tr("Save the record and close the form (Enter)"));
  cancelButton_->setToolTip(tr("Close the form without saving (Escape)"));
  newButton_->setToolTip(tr("Save the record and start a new one"));
  previousButton_ = new QToolButton(this);
  previousButton_->setArrowType(Qt::LeftArrow);
  previousButton_->setAccessibleName(tr("Previous record"));
  previousButton_->setToolTip(tr("Save and go to the previous record (Page Up)"));
  nextButton_ = new QToolButton(this);
  nextButton_->setArrowType(Qt::RightArrow);
  nextButton_->setAccessibleName(tr("Next record"));
  nextButton_->setToolTip(tr("Save and go to the next record (Page Down)"));
  positionLabel_ = new QLabel(this);
  bar->addWidget(saveButton_);
  bar->addWidget(cancelButton_);
  bar->addWidget(deleteButton_);
  bar->addWidget(newButton_);
  bar->addStretch(1);
  bar->addWidget(positionLabel_);
  bar->addWidget(previousButton_);
  bar->addWidget(nextButton_);
  // The note exists only for a read-only form; otherwise readOnlyNote_ stays null.
  if (IsReadOnly()) {
    readOnlyNote_ = new QLabel(host_.readOnly, this);
    readOnlyNote_->setObjectName(QStringLiteral("readOnlyNote"));
    readOnlyNote_->setWordWrap(true);
    readOnlyNote_->setContentsMargins(20, 4, 20, 4);
    layout->addWidget(readOnlyNote_);
  }
  layout->addLayout(bar);

  connect(saveButton_, &QPushButton::clicked, this, &RecordForm::SaveButtonPressed);
  connect(cancelButton_, &QPushButton::clicked, this, &RecordForm::CancelButtonPressed);
  connect(deleteButton_, &QPushButton::clicked, this, &RecordForm::DeleteButtonPressed);
  connect(newButton_, &QPushButton::clicked, this, &RecordForm::NewButtonPressed);
  connect(previousButton_, &QToolButton::clicked, this, &RecordForm::PreviousButtonPressed);
  connect(nextButton_, &QToolButton::clicked, this, &RecordForm::NextButtonPressed);
  // Page Up and Page Down from anywhere in the form (the rows' own editors
  // are caught in eventFilter before they scroll).
  auto* pageUp = new QShortcut(QKeySequence(Qt::Key_PageUp), this);
  connect(pageUp, &QShortcut::activated, this, [this] { MoveTo(true); });
  auto* pageDown = new QShortcut(QKeySequence(Qt::Key_PageDown), this);
  connect(pageDown, &QShortcut::activated, this, [this] { MoveTo(false); });
  // The rows are built in Open from the viewport width after this resize.
  resize(560, 620);
}

RecordForm::~RecordForm() = default;

int RecordForm::FormWidth() const {
  // The rows' view is 20 narrower than the form it stands for.
  return std::max(360, scroll_->viewport()->width() + 20);
}

const std::vector<RecordForm::Row>& RecordForm::Rows() const { return rows_->Rows(); }
RecordForm::Row* RecordForm::RowOfField(int field) { return rows_->RowOfField(field); }
int RecordForm::FirstTextRow() const { return rows_->FirstTextRow(); }
int RecordForm::DocumentHeight() const { return rows_->DocumentHeight(); }

bool RecordForm::Open(int record, bool isNew) {
  if (!engine_.Load(record, isNew)) return false;
  // Build must come before Load: Load fills the controls that Build creates.
  rows_->Build(FormWidth());
  rows_->Load();
  ShowHideArrowButtons();
  // LockControls runs before FocusFirstField, so read-only boxes and disabled controls are passed
  // over. The Cancel focus it sets stays unless some other control still takes focus.
  if (IsReadOnly()) LockControls();
  FocusFirstField();
  return true;
}

// Text boxes become read-only rather than disabled, so their values can still be selected. Every
// other control is disabled. Cancel becomes the default, so Enter closes the form.
void RecordForm::LockControls() {
  for (const Row& row : rows_->Rows()) {
    if (row.line) row.line->setReadOnly(true);
    if (row.text) row.text->setReadOnly(true);
    for (QWidget* w : std::initializer_list<QWidget*>{row.popup, row.check, row.pulldown, row.picture, row.dateTime})
      if (w) w->setEnabled(false);
  }
  for (QPushButton* b : {saveButton_, deleteButton_, newButton_}) b->setEnabled(false);
  cancelButton_->setDefault(true);
  cancelButton_->setFocus();
}

void RecordForm::FocusFirstField() {
  // The first control that takes typing or a key press, not the buttons
  // below: a read-only box or a disabled control is passed over.
  for (const Row& row : rows_->Rows()) {
    QWidget* control = ValueControl(row);
    if (!control || !control->isEnabled() || !(control->focusPolicy() & Qt::TabFocus)) continue;
    if (const auto* line = qobject_cast<QLineEdit*>(control); line && line->isReadOnly()) continue;
    if (const auto* text = qobject_cast<QPlainTextEdit*>(control); text && text->isReadOnly()) continue;
    control->setFocus(Qt::TabFocusReason);
    return;
  }
}

// Unlike Open, this keeps the built rows when they fit the new record, scrolls back to the top,
// and leaves the focus alone.
bool RecordForm::LoadRecord(int record, bool isNew) {
  if (!engine_.Load(record, isNew)) return false;
  // The rows stay unless this record enciphers other fields.
  if (!rows_->FitLoadedRecord()) rows_->Build(FormWidth());
  rows_->Load();
  ShowHideArrowButtons();
  if (IsReadOnly()) LockControls();
  scroll_->verticalScrollBar()->setValue(0);
  return true;
}

void RecordForm::ShowHideArrowButtons() {
  // The arrows follow the view. After a save moves the record in the sort order, calling this
  // again updates them.
  previousButton_->setEnabled(engine_.Neighbour(true) >= 0);
  nextButton_->setEnabled(engine_.Neighbour(false) >= 0);
  const DocumentDatabase& db = engine_.Engine();
  if (engine_.IsNew()) {
    positionLabel_->setText(tr("New record"));
    setWindowTitle(tr("%1: New Record").arg(db.DatabaseName()));
  } else {
    const int row = db.RowForRecord(engine_.RecordNumber());
    // Example: view row 4 of 10 shows "Record 5 of 10". A record not in the view (row -1) shows
    // its record number plus one instead.
    positionLabel_->setText(row >= 0 ? tr("Record %1 of %2").arg(row + 1).arg(db.RowCount())
                                     : tr("Record %1").arg(engine_.RecordNumber() + 1));
    setWindowTitle(tr("%1: Record").arg(db.DatabaseName()));
  }
}

bool RecordForm::TypedValuesAccepted() {
  QString why;
  // Only an Integer or Float line box can be refused, so the refused row's line box takes the
  // focus. Its text is selected so that typing replaces it.
  Row* refused = rows_->RefusedTypedValue(&why);
  if (!refused) return true;
  if (host_.alerts) host_.alerts->Warn(this, tr("The record was not saved."), why);
  refused->line->setFocus();
  refused->line->selectAll();
  return false;
}

bool RecordForm::SaveRecord() {
  // A read-only form has nothing to store, so it answers true and moving to another record still
  // works.
  if (IsReadOnly()) return true;  // nothing was changed: moving on stores nothing
  // Typed values are checked before WriteEdited, so text the engine cannot read never reaches the
  // working record.
  if (!TypedValuesAccepted()) return false;
  rows_->WriteEdited();
  // Taken before the save, because saving a new record gives it a stored number.
  const bool wasNew = engine_.IsNew();
  int result = 0;
  QString why;
  const auto save = [&] {
    result = engine_.Save(&why);
    // The step answers true only when a record was actually stored; 0 (nothing edited) and -1
    // (refused) both answer false.
    return result > 0;
  };
  if (host_.undo)
    host_.undo->Record(wasNew ? tr("Add Record") : tr("Save Record"), save);
  else
    save();
  if (result < 0) {
    if (host_.alerts)
      host_.alerts->Warn(this, tr("The record could not be saved."),
                         why.isEmpty() ? tr("The record could not be stored.") : why);
    return false;
  }
  // Reached on both 1 and 0. Only 1 stored something, so only 1 tells the window through
  // recordsChanged.
  rows_->MarkSaved();
  if (result > 0) Q_EMIT recordsChanged();
  return true;
}

void RecordForm::SaveButtonPressed() {
  if (SaveRecord()) accept();
}

// Escape also ends here through reject, so it discards edits without asking. Only closeEvent asks.
void RecordForm::CancelButtonPressed() { QDialog::reject(); }

void RecordForm::reject() { CancelButtonPressed(); }

bool RecordForm::HasUnsavedEdits() const {
  if (engine_.Edited()) return true;
  // A typed number the engine cannot read is not in the record yet.
  return rows_->RefusedTypedValue(nullptr) != nullptr;
}

void RecordForm::closeEvent(QCloseEvent* event) {
  // Without alerts there is no way to ask, so the form closes as Cancel does even with edits.
  if (!isVisible() || !host_.alerts || !HasUnsavedEdits()) {
    QDialog::closeEvent(event);  // as Cancel
    return;
  }
  enum { kSave, kDiscard, kKeepOpen };
  // The answers are indexed in the order the buttons are given. Any answer other than Save or
  // Discard keeps the form open.
  const int answer = host_.alerts->Ask(
      this, tr("Save the changes to this record?"),
      tr("The record has changes that are not saved. Discarding them closes the form as Cancel does."),
      {tr("Save"), tr("Discard"), tr("Cancel")}, kKeepOpen);
  switch (answer) {
    case kSave:
      SaveButtonPressed();
      // SaveButtonPressed hides the dialog only when the save succeeds, so still being visible
      // means it was refused.
      if (isVisible()) event->ignore();  // refused or failed: the user was told
      else event->accept();
      return;
    case kDiscard:
      QDialog::closeEvent(event);
      return;
    default:
      event->ignore();
      return;
  }
}

void RecordForm::NewButtonPressed() {
  // The current record is saved first. If a later check refuses the new record, the saved record
  // stays loaded.
  if (!SaveRecord()) return;
  if (engine_.Engine().AtRecordLimit()) {
    if (host_.alerts)
      host_.alerts->Warn(this, tr("Error"),
                         tr("Sorry, You have reached the maximum allowed records for a database!"));
    return;
  }
  if (host_.permission && !host_.permission(RecordOperation::kAdd)) return;
  if (const QString refused = engine_.Engine().AddRefusal(); !refused.isEmpty()) {
    if (host_.alerts) host_.alerts->Warn(this, tr("The record could not be added."), refused);
    return;
  }
  LoadRecord(kNewRecordNumber, true);
  // The first text row takes the focus. If it has both a multi-line box and a line box, the line
  // box keeps it, because it is focused last.
  if (const int first = rows_->FirstTextRow(); first >= 0) {
    const Row& row = rows_->Rows()[static_cast<std::size_t>(first)];
    if (row.text) row.text->setFocus();
    if (row.line) row.line->setFocus();
  }
}

void RecordForm::MoveTo(bool previous) {
  // When the save is refused, nothing moves.
  if (!SaveRecord()) return;
  const int record = engine_.Neighbour(previous);
  if (record < 0) {
    // There is no neighbour now, perhaps because the save re-sorted the record. The arrows are
    // refreshed and the current record stays.
    ShowHideArrowButtons();
    return;
  }
  // A record enciphered whole is not shown in the form (a read-only form
  // shows what it can of any record).
  if (const QString refused = engine_.Engine().EditRefusal(record, -1); !refused.isEmpty() && !IsReadOnly()) {
    if (host_.alerts) host_.alerts->Warn(this, tr("This record cannot be opened."), refused);
    return;
  }
  LoadRecord(record, false);
}

void RecordForm::FollowLink(int field) {
  // Links are followed from the stored record: a new or edited record is
  // saved first.
  if ((engine_.IsNew() || engine_.Edited()) && !SaveRecord()) return;
  // A save can change the record number and its place in the view. The host gets the stored
  // number, which for a new record is the one it was just given.
  ShowHideArrowButtons();
  if (host_.followLink) host_.followLink(engine_.RecordNumber(), field);
}

void RecordForm::PreviousButtonPressed() { MoveTo(true); }
void RecordForm::NextButtonPressed() { MoveTo(false); }

void RecordForm::DeleteButtonPressed() {
  // Without alerts the question cannot be asked, so nothing is deleted. This also guards the
  // unchecked uses of alerts in ContinueDeleteRecord.
  if (!host_.alerts) return;
  const int answer = host_.alerts->Ask(this, tr("Delete this record?"),
                                       tr("Are you sure you want to delete this record?"),
                                       {tr("Dismiss"), tr("Delete")}, 0);
  if (answer != 1) return;
  // A new record was never stored, so "deleting" it only closes the form.
  if (engine_.IsNew()) {
    CancelButtonPressed();
    return;
  }
  if (host_.permission && !host_.permission(RecordOperation::kDelete)) return;
  if (const QString refused = engine_.Engine().DeleteRefusal(engine_.RecordNumber()); !refused.isEmpty()) {
    host_.alerts->Warn(this, tr("The record was not deleted."), refused);
    return;
  }
  ContinueDeleteRecord();
}

// Reached only from DeleteButtonPressed after alerts was checked, permission was given and the
// document did not refuse.
void RecordForm::ContinueDeleteRecord() {
  bool linked = false;
  if (engine_.DatabaseHasLinks()) {
    // "No" deletes the record alone, "Yes" its linked records with it;
    // closing the question deletes nothing.
    const int answer =
        host_.alerts->Ask(this, tr("Question"), tr("Would you like to delete the linked records also?"),
                          {tr("No"), tr("Yes"), tr("Cancel")}, 2);
    // Answer 2 or any other closing of the question returns before anything is deleted.
    if (answer != 0 && answer != 1) return;
    linked = answer == 1;
  }
  LinkedDeletion deletion;
  const std::vector<DocumentDatabase*> open = host_.openDocuments ? host_.openDocuments() : std::vector<DocumentDatabase*>{};
  QString why;
  const std::function<bool()> remove = [&] {
    // Only a linked delete gets the open documents and the deletion record. The plain delete
    // touches this database alone.
    return linked ? engine_.DeleteRecord(&deletion, open, &why) : engine_.DeleteRecord(nullptr, {}, &why);
  };
  const bool deleted = host_.undo ? host_.undo->Record(tr("Delete Record"), remove) : remove();
  if (!deleted) {
    if (!why.isEmpty()) host_.alerts->Warn(this, tr("The record was not deleted."), why);
    return;
  }
  // The other databases' changes go to the host only for a linked delete, and only after it
  // succeeded.
  if (linked && host_.linkedDeleted) host_.linkedDeleted(std::move(deletion));
  Q_EMIT recordsChanged();
  accept();
}

void RecordForm::ShowEditPopupsScreen(int field) {
  // The list is changed as records are edited: the same permission first.
  if (host_.permission && !host_.permission(RecordOperation::kEdit)) return;
  if (const QString refused = PopupListEdits(engine_.Engine(), field).Refusal(); !refused.isEmpty()) {
    if (host_.alerts) host_.alerts->Warn(this, tr("The popup list cannot be changed."), refused);
    return;
  }
  // The undo position before editing; -1 when there is no history.
  const int steps = host_.undo ? host_.undo->Stack()->index() : -1;
  PopupListEditor editor(engine_.Engine(), field, host_.undo, *host_.alerts, this);
  editor.exec();
  EditPopupsDone();
  // The lists changed (or, without a history, may have).
  if (!host_.undo || host_.undo->Stack()->index() != steps) Q_EMIT recordsChanged();
}

QMenu* RecordForm::PopupMenuOf(int field) { return menus_->MenuOf(field); }

void RecordForm::PopupItemChosen(int field, int tag) {
  const Row* row = rows_->RowOfField(field);
  // Enciphered rows show only a label, so menu choices on them are ignored.
  if (!row || row->field.enciphered) return;
  // On a Date row this tag does not open the editor; it goes to Choose like any other item.
  if (tag == RecordFormPopupMenus::kEditListTag && row->field.type != kFieldDate) {
    ShowEditPopupsScreen(field);
    return;
  }
  menus_->Choose(field, tag);
}

void RecordForm::EditPopupsDone() { menus_->ListsEdited(); }

void RecordForm::FormatsChanged() { rows_->ApplyFormats(); }

bool RecordForm::eventFilter(QObject* watched, QEvent* event) {
  // The rows follow the width of their view: the values stretch to it.
  if (watched == scroll_->viewport()) {
    // Rows are re-placed only after they exist and only when the width differs from the width they
    // were placed at. This avoids repeated layout on resizes that do not change the width.
    if (event->type() == QEvent::Resize && !rows_->Rows().empty() && FormWidth() != rows_->PlacedWidth())
      rows_->Place(FormWidth());
    return QDialog::eventFilter(watched, event);
  }
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Page keys are taken here, before an editor scrolls, and both save first through MoveTo.
    if (key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown) {
      MoveTo(key->key() == Qt::Key_PageUp);
      return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // In a text box Enter saves, except in a Note (a new line there);
      // Ctrl+Enter saves from anywhere, Shift+Enter is a new line.
      auto* box = qobject_cast<QPlainTextEdit*>(watched);
      // Enter in a line box falls through to the default Save button. In a multi-line box,
      // Shift+Enter always inserts a new line. A non-Note box saves on plain Enter; a Note box
      // saves only with Ctrl.
      if (box && !(key->modifiers() & Qt::ShiftModifier)) {
        const bool note = box->property("note").toBool();
        if (!note || (key->modifiers() & Qt::ControlModifier)) {
          SaveButtonPressed();
          return true;
        }
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}



}  // namespace corvane::app
