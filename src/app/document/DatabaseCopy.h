// Another copy of the database a document holds, opened read only to be
// compared with it: the handheld's copy after a sync, a copy chosen by the
// person, or a dated backup. Opened without its view (nobody looks at its
// rows) in the document's engine context, so that its values read as the
// document's do. A copy the structural check finds damaged is refused.
#pragma once

#include <QString>
#include <memory>

namespace corvane {
class Database;
class EngineContext;
}  // namespace corvane

namespace corvane::app {

class DatabaseCopy {
 public:
  DatabaseCopy();
  ~DatabaseCopy();
  DatabaseCopy(const DatabaseCopy&) = delete;
  DatabaseCopy& operator=(const DatabaseCopy&) = delete;

  // Reads the file; false with the reason in `why` (nothing is held then).
  bool Open(const QString& path, EngineContext& context, QString* why);
  bool IsOpen() const { return database_ != nullptr; }
  const QString& Path() const { return path_; }
  // The copy as read; only while IsOpen().
  const corvane::Database& Copy() const { return *database_; }

 private:
  std::unique_ptr<corvane::Database> database_;
  QString path_;
};

}  // namespace corvane::app
