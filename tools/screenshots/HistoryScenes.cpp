/*
 * Stages two screenshot scenes of the history features on copies of a sample file in a temporary
 * directory. EditAt opens a copy through Document, with a clock fixed at a chosen minute, applies
 * edits and saves. The first scene opens the desktop copy and reviews conflicts against the
 * handheld copy. The second scene builds backups beside a user's file and opens the history window
 * on them. Each scene calls settle, then picture with the windows to capture and a file name. Any
 * scene that cannot be built or pictured adds one to the returned count.
 */
#include "HistoryScenes.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "app/application/Corvane3Application.h"
#include "app/databasewindow/Corvane3DatabaseWindow.h"
#include "app/document/Corvane3DatabaseDocument.h"
#include "app/history/ConflictReviewWindow.h"
#include "app/history/HistoryCommands.h"
#include "app/history/HistoryWindow.h"
#include "engine/Document.h"
#include "engine/EngineContext.h"

namespace corvane::app {
namespace {

// A clock standing still at one minute, for edits made "on a device" then.
class StillClock : public Clock {
 public:
  explicit StillClock(const LocalTime& at) : at_(at) {}
  // UnixNow returns a constant and ignores at_; only LocalNow returns the given time.
  std::int64_t UnixNow() const override { return 1764576000; }
  LocalTime LocalNow() const override { return at_; }

 private:
  LocalTime at_;
};

// A record of -1 adds a record. A field of -1 on an existing record deletes it.
struct Edit {
  int record;  // -1: add a record with `text` as its item
  int field;   // -1: delete the record
  const char* text;
};

// Each call makes a fresh EngineContext on a StillClock set to the given day, hour and minute. The
// first failing edit returns false and nothing is saved.
bool EditAt(const QString& path, int day, int hour, int minute, const std::vector<Edit>& edits) {
  LocalTime at;
  at.year = 2026;
  at.month = 12;
  at.day = day;
  at.hour = hour;
  at.minute = minute;
  StillClock clock(at);
  EngineContext context(clock);
  Document doc(context);
  if (!doc.Open(path.toStdString(), DocumentQuestions{}).ok()) return false;
  for (const Edit& e : edits) {
    int record = e.record;
    Result done;
    if (record < 0) {
      const Document::FieldText item{0, e.text};
      // The new record gets text in field 0, and record receives its index.
      done = doc.AddRecord(std::span(&item, 1), &record);
    } else if (e.field < 0) {
      done = doc.DeleteRecord(record);
    } else {
      done = doc.SetFieldText(&record, e.field, e.text);
    }
    if (!done.ok()) return false;
  }
  return doc.Save().ok();
}

bool Copy(const QString& from, const QString& to) {
  // QFile::copy does not overwrite an existing file, so the target is removed first.
  QFile::remove(to);
  return QFile::copy(from, to);
}

}  // namespace

int HistoryScenes(Corvane3Application& app, const QString& sample,
                  const std::function<bool(const QList<QWidget*>&, const QString&)>& picture,
                  const std::function<void()>& settle) {
  // QTemporaryDir deletes its directory when it goes out of scope, so both windows are closed
  // before the function returns.
  QTemporaryDir dir;
  int failures = 0;

  // Two copies with the first and third records changed in both at 10:04
  // on 9 December: the quantity and location on the desktop, the quantity
  // and price on the handheld.
  const QString desktop = dir.filePath(QStringLiteral("Inventory.PDB"));
  const QString handheld = dir.filePath(QStringLiteral("Inventory handheld.PDB"));
  // The && chain stops at the first failing step. Both copies change fields of records 0 and 2 at
  // the same minute, so both records come up as conflicts.
  bool made = Copy(sample, desktop) && Copy(sample, handheld) &&
              EditAt(desktop, 9, 10, 4, {{0, 3, "18"}, {0, 2, "Back store"}, {2, 3, "61"}}) &&
              EditAt(handheld, 9, 10, 4, {{0, 3, "20"}, {0, 4, "12.75"}, {2, 3, "47"}});
  Corvane3DatabaseWindow* window = made ? app.OpenPath(desktop, std::nullopt) : nullptr;
  ConflictReviewWindow* review =
      window ? window->History().ReviewConflicts(handheld, ConflictReviewWindow::tr("Desktop copy"),
                                                 ConflictReviewWindow::tr("Handheld copy"))
             : nullptr;
  if (review) {
    window->resize(900, 380);
    window->move(40, 40);
    review->move(90, 150);
    review->SelectConflict(0);
    // Finds the row whose first column ends with "Unit price" and takes the other copy's value for
    // it, so the picture shows a mixed choice.
    for (int row = 0; row < review->FieldTable()->rowCount(); ++row)
      if (review->FieldTable()->item(row, 0)->text().endsWith(QStringLiteral("Unit price")))
        review->TakeField(row, ConflictReviewWindow::kOtherCopy);
    settle();
    if (!picture({window, review}, QStringLiteral("conflict-review.png"))) ++failures;
    review->close();
  } else {
    ++failures;
  }
  if (window) {
    // The edited flag is cleared before closing, so the scene's changes are treated as unedited
    // when the window closes.
    window->Document().SetEdited(false);
    window->close();
  }

  // A user's file with backups beside it: the desktop copy as it was on 1
  // December, the handheld's copy of 5 December; edited since.
  const QString user = dir.filePath(QStringLiteral("Ana"));
  const QString file = QDir(user).filePath(QStringLiteral("Inventory.PDB"));
  const QString backups = QDir(user).filePath(QStringLiteral("Backup"));
  // Copies the file before the first edit, edits it, copies it again, then edits again: changing a
  // location, deleting record 3 and adding a record. The two copies become backups with names in
  // the listed form.
  made = QDir().mkpath(backups) && Copy(sample, file) &&
         Copy(file, QDir(backups).filePath(QStringLiteral("Inventory.PDB  desktop # 2026-12-01 09-12-40.PDB"))) &&
         EditAt(file, 4, 16, 30, {{1, 3, "55"}}) &&
         Copy(file, QDir(backups).filePath(QStringLiteral("Inventory.PDB  handheld # 2026-12-05 08-02-11.PDB"))) &&
         EditAt(file, 8, 11, 15, {{0, 2, "Yard"}, {3, -1, ""}, {-1, -1, "Garden hose 25 m"}});
  window = made ? app.OpenPath(file, std::nullopt) : nullptr;
  HistoryWindow* history = window ? window->History().ShowHistory() : nullptr;
  // The scene needs at least two backups and a successful selection of backup 1; otherwise it
  // counts as a failure.
  if (history && history->BackupCount() >= 2 && history->SelectBackup(1)) {
    window->resize(900, 380);
    window->move(40, 40);
    history->resize(860, 560);
    history->move(80, 110);
    history->ChooseRecord(0, true);
    settle();
    if (!picture({window, history}, QStringLiteral("history.png"))) ++failures;
    history->close();
  } else {
    ++failures;
  }
  if (window) {
    window->Document().SetEdited(false);
    window->close();
  }
  // Returns 0 when both pictures were written.
  return failures;
}

}  // namespace corvane::app
