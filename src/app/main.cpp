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
#include "app/Alerts.h"
#include "app/AppFolders.h"
#include "app/Corvane3Application.h"
#include "app/Screenshots.h"
#include "platform/JsonSettingsStore.h"
#include "platform/Volumes.h"
#include "sync/FolderDevice.h"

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
  QCommandLineOption screenshots(QStringLiteral("screenshot-run"),
                                 QStringLiteral("Write pictures of the windows into OUTDIR and quit."),
                                 QStringLiteral("OUTDIR"));
  screenshots.setFlags(QCommandLineOption::HiddenFromHelp);
  QCommandLineOption screenshotUser(QStringLiteral("screenshot-user"),
                                    QStringLiteral("A synchronised iPhone user listed during the screenshot run."),
                                    QStringLiteral("NAME"));
  screenshotUser.setFlags(QCommandLineOption::HiddenFromHelp);
  QCommandLineOption screenshotVolume(QStringLiteral("screenshot-android"),
                                      QStringLiteral("A synchronised Android user, NAME=VOLUME, synced during the "
                                                     "screenshot run."),
                                      QStringLiteral("NAME=VOLUME"));
  screenshotVolume.setFlags(QCommandLineOption::HiddenFromHelp);
  parser.addOption(screenshots);
  parser.addOption(screenshotUser);
  parser.addOption(screenshotVolume);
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
  if (parser.isSet(screenshotUser)) {
    settings.SetString("NumIPhoneUsers", "1");
    settings.SetString("NameForIPhoneUser1", parser.value(screenshotUser).toStdString());
  }
  QString androidUser;
  std::string androidVolume;
  if (parser.isSet(screenshotVolume)) {
    const QString value = parser.value(screenshotVolume);
    androidUser = value.section(QLatin1Char('='), 0, 0);
    androidVolume = value.section(QLatin1Char('='), 1).toStdString();
    const auto identity = corvane::ReadDeviceIdentity(androidVolume);
    settings.SetString("NumAndroidUsers", "1");
    settings.SetString("NameForAndroidUser1", androidUser.toStdString());
    settings.SetString("PinForAndroidUser1", identity ? *identity : std::string());
    settings.SetString("DriveForAndroidUser1", androidVolume);
  }
  corvane::app::WidgetAlerts alerts;
  corvane::app::Corvane3Application app(settings, alerts, corvane::app::AppFolders());
  if (parser.isSet(screenshots)) {
    if (!androidVolume.empty())
      app.SetMountedVolumes(std::make_unique<corvane::FixedVolumes>(std::vector<std::filesystem::path>{androidVolume}));
    app.Start(false);
    corvane::app::ScheduleScreenshotRun(app, parser.value(screenshots), files, androidUser);
    return QApplication::exec();
  }
  app.Start(true);
  for (const std::string& notice : settingsNotices)
    alerts.Tell(nullptr, QStringLiteral("Settings"), QString::fromStdString(notice));
  if (!files.isEmpty()) app.OpenPaths(files);
  return QApplication::exec();
}
