/*
 * Wraps a platform folder object and returns its paths as QStrings through PathFromEngine. The
 * default constructor uses the system's folders. The other uses the home folder and a Documents
 * folder chosen by the caller.
 */
#include "app/application/AppFolders.h"

#include <QDir>

#include "app/common/TextConvert.h"
#include "platform/Folders.h"

namespace corvane::app {

AppFolders::AppFolders() : folders_(std::make_shared<SystemFolders>()) {}

AppFolders::AppFolders(const QString& documents)
    : folders_(std::make_shared<FixedFolders>(PathToFs(QDir::homePath()), PathToFs(documents))) {}

QString AppFolders::Documents() const { return PathFromEngine(folders_->Documents().string()); }
QString AppFolders::CorvaneFolder() const { return PathFromEngine(folders_->CorvaneFolder().string()); }
QString AppFolders::ImagesFolder() const { return PathFromEngine(folders_->ImagesFolder().string()); }
bool AppFolders::MakeFolders() const { return folders_->CreateCorvaneFolders(); }

QString AppFolders::UserFolder(const QString& userName) const {
  const QByteArray name = userName.toUtf8();
  // Only a backslash is refused here, giving an empty path; the name then goes on as UTF-8 bytes
  // with an explicit length.
  if (name.contains('\\')) return QString();
  return PathFromEngine(folders_->UserFolder(std::string_view(name.constData(), static_cast<std::size_t>(name.size()))).string());
}

}  // namespace corvane::app
