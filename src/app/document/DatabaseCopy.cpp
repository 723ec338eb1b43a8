/*
 * Opens a second copy of a database file read only and without its view, in the engine context the
 * caller passes, and keeps it only when the open succeeds and reports no problems.
 */
#include "app/document/DatabaseCopy.h"

#include <QCoreApplication>
#include <string>
#include <vector>

#include "app/common/TextConvert.h"
#include "engine/Database.h"

namespace corvane::app {

DatabaseCopy::DatabaseCopy() = default;
DatabaseCopy::~DatabaseCopy() = default;

bool DatabaseCopy::Open(const QString& path, EngineContext& context, QString* why) {
  // Anything held before is dropped first, so a failed open leaves IsOpen() false and Path()
  // empty.
  database_.reset();
  path_.clear();
  auto copy = std::make_unique<corvane::Database>(context);
  std::vector<std::string> problems;
  const Result opened = copy->OpenFile(PathToEngine(path), &problems, OpenView::kWithoutView);
  if (!opened.ok()) {
    if (why) {
      *why = opened.message.empty()
                 ? QCoreApplication::translate("DatabaseCopy", "The file could not be read (code %1).").arg(opened.code)
                 : FromEngineText(opened.message);
    }
    return false;
  }
  // A file that opens but lists problems is refused too, with the first problem given as the
  // reason.
  if (!problems.empty()) {
    if (why) {
      *why = QCoreApplication::translate("DatabaseCopy", "The file is damaged: %1")
                 .arg(FromEngineText(problems.front()));
    }
    return false;
  }
  database_ = std::move(copy);
  path_ = path;
  return true;
}

}  // namespace corvane::app
