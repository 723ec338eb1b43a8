/*
 * Follows link buttons from this database window into another database's window, and limits this
 * window's table to the records linked to one parent record. FollowLinkFrom resolves the link in
 * the engine, has the application open the target file, then either filters that window or selects
 * and opens the parent record there. ShowLinkedRecords keeps the filter, applies it to the engine,
 * reloads the table, emits rowsChanged and shows or hides the status-bar label. Reapply uses the
 * kept filter after the records change, and Forget drops it when the file is read again.
 */
#include "app/databasewindow/LinkCommands.h"

#include <QLabel>
#include <QStatusBar>

#include "app/application/Corvane3Application.h"
#include "app/common/Alerts.h"
#include "app/databasewindow/Corvane3DatabaseWindow.h"
#include "app/databasewindow/DatabaseTable.h"
#include "app/databasewindow/RecordFormCommands.h"
#include "app/document/Corvane3DatabaseDocument.h"
#include "app/recordform/RecordForm.h"

namespace corvane::app {

LinkCommands::LinkCommands(Corvane3Application& app, Alerts& alerts, Corvane3DatabaseDocument& document,
                           DatabaseTable& table, RecordFormCommands& forms, QWidget* window, QStatusBar* statusBar)
    : QObject(window),
      app_(app),
      alerts_(alerts),
      document_(document),
      table_(table),
      forms_(forms),
      window_(window),
      label_(new QLabel(window)) {
  // The label stays in the status bar for the window's life, hidden until a filter is shown.
  statusBar->addPermanentWidget(label_);
  label_->hide();
}

bool LinkCommands::FollowLinkFrom(int record, int field) {
  QString why;
  const std::optional<LinkTarget> target = FollowLink(document_.Engine(), record, field, &why);
  RecordForm* form = forms_.Form();
  // Alerts go over the record form when one is open, so that they are not shown behind it.
  QWidget* parent = form ? static_cast<QWidget*>(form) : window_;
  if (!target) {
    alerts_.Warn(parent, tr("Link"), why);
    return false;
  }
  Corvane3DatabaseWindow* other = app_.OpenPath(target->path, document_.OwningDevice(), parent);
  // A file that could not be opened gives false with no warning from here.
  if (!other) return false;
  other->show();
  other->raise();
  other->activateWindow();
  if (target->filter) other->ShowLinkedRecords(target->filter);
  if (target->record) {
    // The parent is looked up by its identity in the other database's engine; a negative record
    // means it is not there.
    const int parentRecord = RecordWithIdentity(other->Document().Engine(), *target->record);
    if (parentRecord < 0) {
      alerts_.Warn(other, tr("Link"),
                   tr("The record this one is linked to is not in \"%1\".").arg(other->TitleText()));
      return false;
    }
    // The other window's filter is cleared first, so that the parent's row is among the rows shown
    // before it is selected.
    other->ShowLinkedRecords(std::nullopt);
    other->SelectRow(other->Document().Engine().RowForRecord(parentRecord));
    other->EditRecord(parentRecord);
  }
  return true;
}

void LinkCommands::ShowLinkedRecords(const std::optional<LinkFilter>& filter) {
  filter_ = filter;
  ApplyLinkFilter(document_.Engine(), filter);
  table_.ReloadRows();
  Q_EMIT rowsChanged();
  if (filter) {
    label_->setText(filter->parentText.isEmpty() ? tr("Linked records")
                                                 : tr("Linked to \u201c%1\u201d").arg(filter->parentText));
    label_->show();
  } else {
    label_->hide();
  }
}

void LinkCommands::Reapply() {
  // Only a kept filter is applied again; the table is not reloaded and no signal is sent here.
  if (filter_) ApplyLinkFilter(document_.Engine(), filter_);
}

}  // namespace corvane::app
