/*
 * Shows the handheld devices and the database files in the selected device's backup folder, and
 * passes every command to the Corvane3Application. ReloadUserList collects the devices and fills
 * the popup, trying to keep the current choice. Choosing a device stores it as the last device,
 * lists its folder again, watches that folder and updates the buttons. Changes in the watched
 * folder restart a short single-shot timer, which then lists the folder again. When the window
 * becomes active it reads the rescan flags in the settings store, and closing it with no document
 * open quits the program.
 */
#include "app/application/Corvane3LaunchWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/common/Alerts.h"
#include "app/application/DatabaseListModel.h"
#include "app/application/Corvane3Application.h"
#include "app/document/DatabaseFiles.h"
#include "app/preferences/Preferences.h"

namespace corvane::app {
namespace {

// Changes in a folder come in bursts (a synchronisation writes several
// files); the list is read once they settle.
constexpr int kRescanDelayMilliseconds = 300;

}  // namespace

Corvane3LaunchWindow::Corvane3LaunchWindow(Corvane3Application& app, Alerts& alerts, SettingsStore& settings,
                                           QWidget* parent)
    : QMainWindow(parent),
      app_(app), alerts_(alerts), settings_(settings),
      devicePopup_(new QComboBox(this)),
      list_(new QTableView(this)),
      listModel_(new DatabaseListModel(this)),
      openButton_(new QPushButton(tr("&Open"), this)),
      syncButton_(new QPushButton(tr("S&ync"), this)),
      usersButton_(new QPushButton(tr("&Users\u2026"), this)),
      emptyHint_(new QLabel(this)),
      watcher_(new QFileSystemWatcher(this)),
      rescan_(new QTimer(this)) {
  setObjectName(QStringLiteral("Corvane3LaunchWindow"));
  setWindowTitle(tr("Corvane Desktop"));
  setAcceptDrops(true);
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  auto* title = new QLabel(tr("Choose a database to open"), central);
  QFont big = title->font();
  // The title is 1.3 times the default size, so 10 pt becomes 13 pt, and bold.
  big.setPointSizeF(big.pointSizeF() * 1.3);
  big.setBold(true);
  title->setFont(big);
  layout->addWidget(title);

  auto* deviceRow = new QHBoxLayout();
  auto* deviceLabel = new QLabel(tr("&Device:"), central);
  // The buddy makes the label's Alt+D mnemonic move focus to the popup.
  deviceLabel->setBuddy(devicePopup_);
  devicePopup_->setAccessibleName(tr("Handheld device"));
  devicePopup_->setMinimumContentsLength(30);
  // The popup stays at least 30 characters wide, so long device descriptions are not cut off at
  // once.
  devicePopup_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  deviceRow->addWidget(deviceLabel);
  deviceRow->addWidget(devicePopup_, 1);
  syncButton_->setAccessibleName(tr("Sync the selected device"));
  usersButton_->setAccessibleName(tr("The users of the selected kind of device"));
  deviceRow->addWidget(syncButton_);
  deviceRow->addWidget(usersButton_);
  layout->addLayout(deviceRow);

  list_->setModel(listModel_);
  list_->setAccessibleName(tr("Database files"));
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setAlternatingRowColors(true);
  list_->setWordWrap(false);
  list_->verticalHeader()->setVisible(false);
  list_->horizontalHeader()->setStretchLastSection(true);
  // Each column at least as wide as its title, in whatever language.
  const auto widen = [this](int column, int width) {
    // For example, widen(kNumberOfRecords, 70) with a header hint of 95 pixels sets 95; with a
    // hint of 50 it sets 70.
    list_->setColumnWidth(column, std::max(width, list_->horizontalHeader()->sectionSizeHint(column)));
  };
  widen(DatabaseListModel::kDatabaseName, 200);
  widen(DatabaseListModel::kNumberOfRecords, 70);
  widen(DatabaseListModel::kDateModified, 160);
  layout->addWidget(list_, 1);
  emptyHint_->setWordWrap(true);
  layout->addWidget(emptyHint_);

  auto* buttons = new QHBoxLayout();
  auto* browse = new QPushButton(tr("&Browse\u2026"), central);
  browse->setAccessibleName(tr("Browse for a database file"));
  auto* newDatabase = new QPushButton(tr("&New Database"), central);
  newDatabase->setObjectName(QStringLiteral("newDatabaseButton"));
  newDatabase->setToolTip(tr("An empty database: add its fields in the Database Properties window"));
  auto* prefs = new QPushButton(tr("&Preferences\u2026"), central);
  auto* quit = new QPushButton(tr("&Quit"), central);
  openButton_->setAccessibleName(tr("Open the selected database"));
  // As the default button, Open is pressed by Return when no other button has focus.
  openButton_->setDefault(true);
  buttons->addWidget(browse);
  buttons->addWidget(newDatabase);
  buttons->addWidget(prefs);
  buttons->addStretch(1);
  buttons->addWidget(quit);
  buttons->addWidget(openButton_);
  layout->addLayout(buttons);
  setCentralWidget(central);
  // Tab order follows the layout from top to bottom, then left to right, ending on Open.
  setTabOrder(devicePopup_, syncButton_);
  setTabOrder(syncButton_, usersButton_);
  setTabOrder(usersButton_, list_);
  setTabOrder(list_, browse);
  setTabOrder(browse, newDatabase);
  setTabOrder(newDatabase, prefs);
  setTabOrder(prefs, quit);
  setTabOrder(quit, openButton_);

  // A single-shot timer restarted by each directoryChanged means that a burst of changes, each
  // less than 300 ms after the last, gives one listing 300 ms after the last change. qOverload
  // picks the start() that takes no arguments, so the set interval is used.
  rescan_->setSingleShot(true);
  rescan_->setInterval(kRescanDelayMilliseconds);
  connect(rescan_, &QTimer::timeout, this, &Corvane3LaunchWindow::PopulateDatabaseListForSelectedDevice);
  connect(watcher_, &QFileSystemWatcher::directoryChanged, rescan_, qOverload<>(&QTimer::start));
  connect(devicePopup_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // The item data is the device's sourceKey, so the stored last device lets ReloadUserList pick
    // it again at the next start. An index of -1 (an empty popup) stores nothing.
    if (index >= 0) settings_.SetString(keys::kLastDevice, devicePopup_->itemData(index).toString().toStdString());
    PopulateDatabaseListForSelectedDevice();
    UpdateButtons();
  });
  connect(list_, &QTableView::doubleClicked, this, [this] { OpenSelected(); });
  connect(list_, &QTableView::activated, this, [this] { OpenSelected(); });
  connect(openButton_, &QPushButton::clicked, this, &Corvane3LaunchWindow::OpenSelected);
  connect(syncButton_, &QPushButton::clicked, this, &Corvane3LaunchWindow::SyncSelected);
  connect(usersButton_, &QPushButton::clicked, this, &Corvane3LaunchWindow::ShowUsersForSelected);
  connect(browse, &QPushButton::clicked, this, &Corvane3LaunchWindow::BrowseForDatabase);
  connect(newDatabase, &QPushButton::clicked, this, [this] { app_.NewDatabase(this); });
  connect(prefs, &QPushButton::clicked, this, [this] { app_.ShowPreferences(); });
  connect(quit, &QPushButton::clicked, this, [this] { app_.Quit(); });
  // Open follows the selection. A model reset clears the selection, so the buttons are also
  // updated after each Populate.
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &Corvane3LaunchWindow::UpdateButtons);
  connect(listModel_, &QAbstractItemModel::modelReset, this, &Corvane3LaunchWindow::UpdateButtons);

  BuildMenus();
  // The formats are set before ReloadUserList fills the list, so the first listing already shows
  // dates in the preference formats.
  RefreshFormats();
  ReloadUserList();
  const QByteArray geometry = StoredGeometry(settings_, keys::kLaunchWindowGeometry);
  // The window falls back to 760×440 when no geometry is stored or restoreGeometry rejects it.
  if (geometry.isEmpty() || !restoreGeometry(geometry)) resize(760, 440);
}

Corvane3LaunchWindow::~Corvane3LaunchWindow() = default;

void Corvane3LaunchWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  file->addAction(tr("New &Database"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N), this,
                  [this] { app_.NewDatabase(this); });
  file->addAction(tr("&Open\u2026"), QKeySequence(Qt::CTRL | Qt::Key_O), this, &Corvane3LaunchWindow::BrowseForDatabase);
  QMenu* recent = file->addMenu(tr("Open &Recent"));
  // The recent menu is filled each time it is about to open, so it matches the application's list
  // at that moment.
  connect(recent, &QMenu::aboutToShow, this, [this, recent] { app_.FillRecentMenu(recent); });
  QMenu* importNew = file->addMenu(tr("&New Database from"));
  importNew->addAction(tr("Comma-Delimited File\u2026"), this, [this] { app_.ShowImportNewDatabasePanel(','); });
  importNew->addAction(tr("Tab-Delimited File\u2026"), this, [this] { app_.ShowImportNewDatabasePanel('\t'); });
  file->addSeparator();
  // Rescan collects the devices again, and that also lists the selected device's folder again.
  file->addAction(tr("Re&scan"), QKeySequence::Refresh, this, [this] {
    ReloadUserList();
  });
  file->addSeparator();
  app_.AddPreferencesAndQuit(file);
  QMenu* sync = menuBar()->addMenu(tr("&Sync"));
  sync->addAction(tr("&Sync Selected Device"), QKeySequence(Qt::CTRL | Qt::Key_Y), this,
                  &Corvane3LaunchWindow::SyncSelected);
  sync->addAction(tr("&Preview Selected Device\u2026"), this, &Corvane3LaunchWindow::PreviewSelected);
  sync->addSeparator();
  sync->addAction(tr("&iPhone/iPad/iPod touch Users\u2026"), this, [this] { app_.ShowIPhoneUsers(); });
  sync->addAction(tr("&Android Users\u2026"), this, [this] { app_.ShowAndroidUsers(); });
  QMenu* help = menuBar()->addMenu(tr("&Help"));
  help->addAction(tr("Corvane Desktop &Help"), QKeySequence::HelpContents, this, [this] { app_.ShowHelp(this); });
  help->addAction(tr("&About Corvane Desktop"), this, [this] { app_.ShowAbout(this); });
}

void Corvane3LaunchWindow::ReloadUserList() {
  // The key to keep is the current item's sourceKey. When the popup is empty, as at the first call
  // from the constructor, it is the last device stored in the settings instead.
  const QString current = devicePopup_->currentIndex() >= 0
                              ? devicePopup_->currentData().toString()
                              : QString::fromStdString(settings_.StringOr(keys::kLastDevice, ""));
  // devices_ holds every collected device, but only those with displayInUserList go into the
  // popup. Popup indices therefore do not match devices_ indices, and lookups go by sourceKey.
  devices_ = CollectDevices(settings_, app_.Folders());
  {
    // With signals blocked, clear, addItem and setCurrentIndex do not fire currentIndexChanged.
    // Without the block, a passing index would be stored as the last device and the folder listed
    // several times. Here it is listed once, at the end.
    const QSignalBlocker block(devicePopup_);
    devicePopup_->clear();
    for (const CV3HandheldDevice& d : devices_)
      if (d.displayInUserList) devicePopup_->addItem(d.description(), d.sourceKey);
    const int at = devicePopup_->findData(current);
    // The previous key is chosen if it is still listed, else the first item, else -1 for an empty
    // popup. For example, if "B" was chosen and now only "A" and "C" are shown, "A" is chosen.
    devicePopup_->setCurrentIndex(at >= 0 ? at : (devicePopup_->count() > 0 ? 0 : -1));
  }
  devicePopup_->setEnabled(devicePopup_->count() > 0);
  PopulateDatabaseListForSelectedDevice();
  UpdateButtons();
}

// The pointer points into devices_ and is no longer valid after the next ReloadUserList, which
// assigns devices_ again.
const CV3HandheldDevice* Corvane3LaunchWindow::SelectedDevice() const {
  if (devicePopup_->currentIndex() < 0) return nullptr;
  const QString key = devicePopup_->currentData().toString();
  for (const CV3HandheldDevice& d : devices_)
    if (d.sourceKey == key) return &d;
  return nullptr;
}

// The match is by display text, not by key. The loop does not stop at a match, so with two equal
// descriptions the later item wins. Each setCurrentIndex fires the popup's signal, which stores
// the last device and lists its folder.
void Corvane3LaunchWindow::SelectDevice(const QString& description) {
  for (int i = 0; i < devicePopup_->count(); ++i)
    if (devicePopup_->itemText(i) == description) devicePopup_->setCurrentIndex(i);
}

// The details are written to the settings before ReloadUserList, because the reload collects the
// devices from the settings again. The popup text then shows the new details.
void Corvane3LaunchWindow::UpdateDevice(const CV3HandheldDevice& device) {
  for (CV3HandheldDevice& d : devices_)
    if (d.sourceKey == device.sourceKey) d = device;
  StoreDeviceDetails(settings_, device);
  ReloadUserList();
}

// No device gives an empty folder, and Populate with an empty folder clears the list. The hint is
// picked in order: no device, folder missing, no files, otherwise none. Because the reset clears
// the selection, the first row is selected again after each listing.
void Corvane3LaunchWindow::PopulateDatabaseListForSelectedDevice() {
  const CV3HandheldDevice* device = SelectedDevice();
  const QString folder = device ? device->deviceBackupDirectory : QString();
  listModel_->Populate(folder);
  WatchFolder(folder);
  if (!device)
    emptyHint_->setText(tr("No handheld devices are set up yet. Use Browse to open any database file, "
                                       "or drop one onto this window."));
  else if (!QFileInfo(folder).isDir())
    emptyHint_->setText(tr("The folder of this device does not exist yet: %1").arg(folder));
  else if (listModel_->rowCount() == 0)
    emptyHint_->setText(tr("There are no database files in %1.").arg(folder));
  else
    emptyHint_->clear();
  emptyHint_->setVisible(!emptyHint_->text().isEmpty());
  if (listModel_->rowCount() > 0 && !list_->selectionModel()->hasSelection()) list_->selectRow(0);
}

void Corvane3LaunchWindow::WatchFolder(const QString& folder) {
  // Only one folder is watched at a time. removePaths is called only when something is watched,
  // and a missing folder is not added. A device folder made later is listed only after another
  // listing or a reload.
  if (!watcher_->directories().isEmpty()) watcher_->removePaths(watcher_->directories());
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) watcher_->addPath(folder);
}

namespace {

// Why the selected device (or none) cannot be synced from here; empty when
// it can.
QString WhyNoSync(const CV3HandheldDevice* device, bool anyDevice) {
  // anyDevice counts every collected device, including those not shown in the popup. iPhone and
  // Android devices give an empty string (sync allowed), Palm devices get their own reason, and
  // every other type gets the general one.
  if (!device)
    return anyDevice
               ? QCoreApplication::translate("Corvane3LaunchWindow",
                                             "No device is chosen. Choose one in the Device list, then Sync.")
               : QCoreApplication::translate("Corvane3LaunchWindow",
                                             "No handheld device is set up yet. Set one up with Sync > "
                                             "iPhone/iPad/iPod touch Users\u2026 or Sync > Android Users\u2026, then "
                                             "choose it in the Device list.");
  if (device->deviceType == kDeviceTypeIPhone || device->deviceType == kDeviceTypeAndroid) return {};
  if (device->deviceType == kDeviceTypePalm)
    return QCoreApplication::translate("Corvane3LaunchWindow",
                                       "Palm OS devices receive their files at their next HotSync.");
  return QCoreApplication::translate(
      "Corvane3LaunchWindow", "Only iPhone/iPad/iPod touch and Android devices are synced from Corvane Desktop.");
}

}  // namespace

void Corvane3LaunchWindow::UpdateButtons() {
  openButton_->setEnabled(list_->selectionModel()->hasSelection());
  const QString why = WhyNoSync(SelectedDevice(), !devices_.empty());
  syncButton_->setEnabled(why.isEmpty());
  // When sync is allowed the tooltip is empty, so none is shown.
  syncButton_->setToolTip(why);
}

void Corvane3LaunchWindow::SyncSelected() {
  const CV3HandheldDevice* device = SelectedDevice();
  // Sync > Sync Selected Device (Ctrl+Y) works whatever the button shows:
  // when nothing can be synced it says why.
  if (const QString why = WhyNoSync(device, !devices_.empty()); !why.isEmpty()) {
    alerts_.Warn(this, tr("Nothing to Sync"), why);
    return;
  }
  // The copy keeps the call from holding a reference into devices_, which a reload during the sync
  // would replace.
  const CV3HandheldDevice copy = *device;
  app_.SyncDevice(copy, this);
}

void Corvane3LaunchWindow::PreviewSelected() {
  const CV3HandheldDevice* device = SelectedDevice();
  if (const QString why = WhyNoSync(device, !devices_.empty()); !why.isEmpty()) {
    // Preview gives the same reasons as Sync, but as a Tell alert rather than a Warn.
    alerts_.Tell(this, tr("Nothing to Preview"), why);
    return;
  }
  const CV3HandheldDevice copy = *device;
  app_.PreviewDevice(copy, this);
}

void Corvane3LaunchWindow::ShowUsersForSelected() {
  const CV3HandheldDevice* device = SelectedDevice();
  // Only an Android device opens the Android users. No device, or any other type, opens the iPhone
  // users.
  if (device && device->deviceType == kDeviceTypeAndroid) app_.ShowAndroidUsers();
  else app_.ShowIPhoneUsers();
}

void Corvane3LaunchWindow::OpenSelected() {
  const QModelIndexList rows = list_->selectionModel()->selectedRows();
  if (rows.isEmpty()) return;
  // With single selection there is at most one selected row. Its path comes from the model's entry
  // for that row.
  const QString path = listModel_->Entry(rows.first().row()).path;
  const CV3HandheldDevice* device = SelectedDevice();
  app_.OpenPath(path, device ? std::optional<CV3HandheldDevice>(*device) : std::nullopt, this);
}

void Corvane3LaunchWindow::BrowseForDatabase() { app_.BrowseForDatabase(this); }

void Corvane3LaunchWindow::RefreshFormats() {
  // When a format preference is missing, these strftime-style defaults are used, for example
  // 03/07/2024 14:05:09.
  listModel_->SetFormats(settings_.StringOr(keys::kDateFormat, "%m/%d/%Y"),
                         settings_.StringOr(keys::kTimeFormat, "%H:%M:%S"));
}

void Corvane3LaunchWindow::CheckRescanFlags() {
  SettingsStore& s = settings_;
  // Each flag is set back to "NO" before its reload, so one "YES" gives one reload. With both
  // flags set the folder is listed twice, because ReloadUserList lists it too.
  if (s.StringOr(keys::kRescanUsers, "NO") == "YES") {
    s.SetString(keys::kRescanUsers, "NO");
    ReloadUserList();
  }
  if (s.StringOr(keys::kRescanDatabases, "NO") == "YES") {
    s.SetString(keys::kRescanDatabases, "NO");
    PopulateDatabaseListForSelectedDevice();
  }
}

void Corvane3LaunchWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // ActivationChange comes both when the window gains and when it loses activation. isActiveWindow
  // limits the check to gaining it.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) CheckRescanFlags();
}

void Corvane3LaunchWindow::closeEvent(QCloseEvent* event) {
  // The geometry is stored at every close, including one that is then ignored.
  StoreGeometry(settings_, keys::kLaunchWindowGeometry, saveGeometry());
  // With no database open, closing the launch window ends the program.
  if (app_.NumberOfOpenDocuments() == 0 && !app_.Quitting()) {
    // The close is refused, and Quit is posted to the next turn of the event loop instead of
    // running inside closeEvent. If the quit check refuses, the window stays open. With documents
    // open, or while quitting, the window just closes.
    event->ignore();
    QTimer::singleShot(0, &app_, [app = &app_] { app->Quit(); });
    return;
  }
  event->accept();
}

void Corvane3LaunchWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Any drag that carries URLs is accepted here. The application decides on the drop which files
  // it opens.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void Corvane3LaunchWindow::dropEvent(QDropEvent* event) { app_.OpenDroppedFiles(event); }

}  // namespace corvane::app
