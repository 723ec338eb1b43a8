// corvane-desktop [--new-instance] [FILE...]: the desktop application. One
// runs per user: a later start hands its files to the running one, which
// opens them and comes to the front, and ends. --new-instance starts one
// of its own.
#include <QCoreApplication>
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QWidget>
#include <QTextStream>
#include <cstdio>
#include <string>
#include <vector>

#include "Version.h"
#include "app/common/Alerts.h"
#include "app/application/AppFolders.h"
#include "app/application/Corvane3Application.h"
#include "app/application/Corvane3LaunchWindow.h"
#include "app/application/SingleInstance.h"
#include "app/databasewindow/Corvane3DatabaseWindow.h"
#include "platform/JsonSettingsStore.h"

namespace {

// --version and --help answer without a display.
bool AnswersWithoutDisplay(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const QByteArray arg(argv[i]);
    // Data, not interface: the command line's output stays English.
    if (arg == "--version" || arg == "-v") {
      std::printf("corvane-desktop %s\n", CORVANE_VERSION);
      return true;
    }
    if (arg == "--help" || arg == "-h") {
      std::printf("Usage: corvane-desktop [--new-instance] [FILE...]\n\n"
                  "Open, browse and edit Corvane handheld databases. Each FILE (.pdb) opens in a\n"
                  "window of its own; without files the launch window lists the databases of the\n"
                  "synchronised handhelds. When Corvane Desktop already runs for this user, the\n"
                  "files open there and that window comes to the front.\n\n"
                  "  -h, --help      show this help\n"
                  "  -v, --version   show the version\n"
                  "  --new-instance  start another instance even when one is running\n");
      return true;
    }
    if (arg == "--") break;
  }
  return false;
}

// Files handed over by a later start open as if given here; the window of
// the last of them, or else the window in front, comes forward.
void BringForward(corvane::app::Corvane3Application& app, const QStringList& paths) {
  if (!paths.isEmpty()) app.OpenPaths(paths);
  QWidget* front = nullptr;
  for (auto it = paths.crbegin(); it != paths.crend() && !front; ++it) front = app.WindowForPath(*it);
  if (!front) front = app.ActiveDatabaseWindow();
  if (!front && !app.DatabaseWindows().isEmpty()) front = app.DatabaseWindows().back();
  if (!front) {
    app.ShowLaunchWindow();
    front = app.LaunchWindow();
  }
  if (!front) return;
  front->setWindowState(front->windowState() & ~Qt::WindowMinimized);
  front->show();
  front->raise();
  front->activateWindow();
}

}  // namespace

int main(int argc, char** argv) {
  if (AnswersWithoutDisplay(argc, argv)) return 0;
  QApplication qapp(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Corvane Desktop"));
  QApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION));
  QApplication::setOrganizationName(QStringLiteral("Corvane"));
  QApplication::setQuitOnLastWindowClosed(false);

  // Data, not interface: the application's names key the settings, and the
  // command line's texts stay English.
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Open, browse and edit Corvane handheld databases."));
  parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Database files (.pdb) to open."),
                               QStringLiteral("[FILE...]"));
  const QCommandLineOption newInstance(QStringLiteral("new-instance"),
                                       QStringLiteral("Start another instance even when one is running."));
  parser.addOption(newInstance);
  parser.process(qapp);

  QStringList files;
  for (const QString& f : parser.positionalArguments()) files << QFileInfo(f).absoluteFilePath();

  // A running instance takes the files and comes forward; this start ends.
  corvane::app::SingleInstance instance(corvane::app::SingleInstance::ServerName());
  const bool ownInstance = parser.isSet(newInstance);
  if (!ownInstance && instance.SendToRunning(files)) return 0;

  // The user's settings file, shared with the command-line tool.
  // Its problems (a damaged file moved aside, a file that cannot be used)
  // go to the system log and, once the application is up, into an alert.
  std::vector<std::string> settingsNotices;
  corvane::JsonSettingsStore settings(corvane::JsonSettingsStore::DefaultPath(),
                                      [&settingsNotices](const std::string& line) {
                                        corvane::SystemLog(line);
                                        settingsNotices.push_back(line);
                                      });
  settings.Check();
  corvane::app::WidgetAlerts alerts;
  corvane::app::Corvane3Application app(settings, alerts, corvane::app::AppFolders());
  // Later starts hand their files to this one from now on, also while a
  // question of the start is open. Another instance started on purpose
  // leaves the running one in charge.
  if (!ownInstance) {
    QObject::connect(&instance, &corvane::app::SingleInstance::filesReceived, &app,
                     [&app](const QStringList& paths) { BringForward(app, paths); });
    // Data, not interface: written to the system log, stays English.
    if (QString why; !instance.Listen(&why))
      corvane::SystemLog("corvane-desktop: later starts open their own windows: " + why.toStdString());
  }
  app.Start(true);
  // The settings store words its notices itself (English, as in the system
  // log); only the alert's title is translated.
  for (const std::string& notice : settingsNotices)
    alerts.Warn(nullptr, QCoreApplication::translate("main", "Settings"), QString::fromStdString(notice));
  if (!files.isEmpty()) app.OpenPaths(files);
  return QApplication::exec();
}
