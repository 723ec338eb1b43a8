/*
 * Creates and tracks the application's sync session and preview windows. Each Sync or Preview
 * entry point builds a device for its user, either a network device on a curl HTTP client for the
 * iPhone family or a folder device on the mounted volumes for Android. It pairs the device with a
 * configuration from ConfigFor and hands both to Launch or LaunchPreview. Launch keeps session
 * windows in a list of guarded pointers, wires each window's end to the conflict review and to the
 * sessionFinished signal, and queues Start. A preview's Sync calls back into the matching Sync
 * entry point. Guarded pointers turn null once a window deletes itself, and every query skips
 * those entries.
 */
#include "app/sync/SyncSessions.h"

#include "Version.h"
#include "app/common/Alerts.h"
#include "app/sync/SyncPreviewWindow.h"
#include "app/sync/SyncSessionWindow.h"
#include "app/sync/SyncWorker.h"
#include "app/application/Corvane3Application.h"
#include "app/databasewindow/Corvane3DatabaseWindow.h"
#include "app/history/HistoryCommands.h"
#include "app/preferences/Preferences.h"
#include "platform/Folders.h"
#include "platform/HttpClient.h"
#include "platform/SettingsStore.h"
#include "platform/Volumes.h"
#include "sync/FolderDevice.h"
#include "sync/NetworkDevice.h"
#include "sync/SyncLog.h"
#include "sync/SyncUsers.h"

namespace corvane::app {
namespace {

// Date and time formats fall back to strftime-style defaults when the settings have none.
SyncSessionConfig ConfigFor(const AppFolders& folders, SettingsStore& settings, const QString& user) {
  SyncSessionConfig config;
  config.user = user.toStdString();
  config.corvaneFolder = folders.Platform().CorvaneFolder();
  config.applicationVersion = CORVANE_VERSION;
  config.dateFormat = settings.StringOr(keys::kDateFormat, "%m/%d/%Y");
  config.timeFormat = settings.StringOr(keys::kTimeFormat, "%H:%M:%S");
  config.systemLog = SyslogSink();
  config.runner = "Corvane Desktop";
  return config;
}

}  // namespace

SyncSessions::SyncSessions(Corvane3Application& app, Alerts& ui, SettingsStore& settings, QObject* parent) : QObject(parent), app_(app), ui_(ui), settings_(settings) {}

// Every running session is abandoned when this object is destroyed.
SyncSessions::~SyncSessions() { AbandonAll(); }

// Null entries, left by deleted windows, are skipped. A finished window that is still open does
// not count, so a new session for the same user can start beside it.
SyncSessionWindow* SyncSessions::RunningFor(const QString& user) const {
  for (const auto& w : windows_)
    if (w && w->Running() && w->User() == user) return w;
  return nullptr;
}

QList<SyncSessionWindow*> SyncSessions::Windows() const {
  QList<SyncSessionWindow*> list;
  for (const auto& w : windows_)
    if (w) list << w.data();
  return list;
}

bool SyncSessions::AnyRunning() const {
  for (const auto& w : windows_)
    if (w && w->Running()) return true;
  return false;
}

// Only running sessions are abandoned; finished windows are left as they are.
void SyncSessions::AbandonAll() {
  for (const auto& w : windows_)
    if (w && w->Running()) w->Worker().Abandon();
}

SyncSessionWindow* SyncSessions::SyncIPhoneUser(const QString& user, const QString& address) {
  // A user with a running session gets that window brought forward instead of a second session,
  // and the address passed in is then ignored.
  if (SyncSessionWindow* running = RunningFor(user)) {
    running->show();
    running->raise();
    running->activateWindow();
    return running;
  }
  // A user name that cannot be a folder name gets no session, and the call returns null.
  if (!Folders::IsUsableFolderName(user.toStdString())) return nullptr;
  auto http = std::make_unique<CurlHttpClient>();
  // The device is built on *http, so the client moves into the worker together with it.
  auto device = std::make_unique<NetworkDevice>(*http, address.toStdString());
  auto worker = std::make_unique<SyncWorker>(ConfigFor(app_.Folders(), settings_, user), std::move(device), std::move(http),
                                                settings_);
  return Launch(new SyncSessionWindow(ui_, std::move(worker)));
}

SyncSessionWindow* SyncSessions::SyncAndroidUser(const QString& user) {
  if (SyncSessionWindow* running = RunningFor(user)) {
    running->show();
    running->raise();
    running->activateWindow();
    return running;
  }
  std::optional<AndroidUser> found;
  // Looks the Android user up by name among the stored users; if the name appears more than once,
  // the last match wins.
  for (const AndroidUser& u : SyncUsers(settings_).AndroidUsers())
    if (QString::fromStdString(u.name) == user) found = u;
  if (!found) return nullptr;
  // The folder device gets the user's pin and drive and the volumes mounted right now.
  auto device = std::make_unique<FolderDevice>(found->pin, found->drive, app_.MountedVolumes().MountedVolumes());
  // A volume needs no HTTP client, so none is passed.
  auto worker = std::make_unique<SyncWorker>(ConfigFor(app_.Folders(), settings_, user), std::move(device), nullptr, settings_);
  return Launch(new SyncSessionWindow(ui_, std::move(worker)));
}

// Builds the same device and configuration as SyncIPhoneUser, but for a preview window. Sync in
// that window later starts a fresh session with a new client.
SyncPreviewWindow* SyncSessions::PreviewIPhoneUser(const QString& user, const QString& address) {
  if (!Folders::IsUsableFolderName(user.toStdString())) return nullptr;
  auto http = std::make_unique<CurlHttpClient>();
  auto device = std::make_unique<NetworkDevice>(*http, address.toStdString());
  auto* window = new SyncPreviewWindow(ConfigFor(app_.Folders(), settings_, user), std::move(device), std::move(http),
                                       settings_);
  // The callback captures the user and address by value, so the session can still start long after
  // this call has returned.
  return LaunchPreview(window, [this, user, address] { SyncIPhoneUser(user, address); });
}

SyncPreviewWindow* SyncSessions::PreviewAndroidUser(const QString& user) {
  std::optional<AndroidUser> found;
  for (const AndroidUser& u : SyncUsers(settings_).AndroidUsers())
    if (QString::fromStdString(u.name) == user) found = u;
  if (!found) return nullptr;
  auto device = std::make_unique<FolderDevice>(found->pin, found->drive, app_.MountedVolumes().MountedVolumes());
  auto* window = new SyncPreviewWindow(ConfigFor(app_.Folders(), settings_, user), std::move(device), nullptr, settings_);
  // Captures the user by value, as the iPhone preview does.
  return LaunchPreview(window, [this, user] { SyncAndroidUser(user); });
}

// The connection's context is this object, so the callback is dropped if SyncSessions is destroyed
// first.
SyncPreviewWindow* SyncSessions::LaunchPreview(SyncPreviewWindow* window, const std::function<void()>& sync) {
  connect(window, &SyncPreviewWindow::syncRequested, this, sync);
  window->show();
  window->raise();
  // The preview starts once the window is on screen.
  QMetaObject::invokeMethod(window, &SyncPreviewWindow::Start, Qt::QueuedConnection);
  return window;
}

SyncSessionWindow* SyncSessions::Launch(SyncSessionWindow* window) {
  // Entries of windows that have deleted themselves are dropped before the new one is added, which
  // keeps the list from growing.
  windows_.removeAll(nullptr);
  windows_ << window;
  const QString user = window->User();
  // user is copied into the lambda, so the signal can still name it at the end.
  connect(window, &SyncSessionWindow::sessionFinished, this, [this, user] { Q_EMIT sessionFinished(user); });
  // Records the merges left in conflict are offered for review at the end.
  connect(window, &SyncSessionWindow::sessionFinished, window, [this, window, user] {
    // Runs with the window as context, so it is dropped if the window goes first.
    // FindSyncConflicts reads the finished report and the user's folder.
    window->OfferConflictReview(
        FindSyncConflicts(window->Report(), user, app_.Folders().UserFolder(user), settings_));
  });
  connect(window, &SyncSessionWindow::reviewConflictsRequested, this,
          [this](const QString& desktop, const QString& handheld) {
            // If the desktop copy cannot be opened, nothing happens; otherwise its history reviews
            // the handheld copy against it.
            if (Corvane3DatabaseWindow* opened = app_.OpenPath(desktop, std::nullopt))
              opened->History().ReviewConflicts(handheld, tr("Desktop copy"), tr("Handheld copy"));
          });
  window->show();
  window->raise();
  // The session starts once the window is on screen (and whoever asked for
  // it has connected to it).
  QMetaObject::invokeMethod(window, &SyncSessionWindow::Start, Qt::QueuedConnection);
  // sessionStarted is emitted straight away, before the queued Start runs.
  Q_EMIT sessionStarted(user);
  return window;
}

}  // namespace corvane::app
