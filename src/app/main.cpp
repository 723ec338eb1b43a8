// corvane-desktop [FILE...]: the desktop application. Each start is its own
// instance: files given to a second start open in that start's windows.
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <string>
#include <vector>

#include "Version.h"
#include "app/common/Alerts.h"
#include "app/application/AppFolders.h"
#include "app/application/Corvane3Application.h"
#include "platform/JsonSettingsStore.h"

namespace {

// --version and --help answer without a display.
bool AnswersWithoutDisplay(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const QByteArray arg(argv[i]);
    if (arg == "--version" || arg == "-v") {
      std::printf("corvane-desktop %s\n", CORVANE_VERSION);
      return true;
    }
    if (arg == "--help" || arg == "-h") {
      std::printf("Usage: corvane-desktop [FILE...]\n\n"
                  "Open, browse and edit Corvane handheld databases. Each FILE (.pdb) opens in a\n"
                  "window of its own; without files the launch window lists the databases of the\n"
                  "synchronised handhelds.\n\n"
                  "  -h, --help     show this help\n"
                  "  -v, --version  show the version\n");
      return true;
    }
    if (arg == "--") break;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (AnswersWithoutDisplay(argc, argv)) return 0;
  QApplication qapp(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Corvane Desktop"));
  QApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION));
  QApplication::setOrganizationName(QStringLiteral("Corvane"));
  QApplication::setQuitOnLastWindowClosed(false);

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Open, browse and edit Corvane handheld databases."));
  parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Database files (.pdb) to open."),
                               QStringLiteral("[FILE...]"));
  parser.process(qapp);

  QStringList files;
  for (const QString& f : parser.positionalArguments()) files << QFileInfo(f).absoluteFilePath();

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
  app.Start(true);
  for (const std::string& notice : settingsNotices)
    alerts.Tell(nullptr, QStringLiteral("Settings"), QString::fromStdString(notice));
  if (!files.isEmpty()) app.OpenPaths(files);
  return QApplication::exec();
}
