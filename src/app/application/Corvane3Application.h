// The application: preferences registered at start, the folders made, the
// formats applied; the launch window; the open documents and opening files
// through the open permission; the application's menu commands; the quit
// check.
#pragma once

#include <QList>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/application/AppFolders.h"
#include "app/application/AppTranslations.h"
#include "app/document/CV3HandheldDevice.h"

class QMenu;
class QUrl;
class QWidget;

class QDropEvent;

namespace corvane {
class SettingsStore;
class Volumes;
}

namespace corvane::app {

class Alerts;
class Corvane3DatabaseWindow;
class Corvane3LaunchWindow;
class PreferencesWindow;
class HelpWindow;
class ImportNewDatabasePanel;
class InstallWindow;
class SyncSessions;
class SyncSettingsWindow;
class UsersWindow;

class Corvane3Application : public QObject {
  Q_OBJECT

 public:
  // `locale` chooses the language of the texts and, at a first start, the
  // date, time and decimal preferences.
  Corvane3Application(SettingsStore& settings, Alerts& alerts, AppFolders folders,
                      const QLocale& locale = QLocale::system(), QObject* parent = nullptr);
  ~Corvane3Application() override;

  SettingsStore& Settings() { return settings_; }
  Alerts& Ui() { return alerts_; }
  const AppFolders& Folders() const { return folders_; }
  const QLocale& Locale() const { return translations_.Locale(); }

  // Registers the preference defaults, makes the folders and applies the
  // formats; shows the launch window unless `showLaunch` is false.
  void Start(bool showLaunch = true);

  // Opens a database file as the launch window does: not a database →
  // "Not a Corvane database file."; the open permission (denied, or the
  // password window); a file already open brings its window to the front.
  // The window, or null when nothing was opened.
  Corvane3DatabaseWindow* OpenPath(const QString& path, const std::optional<CV3HandheldDevice>& device,
                                   QWidget* parent = nullptr);
  // Opens every file, telling about each that cannot be opened.
  void OpenPaths(const QStringList& paths);
  // Tells what the file check found in a damaged file just opened.
  void TellDamaged(Corvane3DatabaseWindow* window);
  // Accepts files dropped on a window and opens them once the drop is over.
  void OpenDroppedFiles(QDropEvent* event);

  // The open database windows.
  QList<Corvane3DatabaseWindow*> DatabaseWindows() const;
  int NumberOfOpenDocuments() const { return static_cast<int>(DatabaseWindows().size()); }
  Corvane3DatabaseWindow* WindowForPath(const QString& path) const;
  Corvane3DatabaseWindow* ActiveDatabaseWindow() const;
  Corvane3LaunchWindow* LaunchWindow();

  // ---- application commands ---------------------------------------------
  void ShowLaunchWindow();
  // The open panel for any database file (File > Open).
  void BrowseForDatabase(QWidget* parent);
  void ShowPreferences();
  void ShowImportNewDatabasePanel(char delimiter);
  // File > New Database: an empty database, not yet saved, in a window of
  // its own with its Database Properties open to add fields. The window.
  Corvane3DatabaseWindow* NewDatabase(QWidget* parent);
  // The user guide in a web browser; in the application's own help window
  // when there is no browser or it does not open.
  void ShowHelp(QWidget* parent);
  // How Help opens the guide in a browser (true when one opened it); the
  // desktop's by default.
  void SetBrowserOpener(std::function<bool(const QUrl&)> open) { openInBrowser_ = std::move(open); }
  // The help window, when Help showed one.
  HelpWindow* HelpWindowShown() const;
  void ShowAbout(QWidget* parent);
  // Fills a window's File > Open Recent menu.
  void FillRecentMenu(QMenu* menu);
  // Ends a window's File menu: Preferences… and Quit, each with its
  // standard shortcut and menu role.
  void AddPreferencesAndQuit(QMenu* file);
  // Asks the quit check and quits when it allows.
  void Quit();
  // The quit check: true when the application may quit.
  bool QuitCheck(QWidget* parent);
  bool Quitting() const { return quitting_; }

  // Every window takes the formats of the preferences again.
  void PreferencesChanged();

  // ---- synchronisation ----------------------------------------------------
  SyncSessions& Sessions() { return *sessions_; }
  // The mounted volumes an Android device is looked for on.
  const Volumes& MountedVolumes() const { return *volumes_; }
  void SetMountedVolumes(std::unique_ptr<Volumes> volumes);
  // The users windows (made on first use).
  UsersWindow* ShowIPhoneUsers();
  UsersWindow* ShowAndroidUsers();
  // The sync settings window of a user (one per user).
  SyncSettingsWindow* ShowSyncSettings(const QString& user);
  // Syncs a device of the launch window's list: the connect window for an
  // iPhone-family device, the session for an Android one.
  void SyncDevice(const CV3HandheldDevice& device, QWidget* parent);
  // The preview of that sync (Sync > Preview), whose Sync button runs it.
  void PreviewDevice(const CV3HandheldDevice& device, QWidget* parent);
  // Partnerships were made or ended: the device lists are read again.
  void UsersChanged();
  // The install window for a database file (a document saved without a
  // device it came from, or Install to Handheld).
  InstallWindow* InstallFileToUsers(const QString& databaseName, const QString& path, QWidget* parent);

  // The title of a database window among those open: the database name,
  // and where it is from when another window shows the same name.
  QString WindowTitleFor(const Corvane3DatabaseWindow* window) const;
  // Every database window takes its title again (a window opened, closed,
  // saved elsewhere or renamed).
  void RetitleWindows();

  // Puts a new database window where the last one was, moved so that
  // windows opened together do not cover each other.
  void PlaceDatabaseWindow(QWidget* window);

 Q_SIGNALS:
  void documentsChanged();

 private:
  void Track(Corvane3DatabaseWindow* window);
  // After a session: the last-sync lines, the database list and the open
  // documents of the user's files.
  void AfterSession(const QString& user);

  SettingsStore& settings_;
  Alerts& alerts_;
  AppFolders folders_;
  // Installed before any window exists, removed after the last one went.
  AppTranslations translations_;
  std::unique_ptr<Corvane3LaunchWindow> launch_;
  QPointer<PreferencesWindow> preferences_;
  QPointer<ImportNewDatabasePanel> importNewPanel_;
  QPointer<HelpWindow> help_;
  std::function<bool(const QUrl&)> openInBrowser_;
  std::unique_ptr<Volumes> volumes_;
  SyncSessions* sessions_;
  QPointer<UsersWindow> iphoneUsers_;
  QPointer<UsersWindow> androidUsers_;
  QList<QPointer<SyncSettingsWindow>> syncSettings_;
  QPointer<InstallWindow> install_;
  // The open windows, each with its QObject address taken while it was
  // whole (a window being destroyed is only a QObject any more).
  std::vector<std::pair<const QObject*, Corvane3DatabaseWindow*>> windows_;
  bool quitting_ = false;
  int cascade_ = 0;
};

}  // namespace corvane::app
