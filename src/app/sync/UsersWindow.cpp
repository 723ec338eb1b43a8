/*
 * Lists the device users of one kind (iPhone family or Android) that have a partnership, and runs
 * that window's actions on the selected user. BuildUserList fills the list from SyncUsers, keeps
 * the selection by name, refreshes the last-sync line from SyncSettings and re-enables buttons.
 * Sync, settings and the log go through the application. A new partnership comes from
 * PartnershipWizard. A deletion goes through SyncUsers. After a creation or deletion the window
 * calls app_.UsersChanged().
 */
#include "app/sync/UsersWindow.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/common/Alerts.h"
#include "app/sync/ConnectWindow.h"
#include "app/sync/LogViewer.h"
#include "app/sync/PartnershipWizard.h"
#include "app/sync/SyncSessions.h"
#include "app/application/Corvane3Application.h"
#include "sync/Partnerships.h"
#include "sync/SyncLog.h"
#include "sync/SyncSettings.h"
#include "sync/SyncUsers.h"

namespace corvane::app {

// The selection signal is connected before BuildUserList runs, so changes made while the list is
// filled also pass through UpdateButtons.
UsersWindow::UsersWindow(Corvane3Application& app, Alerts& ui, SettingsStore& settings, Kind kind, QWidget* parent)
    : QWidget(parent, Qt::Window), app_(app), ui_(ui), settings_(settings), kind_(kind), list_(new QListWidget(this)),
      lastSync_(new QLabel(this)), sync_(new QPushButton(tr("&Sync"), this)),
      settingsButton_(new QPushButton(tr("Se&ttings\u2026"), this)),
      log_(new QPushButton(tr("View &Log\u2026"), this)),
      delete_(new QPushButton(tr("&Delete\u2026"), this)) {
  setObjectName(kind_ == Kind::kIPhone ? QStringLiteral("IPhoneUsersWindow") : QStringLiteral("AndroidUsersWindow"));
  setWindowTitle(kind_ == Kind::kIPhone ? tr("iPhone/iPad/iPod touch Users") : tr("Android Users"));
  auto* heading = new QLabel(kind_ == Kind::kIPhone
                                 ? tr("iPhone/iPad/iPod touch devices with a partnership:")
                                 : tr("Android devices with a partnership:"),
                             this);
  list_->setAccessibleName(tr("Sync users"));
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  lastSync_->setWordWrap(true);
  lastSync_->setTextFormat(Qt::PlainText);
  lastSync_->setAccessibleName(tr("Last sync"));
  auto* newUser = new QPushButton(tr("&New\u2026"), this);
  auto* close = new QPushButton(tr("&Close"), this);
  auto* buttons = new QVBoxLayout();
  sync_->setDefault(true);
  for (QPushButton* b : {sync_, newUser, settingsButton_, log_, delete_}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(close);
  auto* row = new QHBoxLayout();
  row->addWidget(list_, 1);
  row->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->addLayout(row, 1);
  layout->addWidget(lastSync_);
  connect(sync_, &QPushButton::clicked, this, &UsersWindow::Sync);
  connect(newUser, &QPushButton::clicked, this, &UsersWindow::NewUser);
  connect(settingsButton_, &QPushButton::clicked, this, &UsersWindow::UserSettings);
  connect(log_, &QPushButton::clicked, this, &UsersWindow::ViewUserLog);
  connect(delete_, &QPushButton::clicked, this, &UsersWindow::DeleteUser);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  connect(list_, &QListWidget::itemSelectionChanged, this, &UsersWindow::UpdateButtons);
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { UserSettings(); });
  resize(520, 340);
  // This runs last, after the buttons exist and are connected, so their enabled state matches the
  // first list.
  BuildUserList();
}

void UsersWindow::BuildUserList() {
  // The selection is read before clear() drops it, then restored by name, so a rebuild keeps the
  // same user selected when that user is still listed.
  const QString selected = SelectedUser();
  list_->clear();
  SyncUsers users(settings_);
  if (kind_ == Kind::kIPhone) {
    for (const std::string& name : users.IPhoneUsers()) list_->addItem(QString::fromStdString(name));
  } else {
    for (const AndroidUser& user : users.AndroidUsers()) list_->addItem(QString::fromStdString(user.name));
  }
  SelectUser(selected);
  // If the previous user is gone, or none was selected, the first row is taken. An empty list
  // leaves no selection, and every button that needs a user stays disabled.
  if (list_->currentRow() < 0 && list_->count() > 0) list_->setCurrentRow(0);
  UpdateLastSync();
  UpdateButtons();
}

void UsersWindow::UpdateLastSync() {
  SyncSettings settings(settings_);
  const std::string line = kind_ == Kind::kIPhone ? settings.LastSyncInfo() : settings.AndroidLastSyncInfo();
  lastSync_->setText(tr("Last Sync: ") +
                     (line.empty() ? tr("never") : QString::fromStdString(line)));
}

QString UsersWindow::SelectedUser() const {
  const QListWidgetItem* item = list_->currentItem();
  // A current item that is not selected counts as no user. The empty string means "none" to every
  // caller.
  return item && item->isSelected() ? item->text() : QString();
}

void UsersWindow::SelectUser(const QString& user) {
  const auto found = list_->findItems(user, Qt::MatchExactly);
  // An empty name is ignored. Among duplicate names, the first match wins.
  if (!user.isEmpty() && !found.isEmpty()) list_->setCurrentItem(found.first());
}

void UsersWindow::UpdateButtons() {
  // For Android, Sync needs a selected user. For the iPhone family, Sync needs only a non-empty
  // list.
  const bool any = !SelectedUser().isEmpty();
  // An iPhone-family sync is decided by the device at the address.
  sync_->setEnabled(kind_ == Kind::kIPhone ? list_->count() > 0 : any);
  for (QPushButton* b : {settingsButton_, log_, delete_}) b->setEnabled(any);
}

void UsersWindow::Sync() {
  if (kind_ == Kind::kIPhone) {
    ConnectWindow connect(ui_, settings_, this);
    // The iPhone-family sync does not use the list selection: the dialog supplies the user name
    // and address, and cancelling it does nothing.
    if (connect.exec() != QDialog::Accepted) return;
    app_.Sessions().SyncIPhoneUser(connect.UserName(), connect.Address());
    return;
  }
  const QString user = SelectedUser();
  if (!user.isEmpty()) app_.Sessions().SyncAndroidUser(user);
}

void UsersWindow::NewUser() {
  auto* wizard = new PartnershipWizard(
      app_, ui_, settings_, kind_ == Kind::kIPhone ? PartnershipWizard::Kind::kIPhone : PartnershipWizard::Kind::kAndroid, this);
  // SelectUser follows UsersChanged, so the new name is selected only if it is in the list by
  // then.
  connect(wizard, &PartnershipWizard::partnershipCreated, this, [this](const QString& user) {
    app_.UsersChanged();
    SelectUser(user);
  });
  wizard->open();
}

void UsersWindow::UserSettings() {
  const QString user = SelectedUser();
  if (!user.isEmpty()) app_.ShowSyncSettings(user);
}

void UsersWindow::ViewUserLog() {
  const QString user = SelectedUser();
  const QString folder = app_.Folders().UserFolder(user);
  // UserFolder is asked even for an empty user, but the viewer opens only when both the user and
  // the folder are non-empty.
  if (user.isEmpty() || folder.isEmpty()) return;
  auto* viewer = new LogViewer(ui_, user, QDir(folder).filePath(QString::fromUtf8(kSyncLogFileName.data(),
                                                                                            kSyncLogFileName.size())));
  viewer->show();
  viewer->raise();
}

void UsersWindow::DeleteUser() {
  const QString user = SelectedUser();
  if (user.isEmpty()) return;
  // A partnership whose sync is running is never deleted.
  if (app_.Sessions().RunningFor(user)) {
    ui_.Warn(this, tr("%1 is being synchronized.").arg(user),
                   tr("Wait for the sync to finish before deleting the partnership."));
    return;
  }
  const PartnershipAlert q = DeleteUserQuestion(user.toStdString());
  // Ask returns the index of the chosen button. Any answer other than 0 ("Delete Partnership")
  // leaves the partnership in place.
  if (ui_.Ask(this, QString::fromStdString(q.title), QString::fromStdString(q.message),
                    {tr("Delete Partnership"), tr("Cancel")}, 1) != 0)
    return;
  SyncUsers users(settings_);
  const bool deleted = kind_ == Kind::kIPhone ? users.DeleteIPhoneUser(user.toStdString())
                                              : users.DeleteAndroidUser(user.toStdString());
  // A failed deletion is reported, but the flow goes on.
  if (!deleted)
    ui_.Fail(this, tr("Error"), tr("The partnership could not be deleted."));
  // UsersChanged is called whether or not the deletion succeeded.
  app_.UsersChanged();
}

}  // namespace corvane::app
