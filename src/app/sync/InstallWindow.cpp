/*
 * A top-level window that lists handheld devices as checkable rows, collects the chosen ones in
 * chosen_ and copies a database file to them through InstallToUsers. SetVars must be called first;
 * it resets the choice and rebuilds the list. Every check change goes through Toggle, which treats
 * chosen_ as the single source of truth and resets each row's box from it. The filling_ flag keeps
 * those programmatic changes from feeding back into itemChanged. chosen_ keeps the order in which
 * devices were picked, and that order is handed on to InstallToUsers.
 */
#include "app/sync/InstallWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <map>

#include "app/common/EscapeKey.h"
#include "app/common/TextConvert.h"
#include "sync/PalmInstall.h"

namespace corvane::app {
InstallWindow::InstallWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), heading_(new QLabel(this)), list_(new QListWidget(this)),
      message_(new QLabel(this)) {
  setObjectName(QStringLiteral("InstallWindow"));
  CloseOnEscape(this);
  setWindowTitle(tr("Install to Handheld Users"));
  heading_->setWordWrap(true);
  heading_->setTextFormat(Qt::PlainText);
  message_->setTextFormat(Qt::PlainText);
  message_->setWordWrap(true);
  list_->setAccessibleName(tr("Handheld users"));
  auto* install = new QPushButton(tr("Install"), this);
  auto* cancel = new QPushButton(tr("Cancel"), this);
  install->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading_);
  layout->addWidget(list_, 1);
  layout->addWidget(message_);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  buttons->addWidget(cancel);
  buttons->addWidget(install);
  layout->addLayout(buttons);
  connect(install, &QPushButton::clicked, this, [this] {
    if (Install()) close();
  });
  connect(cancel, &QPushButton::clicked, this, &QWidget::close);
  // Toggle is called only when a row's box disagrees with chosen_; changes made while filling_ is
  // set are ignored, so SetVars and Toggle cannot recurse through this handler.
  connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    if (filling_) return;
    const QString d = item->data(Qt::UserRole).toString();
    const bool on = item->checkState() == Qt::Checked;
    if (on != chosen_.contains(d)) Toggle(d);
  });
  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    // A click on the row (not on its box) toggles too.
    if (!(item->flags() & Qt::ItemIsUserCheckable)) return;
    list_->clearSelection();
  });
  resize(460, 320);
}

void InstallWindow::SetVars(const QString& databaseName, const QString& path,
                               std::vector<CV3HandheldDevice> devices) {
  databaseName_ = databaseName;
  path_ = path;
  devices_ = std::move(devices);
  // Clearing the choice and the old message makes each call start fresh for the new file.
  chosen_.clear();
  message_->clear();
  heading_->setText(tr("Install \u201C%1\u201D (%2) on the next sync of:")
                        .arg(databaseName_, QFileInfo(path_).fileName()));
  // filling_ silences the itemChanged handler while items are created and set to unchecked.
  filling_ = true;
  list_->clear();
  for (const CV3HandheldDevice& d : devices_) {
    auto* item = new QListWidgetItem(d.description(), list_);
    // The description is stored in UserRole and is the key into chosen_; two devices with the same
    // description would share one check state.
    item->setData(Qt::UserRole, d.description());
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  filling_ = false;
}

void InstallWindow::Toggle(const QString& description) {
  // removeAll drops every occurrence, while appending puts the device last, so chosen_ records the
  // order in which devices were picked.
  if (chosen_.contains(description)) chosen_.removeAll(description);
  else chosen_ << description;
  filling_ = true;
  for (int i = 0; i < list_->count(); ++i) {
    QListWidgetItem* item = list_->item(i);
    // Every row is reset from chosen_, not just the toggled one, so rows sharing a description
    // stay in step.
    item->setCheckState(chosen_.contains(item->data(Qt::UserRole).toString()) ? Qt::Checked : Qt::Unchecked);
  }
  filling_ = false;
  list_->clearSelection();
}

bool InstallWindow::Install() {
  // Devices are keyed by description to match the strings in chosen_; emplace keeps the first
  // device when descriptions repeat.
  std::map<std::string, HandheldDevice> devices;
  for (const CV3HandheldDevice& d : devices_) {
    HandheldDevice h;
    h.userName = d.deviceUsername.toStdString();
    h.deviceType = d.deviceType.toStdString();
    h.rootDirectory = PathToFs(d.deviceRootDirectory);
    h.installFolder = PathToFs(d.deviceInstallFolder);
    devices.emplace(d.description().toStdString(), h);
  }
  std::vector<std::string> chosen;
  for (const QString& c : chosen_) chosen.push_back(c.toStdString());
  // The chosen descriptions are passed in pick order, together with the full map to look them up
  // in.
  const InstallToUsersOutcome out = InstallToUsers(PathToFs(path_), chosen, devices);
  // When the run did not finish, it stopped at out.stoppedAt; the message names that device and
  // the window stays open.
  if (!out.finished) {
    message_->setText(tr("The copy already waiting in the install folder of %1 could not be replaced; "
                                     "nothing more was installed.")
                          .arg(QString::fromStdString(out.stoppedAt)));
    return false;
  }
  // Devices whose copy failed are listed in message_, yet true is still returned, so the Install
  // click closes the window.
  if (!out.failed.empty()) {
    QStringList names;
    for (const std::string& f : out.failed) names << QString::fromStdString(f);
    message_->setText(tr("The file could not be copied for: %1").arg(names.join(QStringLiteral(", "))));
  }
  return true;
}

}  // namespace corvane::app
