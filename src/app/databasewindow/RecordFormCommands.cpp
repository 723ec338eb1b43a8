/*
 * Opens and tracks the database window's single record form, and answers what the form asks of the
 * window through a RecordFormHost of callbacks: permission from the guard, link following as the
 * linkRequested signal, the engines of every open database window, and linked deletions. Linked
 * deletions that changed child databases are kept with the undo stack's index at the time they
 * were taken. DropUndoneChildren forgets those past an undone index, and SavePendingChildren
 * writes the rest and empties the list.
 */
#include "app/databasewindow/RecordFormCommands.h"

#include <QTableView>
#include <QUndoStack>

#include "app/application/Corvane3Application.h"
#include "app/common/Alerts.h"
#include "app/databasewindow/CommandGuard.h"
#include "app/databasewindow/Corvane3DatabaseWindow.h"
#include "app/databasewindow/DatabaseTable.h"
#include "app/document/Corvane3DatabaseDocument.h"
#include "app/document/DocumentUndo.h"
#include "app/recordform/RecordForm.h"

namespace corvane::app {

RecordFormCommands::RecordFormCommands(Corvane3Application& app, Alerts& alerts, Corvane3DatabaseDocument& document,
                                       DatabaseTable& table, DocumentUndo& undo, CommandGuard& guard, QWidget* window)
    : QObject(window),
      app_(app),
      alerts_(alerts),
      document_(document),
      table_(table),
      undo_(undo),
      guard_(guard),
      window_(window) {}

RecordForm* RecordFormCommands::Form() const { return form_; }

RecordFormHost RecordFormCommands::FormHost() {
  RecordFormHost host;
  host.alerts = &alerts_;
  host.undo = &undo_;
  // The callbacks capture this, so the host must not outlive these commands.
  host.permission = [this](RecordOperation op) { return guard_.Granted(op); };
  host.followLink = [this](int record, int field) { Q_EMIT linkRequested(record, field); };
  host.openDocuments = [this] {
    std::vector<DocumentDatabase*> open;
    // The list is built at each call, so windows opened after the form include their engines.
    for (Corvane3DatabaseWindow* w : app_.DatabaseWindows()) open.push_back(&w->Document().Engine());
    return open;
  };
  host.linkedDeleted = [this](LinkedDeletion deletion) { TakeLinkedDeletion(std::move(deletion)); };
  return host;
}

void RecordFormCommands::EditRecord(int record) {
  // A damaged file is read-only: its records are shown, not changed.
  if (document_.Engine().Damaged()) {
    OpenForm(record, false,
             tr("This database file is damaged, so the record is shown read-only: it cannot be changed or saved."));
    return;
  }
  if (!guard_.Granted(RecordOperation::kEdit)) return;
  // A record enciphered whole shows nothing in the form: it is not opened.
  if (guard_.Refused(tr("This record cannot be opened."), document_.Engine().EditRefusal(record, -1)))
    return;
  OpenRecordForm(record, false);
}

RecordForm* RecordFormCommands::OpenRecordForm(int record, bool isNew) { return OpenForm(record, isNew, {}); }

RecordForm* RecordFormCommands::OpenForm(int record, bool isNew, const QString& readOnly) {
  // Only one form at a time: a visible form is raised and returned whatever record, isNew or
  // readOnly was asked for.
  if (form_ && form_->isVisible()) {
    form_->raise();
    return form_;
  }
  RecordFormHost host = FormHost();
  host.readOnly = readOnly;
  auto* form = new RecordForm(document_.Engine(), std::move(host), window_);
  // The form deletes itself when closed; form_ is a QPointer and becomes null then.
  form->setAttribute(Qt::WA_DeleteOnClose);
  // A form that cannot open the record is deleted at once and never kept in form_.
  if (!form->Open(record, isNew)) {
    delete form;
    return nullptr;
  }
  form_ = form;
  connect(form, &RecordForm::recordsChanged, this, [this] {
    document_.SetEdited(true);
    Q_EMIT recordsChanged();
  });
  // On close, the table selects the row of the record the form last showed, when the view shows
  // it, and takes the focus back.
  connect(form, &QDialog::finished, this, [this, form] {
    const int row = document_.Engine().RowForRecord(form->Engine().RecordNumber());
    if (row >= 0) table_.SelectRow(row);
    table_.View()->setFocus();
  });
  // open() shows the form window-modal and returns at once; the result arrives through finished.
  form->open();
  return form;
}

void RecordFormCommands::CancelForm() {
  if (form_) form_->CancelButtonPressed();
}

void RecordFormCommands::RefreshFormats() {
  if (form_) form_->FormatsChanged();
}

void RecordFormCommands::TakeLinkedDeletion(LinkedDeletion deletion) {
  // Each child database the deletion changed that is open in some window is marked edited there
  // and that window's rows reloaded.
  for (const corvane::Database* changed : deletion.ChangedOpen())
    for (Corvane3DatabaseWindow* w : app_.DatabaseWindows())
      if (w->Document().Engine().HoldsDatabase(changed)) {
        w->Document().SetEdited(true);
        w->ReloadRows();
      }
  if (deletion.Deleted() > 0)
    Q_EMIT statusMessage(tr("%1 linked records deleted; they are written when this database is saved.")
                             .arg(deletion.Deleted()),
                         8000);
  // Only deletions with children are kept, tagged with the undo stack's current index for
  // DropUndoneChildren to compare.
  if (deletion.AnyChildren()) pendingChildren_.emplace_back(undo_.Stack()->index(), std::move(deletion));
}

void RecordFormCommands::SavePendingChildren() {
  QStringList failed;
  // Every pending deletion is written and adds the names it failed for; the list is emptied
  // whether or not any write failed.
  for (auto& [step, deletion] : pendingChildren_) failed << deletion.SaveChildren();
  pendingChildren_.clear();
  if (!failed.isEmpty())
    alerts_.Fail(window_, tr("Could not save the file."),
                 tr("The linked records could not be deleted in:\n%1").arg(failed.join(QLatin1Char('\n'))));
}

void RecordFormCommands::DropUndoneChildren(int undoIndex) {
  // Example: undoIndex 3 drops entries tagged 4 or higher and keeps those tagged 3 or lower.
  std::erase_if(pendingChildren_, [undoIndex](const auto& pending) { return pending.first > undoIndex; });
}

}  // namespace corvane::app
