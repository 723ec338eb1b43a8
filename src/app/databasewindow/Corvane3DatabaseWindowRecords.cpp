// The database window's record form, undo and redo, and following links
// between databases.
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QUndoStack>

#include "app/common/Alerts.h"
#include "app/databasewindow/DatabaseTableModel.h"
#include "app/common/PasswordDialog.h"
#include "app/recordform/RecordForm.h"
#include "app/application/Corvane3Application.h"
#include "app/document/Corvane3DatabaseDocument.h"
#include "app/databasewindow/Corvane3DatabaseWindow.h"
#include "app/document/DocumentUndo.h"

namespace corvane::app {

void Corvane3DatabaseWindow::BuildUndo() {
  undo_ = new DocumentUndo(document_->Engine(), this);
  // The stack keeps at most 200 steps. Each cell edit is bracketed: Begin before it, Commit as
  // "Edit Cell" after it, Cancel when the edit is dropped.
  undo_->Stack()->setUndoLimit(200);
  connect(undo_, &DocumentUndo::restored, this, &Corvane3DatabaseWindow::AfterUndo);
  connect(undo_, &DocumentUndo::changed, this, [this] { document_->SetEdited(true); });
  // A cell edit is one step.
  connect(model_, &DatabaseTableModel::cellAboutToBeEdited, undo_, &DocumentUndo::Begin);
  connect(model_, &DatabaseTableModel::cellEdited, undo_, [this] { undo_->Commit(QStringLiteral("Edit Cell")); });
  connect(model_, &DatabaseTableModel::cellEditDropped, undo_, &DocumentUndo::Cancel);
  // The history goes back to the last save; a file read again starts anew.
  connect(document_.get(), &Corvane3DatabaseDocument::saved, undo_, [this] {
    SavePendingChildren();
    undo_->Forget(true);
  });
  connect(document_.get(), &Corvane3DatabaseDocument::reloaded, this, [this] {
    if (form_) form_->CancelButtonPressed();
    undo_->Forget(false);
    linkFilter_.reset();
  });
  connect(this, &Corvane3DatabaseWindow::recordActivated, this, &Corvane3DatabaseWindow::EditRecord);
  linkLabel_ = new QLabel(this);
  statusBar()->addPermanentWidget(linkLabel_);
  linkLabel_->hide();
}

RecordForm* Corvane3DatabaseWindow::Form() const { return form_; }

// pendingChildren_ holds deletions tagged with the stack index at the time they were taken.
// Entries newer than the current index are dropped: one tagged 5 goes when undo brings the index
// to 4.
void Corvane3DatabaseWindow::AfterUndo() {
  // Children deleted with a record whose deletion was taken back are left
  // as their files hold them.
  const int index = undo_->Stack()->index();
  std::erase_if(pendingChildren_, [index](const auto& pending) { return pending.first > index; });
  // Back at the state of the last save, the document has no changes.
  document_->SetEdited(!undo_->Stack()->isClean());
  if (linkFilter_) ApplyLinkFilter(document_->Engine(), linkFilter_);
  model_->ReloadRows();
  UpdateStatus();
}

// Maps the engine's permission for the operation to an answer. Allowed proceeds, denied shows the
// message matching the operation, and password-required proceeds only if the entered password
// unlocks that operation.
bool Corvane3DatabaseWindow::PermissionGranted(RecordOperation op) {
  DocumentDatabase& engine = document_->Engine();
  struct Texts {
    const char* denied;
    PasswordPurpose purpose;
  };
  const Texts texts = op == RecordOperation::kAdd ? Texts{"This Database does not permit records being added.", PasswordPurpose::kAdd}
                      : op == RecordOperation::kEdit
                          ? Texts{"This Database does not permit records being edited.", PasswordPurpose::kEdit}
                          : Texts{"This Database does not permit records being deleted.", PasswordPurpose::kDelete};
  switch (engine.PermissionFor(op)) {
    case Permission::kAllowed:
      return true;
    case Permission::kViewOnly:
      if (op == RecordOperation::kEdit) {
        app_.Ui().Tell(this, QStringLiteral("Access Temporarily Denied"),
                       QStringLiteral("View Only Support still in Development.."));
        return false;
      }
      [[fallthrough]];
    case Permission::kDenied:
      app_.Ui().Tell(this, QStringLiteral("Access Denied"), QString::fromLatin1(texts.denied));
      return false;
    case Permission::kPasswordRequired:
      return app_.Ui().CheckPassword(this, PasswordPrompt(texts.purpose, engine.DatabaseName()),
                                     [&engine, op](const QString& entered) { return engine.UnlockOperation(op, entered); });
  }
  // Reached only for a value outside the listed cases; the operation is refused.
  return false;
}

void Corvane3DatabaseWindow::DisableWritingCommands() {
  for (QAction* a : writingActions_) a->setEnabled(false);
  addButton_->setEnabled(false);
  auto* readOnly = new QLabel(QStringLiteral("Damaged file: read-only"), this);
  readOnly->setObjectName(QStringLiteral("readOnlyLabel"));
  statusBar()->addPermanentWidget(readOnly);
}

bool Corvane3DatabaseWindow::eventFilter(QObject* watched, QEvent* event) {
  // Typing into a cell whose value is guarded (enciphered, a damaged file)
  // says why nothing is edited instead of doing nothing.
  // (The keys of an open editor go to the editor, not to the table.)
  if (watched == table_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Only printable keys without Control, Alt or Meta count as typing, so shortcuts and
    // navigation reach the table. The cell is checked only when editing is allowed at all, and a
    // refused typed key is swallowed by returning true.
    const bool typing = !key->text().isEmpty() && key->text().at(0).isPrint() &&
                        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QModelIndex index = table_->currentIndex();
    const QString why = typing && index.isValid() && model_->EditingAllowed() ? model_->CellRefusal(index) : QString();
    if (!why.isEmpty()) {
      // Told once the key has been handled: an alert shown from inside
      // the table's key handling is not drawn on some displays.
      QTimer::singleShot(0, this, [this, why] { Refused(QStringLiteral("This value cannot be changed."), why); });
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// The form gets callbacks into this window: permissions, following links, the engines of every
// open database window, and linked deletions.
RecordFormHost Corvane3DatabaseWindow::FormHost() {
  RecordFormHost host;
  host.alerts = &app_.Ui();
  host.undo = undo_;
  host.permission = [this](RecordOperation op) { return PermissionGranted(op); };
  host.followLink = [this](int record, int field) { FollowLinkFrom(record, field); };
  host.openDocuments = [this] {
    std::vector<DocumentDatabase*> open;
    for (Corvane3DatabaseWindow* w : app_.DatabaseWindows()) open.push_back(&w->Document().Engine());
    return open;
  };
  host.linkedDeleted = [this](LinkedDeletion deletion) { TakeLinkedDeletion(std::move(deletion)); };
  return host;
}

void Corvane3DatabaseWindow::EditRecord(int record) {
  // Permission comes first, so a password prompt appears before the refusal check.
  if (!PermissionGranted(RecordOperation::kEdit)) return;
  // A record enciphered whole shows nothing in the form, and a damaged
  // file is read-only: the form is not opened for them.
  if (Refused(QStringLiteral("This record cannot be opened."), document_->Engine().EditRefusal(record, -1))) return;
  OpenRecordForm(record, false);
}

// One form at a time: a visible one is brought forward and returned instead of opening the
// requested record. A form whose Open fails is deleted at once and nullptr is returned; otherwise
// WA_DeleteOnClose frees it when it closes.
RecordForm* Corvane3DatabaseWindow::OpenRecordForm(int record, bool isNew) {
  if (form_ && form_->isVisible()) {
    form_->raise();
    return form_;
  }
  auto* form = new RecordForm(document_->Engine(), FormHost(), this);
  form->setAttribute(Qt::WA_DeleteOnClose);
  if (!form->Open(record, isNew)) {
    delete form;
    return nullptr;
  }
  form_ = form;
  connect(form, &RecordForm::recordsChanged, this, [this] {
    document_->SetEdited(true);
    if (linkFilter_) ApplyLinkFilter(document_->Engine(), linkFilter_);
    model_->ReloadRows();
    UpdateStatus();
  });
  connect(form, &QDialog::finished, this, [this, form] {
    // When the form closes, the table selects the row of the record the form was on if that record
    // is still shown (row >= 0), and focus goes back to the table.
    const int row = document_->Engine().RowForRecord(form->Engine().RecordNumber());
    if (row >= 0) SelectRow(row);
    table_->setFocus();
  });
  form->open();
  return form;
}

// Every open window whose engine holds a changed database is marked edited and reloaded. Children
// are kept with the current undo index, so a save writes them and an undo past that index drops
// them.
void Corvane3DatabaseWindow::TakeLinkedDeletion(LinkedDeletion deletion) {
  for (const corvane::Database* changed : deletion.ChangedOpen())
    for (Corvane3DatabaseWindow* w : app_.DatabaseWindows())
      if (w->Document().Engine().HoldsDatabase(changed)) {
        w->Document().SetEdited(true);
        w->ReloadRows();
      }
  if (deletion.Deleted() > 0)
    statusBar()->showMessage(QStringLiteral("%1 linked records deleted; they are written when this database is saved.")
                                 .arg(deletion.Deleted()),
                             8000);
  if (deletion.AnyChildren()) pendingChildren_.emplace_back(undo_->Stack()->index(), std::move(deletion));
}

// Every pending entry is written, and the list is cleared even if some failed; the failures appear
// in one alert, one per line.
void Corvane3DatabaseWindow::SavePendingChildren() {
  QStringList failed;
  for (auto& [step, deletion] : pendingChildren_) failed << deletion.SaveChildren();
  pendingChildren_.clear();
  if (!failed.isEmpty())
    app_.Ui().Tell(this, QStringLiteral("Could not save the file."),
                   QStringLiteral("The linked records could not be deleted in:\n%1").arg(failed.join(QLatin1Char('\n'))));
}

// Alerts go to the form when one exists, otherwise to this window. A target may carry a filter, a
// record, or both: the filter narrows the other window's rows, while a record clears that filter,
// selects the parent's row and opens it in a form.
bool Corvane3DatabaseWindow::FollowLinkFrom(int record, int field) {
  QString why;
  const std::optional<LinkTarget> target = FollowLink(document_->Engine(), record, field, &why);
  QWidget* parent = form_ ? static_cast<QWidget*>(form_) : this;
  if (!target) {
    app_.Ui().Tell(parent, QStringLiteral("Link"), why);
    return false;
  }
  Corvane3DatabaseWindow* other = app_.OpenPath(target->path, document_->OwningDevice(), parent);
  if (!other) return false;
  other->show();
  other->raise();
  other->activateWindow();
  if (target->filter) other->ShowLinkedRecords(target->filter);
  if (target->record) {
    const int parentRecord = RecordWithIdentity(other->Document().Engine(), *target->record);
    if (parentRecord < 0) {
      app_.Ui().Tell(other, QStringLiteral("Link"),
                     QStringLiteral("The record this one is linked to is not in \"%1\".").arg(other->TitleText()));
      return false;
    }
    other->ShowLinkedRecords(std::nullopt);
    other->SelectRow(other->Document().Engine().RowForRecord(parentRecord));
    other->EditRecord(parentRecord);
  }
  return true;
}

// The filter is kept so that form changes and undo can apply it again. nullopt clears it and hides
// the label; otherwise the label shows the parent's text when there is one.
void Corvane3DatabaseWindow::ShowLinkedRecords(const std::optional<LinkFilter>& filter) {
  linkFilter_ = filter;
  ApplyLinkFilter(document_->Engine(), filter);
  model_->ReloadRows();
  UpdateStatus();
  if (filter) {
    linkLabel_->setText(filter->parentText.isEmpty()
                            ? QStringLiteral("Linked records")
                            : QStringLiteral("Linked to \u201c%1\u201d").arg(filter->parentText));
    linkLabel_->show();
  } else {
    linkLabel_->hide();
  }
}

}  // namespace corvane::app
