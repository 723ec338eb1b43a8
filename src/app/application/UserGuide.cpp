/*
 * Finds the user guide's index.html and tells whether the desktop has a web browser to open it in.
 * UserGuidePlaces lists the places to try: first from the program's folder, then from the build
 * tree's guide folder. FindUserGuide returns the first readable file among them. UserGuideUrl
 * applies both to the running program and turns the result into a local file URL. Both folders
 * come from compile-time macros, and the build stops if either is missing.
 */
#include "app/application/UserGuide.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

// Both are set for this file by src/app/CMakeLists.txt.
#ifndef CORVANE_GUIDE_INSTALL_DIR
#error "CORVANE_GUIDE_INSTALL_DIR (the guide folder below the prefix) is not defined"
#endif
#ifndef CORVANE_GUIDE_BUILD_DIR
#error "CORVANE_GUIDE_BUILD_DIR (the guide folder of the build tree) is not defined"
#endif

namespace corvane::app {
namespace {

const QString kIndexFile = QStringLiteral("index.html");

}  // namespace

QString InstalledUserGuideDir() { return QStringLiteral(CORVANE_GUIDE_INSTALL_DIR); }

QString BuildTreeUserGuideDir() { return QStringLiteral(CORVANE_GUIDE_BUILD_DIR); }

QStringList UserGuidePlaces(const QString& applicationDir, const QString& buildGuideDir) {
  QStringList places;
  // The installed folder is relative to the prefix, so it is reached one level up from the
  // program's folder. For example, /opt/x/bin with share/doc/g gives /opt/x/share/doc/g/index.html
  // after cleanPath.
  if (!applicationDir.isEmpty())
    places << QDir::cleanPath(QDir(applicationDir).filePath(QStringLiteral("../") + InstalledUserGuideDir() +
                                                            QLatin1Char('/') + kIndexFile));
  if (!buildGuideDir.isEmpty()) places << QDir::cleanPath(QDir(buildGuideDir).filePath(kIndexFile));
  return places;
}

QString FindUserGuide(const QString& applicationDir, const QString& buildGuideDir) {
  for (const QString& place : UserGuidePlaces(applicationDir, buildGuideDir)) {
    const QFileInfo info(place);
    // A path that is a folder, is missing or cannot be read is skipped, and the next place is
    // tried.
    if (info.isFile() && info.isReadable()) return info.absoluteFilePath();
  }
  return {};
}

QUrl UserGuideUrl() {
  const QString path = FindUserGuide(QCoreApplication::applicationDirPath(), BuildTreeUserGuideDir());
  // No guide found gives an invalid QUrl, which callers can tell apart with isValid.
  return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

bool WebBrowserAvailable() {
  if (!qEnvironmentVariableIsEmpty("BROWSER")) return true;
  if (!QStandardPaths::findExecutable(QStringLiteral("x-www-browser")).isEmpty()) return true;
  const QString mime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  // Without both tools the answer is no, and no process is started.
  if (mime.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) return false;
  QProcess query;
  query.start(mime, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html")});
  // A query that hangs is killed after three seconds and counts as no browser; the second wait
  // lets the killed process end.
  if (!query.waitForFinished(3000)) {
    query.kill();
    query.waitForFinished(1000);
    return false;
  }
  // A default counts only when xdg-mime exits with 0 and prints a non-blank answer.
  return query.exitCode() == 0 && !query.readAllStandardOutput().trimmed().isEmpty();
}

}  // namespace corvane::app
