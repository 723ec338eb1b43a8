// The database window's commands about the other copies of its database:
// History (its dated backups, to compare and restore from) and the review
// of the records edited in both the document and another copy within the
// same minute.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

namespace corvane::app {

class Alerts;
class ConflictReviewWindow;
class Corvane3DatabaseWindow;
class HistoryWindow;

class HistoryCommands : public QObject {
  Q_OBJECT

 public:
  HistoryCommands(Corvane3DatabaseWindow& window, Alerts& alerts, QObject* parent = nullptr);

  // Lists the backups of the document's file in the history window (one
  // per database window: asking again brings it forward).
  HistoryWindow* ShowHistory();
  // Asks for another copy of the database and reviews its conflicts.
  void ReviewConflictsWithCopy();
  // Opens `otherPath` and shows the records edited in both copies within
  // the same minute; `thisName` and `otherName` head the two versions.
  // Null, after saying why, when the copy cannot be read, is a copy of
  // another database, or has no such records.
  ConflictReviewWindow* ReviewConflicts(const QString& otherPath, const QString& thisName,
                                        const QString& otherName);

 private:
  Corvane3DatabaseWindow& window_;
  Alerts& alerts_;
  QPointer<HistoryWindow> history_;
  QPointer<ConflictReviewWindow> review_;
};

}  // namespace corvane::app
