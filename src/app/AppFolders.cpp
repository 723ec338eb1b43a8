#include "app/AppFolders.h"

#include <QDir>
#include <QStandardPaths>

namespace corvane::app {

AppFolders::AppFolders(QString documents) : documents_(std::move(documents)) {
  if (documents_.isEmpty())
    documents_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (documents_.isEmpty()) documents_ = QDir::home().filePath(QStringLiteral("Documents"));
}

QString AppFolders::CorvaneFolder() const { return QDir(documents_).filePath(QStringLiteral("Corvane")); }
QString AppFolders::ImagesFolder() const { return QDir(CorvaneFolder()).filePath(QStringLiteral("Images")); }

bool AppFolders::MakeFolders() const { return QDir().mkpath(ImagesFolder()); }

QString AppFolders::UserFolder(const QString& userName) const {
  if (userName.isEmpty() || userName == QLatin1String(".") || userName == QLatin1String("..") ||
      userName.contains(QLatin1Char('/')) || userName.contains(QLatin1Char('\\')) ||
      userName.contains(QChar(0)))
    return QString();
  return QDir(CorvaneFolder()).filePath(userName);
}

}  // namespace corvane::app
