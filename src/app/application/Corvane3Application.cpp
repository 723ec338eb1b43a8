/*
 * Central object of the desktop program. It owns the launch window and keeps a list of every open
 * database window. The preferences, import, help, user, sync-settings and install windows are each
 * made on first demand and reused. OpenPath is the single route by which files open: it reuses a
 * window already showing the same file, checks the file, answers password questions through Alerts
 * callbacks during OpenFile, and then builds and tracks the window. Track keeps that list in step
 * with window destruction and retitles every window whenever the set changes. Finished sync
 * sessions arrive in AfterSession, which refreshes the user windows and has each open document
 * check its file.
 */
#include "app/application/Corvane3Application.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QUrl>

#include "Version.h"
#include "app/common/Alerts.h"
#include "app/sync/ConnectWindow.h"
#include "app/databasewindow/ImportNewDatabasePanel.h"
#include "app/sync/InstallWindow.h"
#include "app/sync/SyncSessionWindow.h"
#include "app/sync/SyncSessions.h"
#include "app/sync/SyncSettingsWindow.h"
#include "app/sync/UsersWindow.h"
#include "app/preferences/PreferencesWindow.h"
#include "app/properties/DatabasePropertiesWindow.h"
#include "app/document/Corvane3DatabaseDocument.h"
#include "app/databasewindow/Corvane3DatabaseWindow.h"
#include "app/application/Corvane3LaunchWindow.h"
#include "app/document/DatabaseFiles.h"
#include "app/preferences/Preferences.h"
#include "app/application/HelpWindow.h"
#include "app/application/UserGuide.h"
#include "app/application/WindowTitles.h"
#include "platform/SettingsStore.h"
#include "platform/Volumes.h"
#include "sync/SyncSettings.h"

namespace corvane::app {
namespace {

// Offset in pixels per cascade step. cascade_ cycles from 1 to 8, so a new window moves 28 to 224
// px from its stored place.
constexpr int kCascadeStep = 28;

}  // namespace

// The translations are installed during construction, so a QCoreApplication must already exist.
// sessions_ is a child of this object; every finished session is routed to AfterSession.
Corvane3Application::Corvane3Application(SettingsStore& settings, Alerts& alerts, AppFolders folders,
                                         const QLocale& locale, QObject* parent)
    : QObject(parent), settings_(settings), alerts_(alerts), folders_(std::move(folders)), translations_(locale),
      volumes_(std::make_unique<SystemVolumes>()), sessions_(new SyncSessions(*this, alerts_, settings_, this)) {
  connect(sessions_, &SyncSessions::sessionFinished, this, &Corvane3Application::AfterSession);
}

// quitting_ is set and the sessions are abandoned before any window is deleted. Each owned window
// is held by a guarded pointer and deleted only while it still exists.
Corvane3Application::~Corvane3Application() {
  quitting_ = true;
  sessions_->AbandonAll();
  for (SyncSessionWindow* w : sessions_->Windows()) delete w;
  if (iphoneUsers_) delete iphoneUsers_.data();
  if (androidUsers_) delete androidUsers_.data();
  for (const auto& w : syncSettings_)
    if (w) delete w.data();
  if (install_) delete install_.data();
  // The list is copied first because each deletion fires destroyed, and that handler erases the
  // entry from windows_.
  const auto windows = DatabaseWindows();
  for (Corvane3DatabaseWindow* w : windows) delete w;
  if (preferences_) delete preferences_.data();
  if (importNewPanel_) delete importNewPanel_.data();
  if (help_) delete help_.data();
}

// Preference defaults are registered before the launch window is built, so the window reads them.
// The result of MakeFolders is ignored.
void Corvane3Application::Start(bool showLaunch) {
  RegisterPreferenceDefaults(settings_, translations_.Locale());
  folders_.MakeFolders();
  launch_ = std::make_unique<Corvane3LaunchWindow>(*this, alerts_, settings_);
  if (showLaunch) ShowLaunchWindow();
}

Corvane3LaunchWindow* Corvane3Application::LaunchWindow() { return launch_.get(); }

// Also makes the launch window when Start has not made it yet.
void Corvane3Application::ShowLaunchWindow() {
  if (!launch_) launch_ = std::make_unique<Corvane3LaunchWindow>(*this, alerts_, settings_);
  launch_->show();
  launch_->raise();
  launch_->activateWindow();
  launch_->CheckRescanFlags();
}

QList<Corvane3DatabaseWindow*> Corvane3Application::DatabaseWindows() const {
  QList<Corvane3DatabaseWindow*> list;
  // Returns a copy in tracking order, so callers may close or delete windows while looping over
  // it.
  for (const auto& [object, window] : windows_) list << window;
  return list;
}

// Paths are compared after CleanedUpPath, so one file reached through differently written paths
// maps to one window.
Corvane3DatabaseWindow* Corvane3Application::WindowForPath(const QString& path) const {
  const QString clean = Corvane3DatabaseDocument::CleanedUpPath(path);
  for (Corvane3DatabaseWindow* w : DatabaseWindows())
    if (Corvane3DatabaseDocument::CleanedUpPath(w->Document().FilePath()) == clean) return w;
  return nullptr;
}

// Null when no database window is active, for example while the launch or preferences window has
// the focus.
Corvane3DatabaseWindow* Corvane3Application::ActiveDatabaseWindow() const {
  for (Corvane3DatabaseWindow* w : DatabaseWindows())
    if (w->isActiveWindow()) return w;
  return nullptr;
}

Corvane3DatabaseWindow* Corvane3Application::OpenPath(const QString& path,
                                                      const std::optional<CV3HandheldDevice>& device,
                                                      QWidget* parent) {
  // An empty path returns null without an alert.
  if (path.isEmpty()) return nullptr;
  // A file that is already open is brought forward rather than opened twice; the device argument
  // is then not applied.
  if (Corvane3DatabaseWindow* open = WindowForPath(path)) {
    open->show();
    open->raise();
    open->activateWindow();
    return open;
  }
  if (!QFileInfo::exists(path)) {
    alerts_.Warn(parent, tr("Could not open the file."),
                 tr("There is no file at %1.").arg(QDir::toNativeSeparators(path)));
    return nullptr;
  }
  if (!IsCorvaneDatabaseFile(path)) {
    alerts_.Warn(parent, tr("Not a Corvane database file."),
                 tr("The selected file is not a Corvane database file."));
    return nullptr;
  }
  // The engine checks the open permission; a guarded open asks for the
  // password here, again until it is right or the user gives up.
  auto askPassword = [&]() -> std::optional<QString> {
    // The header is read each time the question is asked, to put the database name in the prompt;
    // the name is empty when the header cannot be read.
    const auto header = ReadDatabaseFileHeader(path);
    const QString prompt = PasswordPrompt(PasswordPurpose::kOpen, header ? header->databaseName : QString());
    std::optional<QString> accepted;
    // CheckPassword tests each entry with this callback. accepted is set only on a match, so
    // nullopt means the user gave up.
    alerts_.CheckPassword(parent, prompt, [&](const QString& entered) {
      if (!OpenPasswordMatches(path, entered)) return false;
      accepted = entered;
      return true;
    });
    return accepted;
  };
  // Enciphered records: the encryption password, or open locked.
  auto askEncryption = [&](const DocumentDatabase::PasswordCheck& matches) {
    const auto header = ReadDatabaseFileHeader(path);
    const QString prompt = PasswordPrompt(PasswordPurpose::kDecipher, header ? header->databaseName : QString());
    const Alerts::EncryptionReply reply = alerts_.AskEncryptionPassword(parent, prompt, matches);
    DocumentDatabase::EncryptionChoice choice;
    // Only kPassword supplies a password and only kCancelled cancels. Any other answer leaves both
    // unset, which is the locked case named above.
    choice.cancelled = reply.answer == Alerts::EncryptionAnswer::kCancelled;
    if (reply.answer == Alerts::EncryptionAnswer::kPassword) choice.password = reply.password;
    return choice;
  };
  DocumentDatabase::OpenQuestions questions;
  questions.permissionPassword = askPassword;
  questions.encryptionPassword = askEncryption;
  auto document = std::make_unique<Corvane3DatabaseDocument>(settings_);
  QString why;
  // Every outcome except kOpened returns null, and the unique_ptr frees the document. A cancel is
  // silent; the other failures show the reason OpenFile wrote into why.
  switch (document->OpenFile(path, questions, &why)) {
    case DocumentDatabase::OpenOutcome::kOpened:
      break;
    case DocumentDatabase::OpenOutcome::kCancelled:
      return nullptr;
    case DocumentDatabase::OpenOutcome::kDenied:
      alerts_.Warn(parent, tr("Access Denied"), why);
      return nullptr;
    case DocumentDatabase::OpenOutcome::kWrongPassword:
      alerts_.Warn(parent, tr("Password Value Incorrect"), why);
      return nullptr;
    case DocumentDatabase::OpenOutcome::kUnreadable:
      alerts_.Fail(parent, tr("Could not open the file."), why);
      return nullptr;
  }
  // The device is recorded before the window exists, because WindowTitleFor reads the owning
  // device's user name into the title.
  document->SetOwningDevice(device);
  auto* window = new Corvane3DatabaseWindow(*this, alerts_, settings_, std::move(document));
  // Tracked before it is shown, so its title is already made distinct from the other windows.
  Track(window);
  AddRecentFile(settings_, window->Document().FilePath());
  window->show();
  window->raise();
  window->activateWindow();
  // The damage report comes after the window is shown, so the alert sits over it.
  if (window->Document().Engine().Damaged()) TellDamaged(window);
  // The launch window is hidden only when the open was started from the launch window itself.
  if (launch_ && launch_->isVisible() && parent == launch_.get()) launch_->hide();
  return window;
}

// Only local-file URLs are kept. The drop is accepted at once, and opening is deferred by a zero
// timer, so the drop handler returns before any password or warning dialog runs.
void Corvane3Application::OpenDroppedFiles(QDropEvent* event) {
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths << url.toLocalFile();
  event->acceptProposedAction();
  QTimer::singleShot(0, this, [this, paths] { OpenPaths(paths); });
}

// Lists at most eight problems, with the full list in the details. Example: 11 problems give eight
// bullets and "… and 3 more".
void Corvane3Application::TellDamaged(Corvane3DatabaseWindow* window) {
  const QStringList problems = window->Document().Engine().Problems();
  constexpr int kListed = 8;
  QString text = problems.size() == 1
                     ? tr("The file check found 1 problem:\n")
                     : tr("The file check found %n problems:\n", nullptr, static_cast<int>(problems.size()));
  for (int i = 0; i < std::min<int>(kListed, static_cast<int>(problems.size())); ++i)
    text += QStringLiteral("\u2022 ") + problems[i] + QLatin1Char('\n');
  if (problems.size() > kListed) text += tr("\u2026 and %1 more (see the details).\n").arg(problems.size() - kListed);
  text += tr("\nThe database was opened read-only: its records cannot be changed, and it is never saved "
                         "over. Save As and export are off too, because a copy would lose what cannot be read.");
  alerts_.TellWithDetails(window, tr("This database file is damaged."), text, problems.join(QLatin1Char('\n')));
}

// Each path is made absolute. The parent is the window active at each call, and OpenPath activates
// each new window, so later files get the previously opened window as parent.
void Corvane3Application::OpenPaths(const QStringList& paths) {
  for (const QString& p : paths) OpenPath(QFileInfo(p).absoluteFilePath(), std::nullopt, ActiveDatabaseWindow());
}

// The key is kept as a QObject pointer because the destroyed signal delivers only the QObject.
// documentsChanged is emitted after each addition and each removal.
void Corvane3Application::Track(Corvane3DatabaseWindow* window) {
  const QObject* object = window;
  windows_.emplace_back(object, window);
  connect(window, &QObject::destroyed, this, [this](QObject* gone) {
    std::erase_if(windows_, [gone](const auto& entry) { return entry.first == gone; });
    RetitleWindows();
    Q_EMIT documentsChanged();
  });
  RetitleWindows();
  Q_EMIT documentsChanged();
}

QString Corvane3Application::WindowTitleFor(const Corvane3DatabaseWindow* window) const {
  std::vector<TitleSource> sources;
  int index = -1;
  QList<Corvane3DatabaseWindow*> windows = DatabaseWindows();
  // A window not yet tracked is appended, so it still gets an entry and index is never left at -1.
  if (!windows.contains(window)) windows << const_cast<Corvane3DatabaseWindow*>(window);
  for (Corvane3DatabaseWindow* w : windows) {
    if (w == window) index = static_cast<int>(sources.size());
    Corvane3DatabaseDocument& d = w->Document();
    sources.push_back({d.DatabaseName(), d.FilePath(), d.OwningDevice() ? d.OwningDevice()->deviceUsername : QString()});
  }
  return DistinctTitles(sources).at(index);
}

// Every window is refreshed, because adding or removing one can change the distinct titles of the
// others.
void Corvane3Application::RetitleWindows() {
  for (Corvane3DatabaseWindow* w : DatabaseWindows()) w->RefreshTitle();
}

void Corvane3Application::PlaceDatabaseWindow(QWidget* window) {
  const QByteArray geometry = StoredGeometry(settings_, keys::kDatabaseWindowGeometry);
  // Without stored geometry, or when it cannot be restored, the window gets 940x580.
  if (geometry.isEmpty() || !window->restoreGeometry(geometry)) window->resize(940, 580);
  int open = 0;
  for (Corvane3DatabaseWindow* w : DatabaseWindows())
    if (w != window && w->isVisible()) ++open;
  if (open > 0) {
    // Only when another database window is visible. Example: cascade_ 0 becomes 1 (offset 28,28);
    // after 8 the next is (8 % 8) + 1 = 1.
    cascade_ = (cascade_ % 8) + 1;
    window->move(window->pos() + QPoint(kCascadeStep * cascade_, kCascadeStep * cascade_));
  }
}

void Corvane3Application::BrowseForDatabase(QWidget* parent) {
  const QString path = alerts_.OpenFile(parent, tr("Open a Corvane database"),
                                        FolderPreference(settings_, keys::kLastOpenSaveFolder),
                                        tr("Corvane databases (*.pdb *.PDB);;All files (*)"));
  // A cancelled dialog returns an empty path and nothing happens.
  if (path.isEmpty()) return;
  // The folder is remembered before opening, so it is kept even when the open then fails.
  SetFolderPreference(settings_, keys::kLastOpenSaveFolder, QFileInfo(path).absolutePath());
  OpenPath(path, std::nullopt, parent);
}

void Corvane3Application::ShowPreferences() {
  if (!preferences_) {
    preferences_ = new PreferencesWindow(*this, alerts_, settings_);
    // Deleted on close, so the guarded pointer becomes null and the next call builds a fresh
    // window; an existing one reloads its values instead.
    preferences_->setAttribute(Qt::WA_DeleteOnClose);
  } else {
    preferences_->LoadValues();
  }
  preferences_->show();
  preferences_->raise();
  preferences_->activateWindow();
}

void Corvane3Application::ShowImportNewDatabasePanel(char delimiter) {
  if (!importNewPanel_) importNewPanel_ = new ImportNewDatabasePanel(*this, alerts_, settings_);
  // The panel is reused, but the delimiter is set again on each call.
  importNewPanel_->SetDelimiter(delimiter);
  importNewPanel_->show();
  importNewPanel_->raise();
  importNewPanel_->activateWindow();
}

Corvane3DatabaseWindow* Corvane3Application::NewDatabase(QWidget* parent) {
  // A name no other unsaved database has, so that the windows and the
  // proposed file names differ.
  const QString base = tr("New Database");
  QString name = base;
  // Only unsaved windows (empty file path) count. Example: with "New Database" taken, the name
  // tried next is "New Database 2", then "New Database 3".
  for (int n = 2;; ++n) {
    bool taken = false;
    for (Corvane3DatabaseWindow* w : DatabaseWindows())
      if (w->Document().FilePath().isEmpty() && w->Document().DatabaseName() == name) taken = true;
    if (!taken) break;
    name = QStringLiteral("%1 %2").arg(base).arg(n);
  }
  auto document = std::make_unique<Corvane3DatabaseDocument>(settings_);
  document->StartNew(name);
  auto* window = new Corvane3DatabaseWindow(*this, alerts_, settings_, std::move(document));
  Track(window);
  window->show();
  window->raise();
  window->activateWindow();
  if (launch_ && launch_->isVisible() && parent == launch_.get()) launch_->hide();
  ShowDatabaseProperties(*window, alerts_);
  return window;
}

void Corvane3Application::ShowHelp(QWidget* parent) {
  const QUrl guide = UserGuideUrl();
  if (guide.isValid()) {
    // A set openInBrowser_ hook replaces the system browser; otherwise a browser must be available
    // and openUrl must succeed.
    const bool opened = openInBrowser_ ? openInBrowser_(guide)
                                       : WebBrowserAvailable() && QDesktopServices::openUrl(guide);
    if (opened) return;
    // No browser: the guide in a window of our own.
    if (!help_) help_ = new HelpWindow(guide, nullptr);
    help_->show();
    help_->raise();
    help_->activateWindow();
    return;
  }
  alerts_.Warn(parent, tr("Documentation File Missing."),
               tr("Please check the Vesk Software website for the latest documentation for this program."));
}

HelpWindow* Corvane3Application::HelpWindowShown() const { return help_.data(); }

void Corvane3Application::ShowAbout(QWidget* parent) {
  QMessageBox::about(parent, tr("About Corvane Desktop"),
                     tr("<b>Corvane Desktop %1</b><p>The desktop companion of Corvane: open, browse and "
                                    "edit handheld databases.</p>")
                         .arg(QStringLiteral(CORVANE_VERSION)));
}

// The menu is rebuilt on each call. Each action captures its own path by value. An empty list
// shows a disabled placeholder, and Clear Menu is disabled then too.
void Corvane3Application::FillRecentMenu(QMenu* menu) {
  menu->clear();
  const QStringList recent = RecentFiles(settings_);
  for (const QString& path : recent) {
    QAction* a = menu->addAction(QFileInfo(path).fileName(), this, [this, path] {
      OpenPath(path, std::nullopt, ActiveDatabaseWindow());
    });
    a->setToolTip(path);
    a->setStatusTip(path);
  }
  if (recent.isEmpty()) menu->addAction(tr("No Recent Files"))->setEnabled(false);
  menu->addSeparator();
  menu->addAction(tr("Clear Menu"), this, [this] { ClearRecentFiles(settings_); })
      ->setEnabled(!recent.isEmpty());
}

bool Corvane3Application::QuitCheck(QWidget* parent) {
  if (sessions_->AnyRunning()) {
    const int answer = alerts_.Ask(
        parent, tr("A synchronization is in progress."),
        tr("Quitting now cancels it: the database being transferred keeps its last complete copy and "
                       "the remaining databases are not synchronized.  Quit anyway?"),
        {tr("Cancel"), tr("Quit")}, 0);
    // Cancel is the default (index 0); only Quit (1) goes on to the unsaved-changes check.
    if (answer != 1) return false;
  }
  QList<Corvane3DatabaseWindow*> edited;
  for (Corvane3DatabaseWindow* w : DatabaseWindows())
    if (w->Document().IsEdited()) edited << w;
  if (edited.isEmpty()) return true;
  const QString count = edited.size() == 1 ? tr("1 document")
                                            : tr("%n documents", nullptr, static_cast<int>(edited.size()));
  const int answer = alerts_.Ask(
      parent ? parent : edited.first(),
      tr("You have %1 with unsaved changes. Do you want to review these changes before quitting?")
          .arg(count),
      tr("If you do not review your documents, all your changes will be lost."),
      {tr("Review Changes?"), tr("Discard Changes"), tr("Cancel")});
  // 1 is Discard Changes and allows quitting. 0 is Review; it and Cancel (2) both refuse.
  if (answer == 1) return true;
  if (answer == 0) {
    // Every window with changes comes forward, the first on top with the
    // focus, so that each can be saved or discarded in turn.
    for (auto it = edited.crbegin(); it != edited.crend(); ++it) {
      (*it)->showNormal();
      (*it)->raise();
    }
    edited.first()->activateWindow();
  }
  return false;
}

void Corvane3Application::AddPreferencesAndQuit(QMenu* file) {
  QAction* prefs = file->addAction(tr("Pr&eferences\u2026"), QKeySequence(Qt::CTRL | Qt::Key_Comma), this,
                                   [this] { ShowPreferences(); });
  // The menu roles let Qt move these actions into the platform's application menu where it has
  // one.
  prefs->setMenuRole(QAction::PreferencesRole);
  file->addSeparator();
  QAction* quit = file->addAction(tr("&Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q), this, [this] { Quit(); });
  quit->setMenuRole(QAction::QuitRole);
}

void Corvane3Application::Quit() {
  // Quitting stops here when the check refuses. quitting_ is set before the windows are closed.
  if (!QuitCheck(ActiveDatabaseWindow())) return;
  quitting_ = true;
  sessions_->AbandonAll();
  for (Corvane3DatabaseWindow* w : DatabaseWindows()) w->close();
  if (preferences_) preferences_->close();
  if (launch_) launch_->close();
  QCoreApplication::quit();
}

void Corvane3Application::PreferencesChanged() {
  // Each database window and the launch window redraw their formatted values after a preferences
  // change.
  for (Corvane3DatabaseWindow* w : DatabaseWindows()) w->RefreshFormats();
  if (launch_) launch_->RefreshFormats();
}

// ---- synchronisation --------------------------------------------------------

void Corvane3Application::SetMountedVolumes(std::unique_ptr<Volumes> volumes) {
  // A null argument keeps the current volumes.
  if (volumes) volumes_ = std::move(volumes);
}

namespace {

void Present(QWidget* w) {
  w->show();
  w->raise();
  w->activateWindow();
}

}  // namespace

UsersWindow* Corvane3Application::ShowIPhoneUsers() {
  if (!iphoneUsers_) iphoneUsers_ = new UsersWindow(*this, alerts_, settings_, UsersWindow::Kind::kIPhone);
  // The window is made once; its user list is rebuilt on every show.
  iphoneUsers_->BuildUserList();
  Present(iphoneUsers_);
  return iphoneUsers_;
}

UsersWindow* Corvane3Application::ShowAndroidUsers() {
  if (!androidUsers_) androidUsers_ = new UsersWindow(*this, alerts_, settings_, UsersWindow::Kind::kAndroid);
  androidUsers_->BuildUserList();
  Present(androidUsers_);
  return androidUsers_;
}

SyncSettingsWindow* Corvane3Application::ShowSyncSettings(const QString& user) {
  // Drops the entries of windows already destroyed, whose guarded pointers are now null. Each user
  // has at most one window, and an existing one is rebuilt.
  syncSettings_.removeAll(nullptr);
  for (const auto& w : syncSettings_)
    if (w && w->User() == user) {
      w->BuildOutline();
      Present(w);
      return w;
    }
  auto* window = new SyncSettingsWindow(alerts_, settings_, user);
  syncSettings_ << window;
  Present(window);
  return window;
}

void Corvane3Application::SyncDevice(const CV3HandheldDevice& device, QWidget* parent) {
  // Android users sync directly by user name. iPhone users first get an already running session's
  // window or, failing that, a modal ConnectWindow for name and address. Other device types are
  // ignored.
  if (device.deviceType == kDeviceTypeAndroid) {
    sessions_->SyncAndroidUser(device.deviceUsername);
    return;
  }
  if (device.deviceType != kDeviceTypeIPhone) return;
  if (SyncSessionWindow* running = sessions_->RunningFor(device.deviceUsername)) {
    Present(running);
    return;
  }
  ConnectWindow connect(alerts_, settings_, parent);
  if (connect.exec() != QDialog::Accepted) return;
  sessions_->SyncIPhoneUser(connect.UserName(), connect.Address());
}

void Corvane3Application::PreviewDevice(const CV3HandheldDevice& device, QWidget* parent) {
  if (device.deviceType == kDeviceTypeAndroid) {
    sessions_->PreviewAndroidUser(device.deviceUsername);
    return;
  }
  if (device.deviceType != kDeviceTypeIPhone) return;
  // Unlike SyncDevice, there is no check for a running session, and the address entered is not
  // remembered.
  ConnectWindow connect(alerts_, settings_, parent);
  connect.SetRemembersAddress(false);
  if (connect.exec() != QDialog::Accepted) return;
  sessions_->PreviewIPhoneUser(connect.UserName(), connect.Address());
}

void Corvane3Application::UsersChanged() {
  // The rescan flag is set before the windows refresh, so the launch window's check sees it.
  SyncSettings(settings_).SetRescanUsers(true);
  if (launch_) launch_->CheckRescanFlags();
  if (iphoneUsers_) iphoneUsers_->BuildUserList();
  if (androidUsers_) androidUsers_->BuildUserList();
  for (const auto& w : syncSettings_)
    if (w) w->BuildOutline();
}

void Corvane3Application::AfterSession(const QString& user) {
  if (iphoneUsers_) iphoneUsers_->UpdateLastSync();
  if (androidUsers_) androidUsers_->UpdateLastSync();
  for (const auto& w : syncSettings_)
    if (w) w->BuildOutline();
  // Databases are flagged for a rescan after every session.
  settings_.SetString(keys::kRescanDatabases, "YES");
  if (launch_) {
    // A first sync may have made the user's folder: the devices are read again.
    launch_->CheckRescanFlags();
    launch_->ReloadUserList();
  }
  // Open documents of the files the session changed read them again
  // (asking first when they have unsaved changes); a shared database may
  // lie outside the user's folder, so every document looks.
  (void)user;
  for (Corvane3DatabaseWindow* w : DatabaseWindows()) w->Document().CheckDiskNow();
}

InstallWindow* Corvane3Application::InstallFileToUsers(const QString& databaseName, const QString& path,
                                                          QWidget* parent) {
  // Not a child of the document's window: it outlives a window closed
  // right after saving.
  if (!install_) install_ = new InstallWindow();
  // Centred on the parent when one is given. The device list is collected again on each call.
  if (parent) install_->move(parent->geometry().center() - QPoint(install_->width() / 2, install_->height() / 2));
  install_->SetVars(databaseName, path, CollectDevices(settings_, folders_));
  Present(install_);
  return install_;
}

}  // namespace corvane::app
