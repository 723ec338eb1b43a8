/*
 * Adapts a shared folders object to the QString paths the Qt side uses: the default constructor
 * uses SystemFolders, and the other uses FixedFolders rooted at the home path and the given
 * documents folder. Each accessor converts in both directions through QFile's encodeName and
 * decodeName, so a path travels as the local 8-bit file-name bytes in both directions.
 */
#include "app/AppFolders.h"

#include <QDir>
#include <QFile>

#include "platform/Folders.h"

namespace corvane::app {
namespace {

QString FromPath(const std::filesystem::path& p) {
  const std::string s = p.string();
  return QFile::decodeName(QByteArray(s.data(), static_cast<qsizetype>(s.size())));
}

std::filesystem::path ToPath(const QString& p) {
  const QByteArray bytes = QFile::encodeName(p);
  return std::filesystem::path(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace

AppFolders::AppFolders() : folders_(std::make_shared<SystemFolders>()) {}

AppFolders::AppFolders(const QString& documents)
    : folders_(std::make_shared<FixedFolders>(ToPath(QDir::homePath()), ToPath(documents))) {}

QString AppFolders::Documents() const { return FromPath(folders_->Documents()); }
QString AppFolders::CorvaneFolder() const { return FromPath(folders_->CorvaneFolder()); }
QString AppFolders::ImagesFolder() const { return FromPath(folders_->ImagesFolder()); }
bool AppFolders::MakeFolders() const { return folders_->CreateCorvaneFolders(); }

QString AppFolders::UserFolder(const QString& userName) const {
  const QByteArray name = userName.toUtf8();
  // A name holding a backslash gives an empty QString; any other name reaches folders_->UserFolder
  // as its UTF-8 bytes.
  if (name.contains('\\')) return QString();
  return FromPath(folders_->UserFolder(std::string_view(name.constData(), static_cast<std::size_t>(name.size()))));
}

}  // namespace corvane::app
