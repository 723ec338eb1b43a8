// The folders the application keeps in the user's Documents folder:
// "Corvane" (one subfolder per synchronised user) and "Corvane/Images".
#pragma once

#include <QString>

namespace corvane::app {

class AppFolders {
 public:
  // Folders under `documents` (the system's Documents folder when empty).
  explicit AppFolders(QString documents = QString());

  QString Documents() const { return documents_; }
  QString CorvaneFolder() const;
  QString ImagesFolder() const;
  // Makes "Corvane" and "Images" when missing; false when they cannot be.
  bool MakeFolders() const;

  // The folder of a synchronised user; empty for a name that is not a
  // plain folder name (empty, ".", "..", or holding a path separator), so
  // that a stored name can never point outside the Corvane folder.
  QString UserFolder(const QString& userName) const;

 private:
  QString documents_;
};

}  // namespace corvane::app
