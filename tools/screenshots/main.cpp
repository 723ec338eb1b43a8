// corvane-screenshots OUTDIR [FILE...]: starts the desktop application on
// the given files, shows its windows one after another and writes a PNG of
// each into OUTDIR, then quits (0 when every picture was written). Meant to
// run under a virtual display with a home of its own (scripts/screenshots.sh):
// it writes the users it is given into that home's settings.
//   --user NAME            a synchronised iPhone user for the launch window
//   --android NAME=VOLUME  a synchronised Android user whose device is a
//                          folder standing for a mounted volume; it is synced
//   --locale NAME          the language of the texts and the first
//                          preferences (de_DE, say); the system's otherwise
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QLocale>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Screenshots.h"
#include "app/common/Alerts.h"
#include "app/application/AppFolders.h"
#include "app/application/Corvane3Application.h"
#include "platform/JsonSettingsStore.h"
#include "platform/Volumes.h"
#include "sync/FolderDevice.h"

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Corvane Desktop"));
  QApplication::setOrganizationName(QStringLiteral("Corvane"));
  QApplication::setQuitOnLastWindowClosed(false);

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Write pictures of the desktop application's windows."));
  parser.addHelpOption();
  parser.addPositionalArgument(QStringLiteral("OUTDIR"), QStringLiteral("Folder the pictures are written to."));
  parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Database files (.pdb) to open."),
                               QStringLiteral("[FILE...]"));
  const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("A synchronised iPhone user."),
                                QStringLiteral("NAME"));
  const QCommandLineOption android(QStringLiteral("android"),
                                   QStringLiteral("A synchronised Android user and the folder of its device."),
                                   QStringLiteral("NAME=VOLUME"));
  const QCommandLineOption locale(QStringLiteral("locale"),
                                  QStringLiteral("The locale of the texts and the first preferences (de_DE, say)."),
                                  QStringLiteral("NAME"));
  parser.addOption(user);
  parser.addOption(android);
  parser.addOption(locale);
  parser.process(qapp);
  QStringList args = parser.positionalArguments();
  if (args.isEmpty()) parser.showHelp(2);
  const QString outDir = args.takeFirst();
  QStringList files;
  for (const QString& f : args) files << QFileInfo(f).absoluteFilePath();

  corvane::JsonSettingsStore settings(corvane::JsonSettingsStore::DefaultPath());
  settings.Check();
  if (parser.isSet(user)) {
    settings.SetString("NumIPhoneUsers", "1");
    settings.SetString("NameForIPhoneUser1", parser.value(user).toStdString());
  }
  QString androidUser;
  std::string androidVolume;
  if (parser.isSet(android)) {
    const QString value = parser.value(android);
    androidUser = value.section(QLatin1Char('='), 0, 0);
    androidVolume = value.section(QLatin1Char('='), 1).toStdString();
    const auto identity = corvane::ReadDeviceIdentity(androidVolume);
    settings.SetString("NumAndroidUsers", "1");
    settings.SetString("NameForAndroidUser1", androidUser.toStdString());
    settings.SetString("PinForAndroidUser1", identity ? *identity : std::string());
    settings.SetString("DriveForAndroidUser1", androidVolume);
  }
  corvane::app::WidgetAlerts alerts;
  corvane::app::Corvane3Application app(settings, alerts, corvane::app::AppFolders(),
                                        parser.isSet(locale) ? QLocale(parser.value(locale)) : QLocale::system());
  if (!androidVolume.empty())
    app.SetMountedVolumes(std::make_unique<corvane::FixedVolumes>(std::vector<std::filesystem::path>{androidVolume}));
  app.Start(false);
  corvane::app::ScheduleScreenshotRun(app, outDir, files, androidUser);
  return QApplication::exec();
}
