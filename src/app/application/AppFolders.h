// The folders the application keeps in the user's Documents folder:
// "Corvane" (one subfolder per synchronised user) and "Corvane/Images",
// as the platform's folders name them, in the window's text type.
#pragma once

#include <QString>
#include <memory>

namespace corvane {
class Folders;
}

namespace corvane::app {

class AppFolders {
 public:
  // The folders of the person running the program.
  AppFolders();
  // Folders under a Documents folder of the caller's choosing (tests).
  explicit AppFolders(const QString& documents);

  QString Documents() const;
  QString CorvaneFolder() const;
  QString ImagesFolder() const;
  // Makes "Corvane" and "Images" when missing; false when they cannot be.
  bool MakeFolders() const;

  // The folder of a synchronised user; empty for a name that is not a
  // plain folder name (empty, ".", "..", or holding a path separator), so
  // that a stored name can never point outside the Corvane folder.
  QString UserFolder(const QString& userName) const;

  // The platform's folders behind these (for the synchronisation).
  const Folders& Platform() const { return *folders_; }

 private:
  std::shared_ptr<const Folders> folders_;
};

}  // namespace corvane::app
