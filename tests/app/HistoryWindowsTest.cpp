// The review of records changed in two copies within the same minute, and
// the history window's backups and restores: what they list, what taking
// a version or restoring records changes in the document (exactly that,
// stamped anew), and that each is one step of undo.
#include <QApplication>
#include <QButtonGroup>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QUndoStack>
#include <QtTest>

#include "AppFixture.h"
#include "AppTestSupport.h"
#include "FixedClock.h"
#include "SyncTestWorld.h"
#include "app/sync/SyncSessionWindow.h"
#include "app/sync/SyncSessions.h"
#include "app/databasewindow/Corvane3DatabaseWindow.h"
#include "app/document/Corvane3DatabaseDocument.h"
#include "app/document/DocumentUndo.h"
#include "app/history/ConflictReviewWindow.h"
#include "app/history/HistoryCommands.h"
#include "app/history/HistoryWindow.h"
#include "engine/Database.h"
#include "engine/Document.h"
#include "engine/EngineContext.h"
#include "engine/FieldText.h"

using namespace corvane;
using namespace corvane::app;
using namespace corvane::app::test;

namespace {

// Field 0 holds each record's name, which RecordNamed, Cell, Names and Stamp all match on; field 1
// holds the count that the edits and comparisons below read.
constexpr int kName = 0;
constexpr int kCount = 1;

// One change of a file: a field of the record named `record` set to
// `text`; with field -1 the record is deleted; with record empty a record
// named `text` is added.
struct Change {
  // Matched against field kName with exact, case-sensitive equality; the empty string selects the
  // add case instead of a lookup.
  const char* record;
  // A field index passed to SetFieldText, or -1 to delete the record; ignored when a record is
  // added.
  int field;
  // The new field text, or the added record's name; unused for a delete.
  const char* text;
};

// Linear scan that returns the first record whose name field equals `name` exactly, so with
// duplicate names the lowest index wins; -1 when none matches or the database is empty.
int RecordNamed(Document& doc, const std::string& name) {
  const Database& db = doc.database();
  for (int i = 0; i < db.GetNumRecords(); ++i) {
    std::string text;
    GetFieldOfRecordNStr(db, i, kName, text);
    if (text == name) return i;
  }
  return -1;
}

// Makes the changes to the file at the given minute, as a copy edited on
// its own device would; false when any fails.
bool EditAt(const QString& path, int day, int hour, int minute, const std::vector<Change>& changes,
            int year = 2026) {
  // The engine context reads its time from this fixed clock, so every edit below carries the given
  // minute instead of the real time; two calls with equal day, hour and minute give edits in the
  // same minute, which is what ConflictPair needs. The month is always 12.
  testing::ScopedFixedClock clock(testing::MakeLocalTime(year, 12, day, hour, minute));
  EngineContext context(clock.clock());
  Document doc(context);
  // A file that cannot be opened makes the whole call fail before any change is tried.
  if (!doc.Open(path.toStdString(), DocumentQuestions{}).ok()) return false;
  for (const Change& c : changes) {
    // Empty record name: add a record whose only given field is its name, set to `text`.
    if (std::string(c.record).empty()) {
      int added = -1;
      const Document::FieldText value{kName, c.text};
      // A one-element span over `value`; the new record's index written to `added` is not used.
      if (!doc.AddRecord(std::span(&value, 1), &added).ok()) return false;
      continue;
    }
    // The lookup runs per change, so a change can name a record by the name an earlier change gave
    // it. In ConflictPair "apple" is renamed "apple (desk)" and the next change sets the count of
    // "apple (desk)" to 30.
    int record = RecordNamed(doc, c.record);
    if (record < 0) return false;
    // Negative field deletes; otherwise the record index is passed by address to SetFieldText.
    const Result done = c.field < 0 ? doc.DeleteRecord(record) : doc.SetFieldText(&record, c.field, c.text);
    if (!done.ok()) return false;
  }
  // Nothing is saved unless every change succeeded; the save's own result is the answer.
  return doc.Save().ok();
}

// First record in the window's document whose name matches; a missing record yields a text naming
// it, so a failed comparison shows which record was absent.
QString Cell(Corvane3DatabaseWindow* w, const QString& name, int field) {
  const DocumentDatabase& e = w->Document().Engine();
  for (int r = 0; r < e.RecordCount(); ++r)
    if (e.CellText(r, kName) == name) return e.CellText(r, field);
  return QStringLiteral("(no record %1)").arg(name);
}

// Sorted case-insensitively so the result does not depend on record order, and "Banana" sorts
// between "apple" and "cherry".
QStringList Names(Corvane3DatabaseWindow* w) {
  const DocumentDatabase& e = w->Document().Engine();
  QStringList names;
  for (int r = 0; r < e.RecordCount(); ++r) names << e.CellText(r, kName);
  names.sort(Qt::CaseInsensitive);
  return names;
}

// The modified stamp (minutes) of the document's record named so.
std::uint32_t Stamp(Corvane3DatabaseWindow* w, const QString& name) {
  // Returns the stamp of the first record with this name, or 0 when there is none.
  const DocumentDatabase& e = w->Document().Engine();
  for (int r = 0; r < e.RecordCount(); ++r) {
    if (e.CellText(r, kName) != name) continue;
    RecordHeader h{};
    e.DesignView().GetRecordHeader(r, &h);
    // The three header bytes form a little-endian 24-bit value: bytes {0x10, 0x02, 0x00} give 0x10
    // | 0x0200 = 528 minutes.
    return h.modified[0] | (h.modified[1] << 8) | (h.modified[2] << 16);
  }
  return 0;
}

// The desktop copy of the parts database open in a window, and a
// handheld copy: apple and Banana changed in both at 10:00 on 1 December
// (the same minute), cherry only on the desktop a minute later.
struct ConflictPair {
  // Declared first so it is constructed before the path members below, whose initializers call
  // f.File.
  AppFixture f;
  QString desktop = f.File("Parts.pdb");
  QString handheld = f.File("Parts handheld.pdb");
  // Null until Make succeeds.
  Corvane3DatabaseWindow* w = nullptr;

  // Builds both copies from one database so they share records, edits them with fixed clocks, then
  // opens the desktop copy. Each step's failure returns false so the caller's QVERIFY stops early.
  bool Make() {
    if (!WriteTestDatabase(PartsDatabase(), desktop)) return false;
    // QFile::copy does not overwrite an existing file, so a leftover handheld file would make the
    // copy fail.
    QFile::remove(handheld);
    if (!QFile::copy(desktop, handheld)) return false;
    // Desktop edits at 10:00: apple renamed and its count set to 30, Banana's count set to -6.
    if (!EditAt(desktop, 1, 10, 0, {{"apple", kName, "apple (desk)"}, {"apple (desk)", kCount, "30"},
                                    {"Banana", kCount, "-6"}}))
      return false;
    // Handheld edits in the same minute: apple renamed differently, Banana's count set to -7;
    // these two records are the conflicts the review expects.
    if (!EditAt(handheld, 1, 10, 0, {{"apple", kName, "apple (hand)"}, {"Banana", kCount, "-7"}})) return false;
    // cherry changes one minute later and only on the desktop, so the review does not count it.
    if (!EditAt(desktop, 1, 10, 1, {{"cherry", kCount, "13"}})) return false;
    // OpenPath returns null on failure, which Make reports as false.
    w = f.app.OpenPath(desktop, std::nullopt);
    return w != nullptr;
  }
};

// A user's folder with the parts database and backups of it beside it,
// in its Backup folder: the desktop copy of 1 December as first written,
// a handheld copy of 2 December, and a damaged file. Since then the
// document changed: apple renamed, Banana deleted, a record added.
struct BackedUp {
  // Declared first so the folder and file initializers can use it.
  AppFixture f;
  QString folder = f.UserFolder(QStringLiteral("Ana"));
  QString file = folder + QStringLiteral("/Parts.PDB");
  Corvane3DatabaseWindow* w = nullptr;

  // Backups are written at different stages of the file: the first copy holds the database as
  // written, the second holds cherry's count 14, and the third is not a database at all. The
  // listing order the tests expect follows the times in the file names, not the order of writing.
  bool Make() {
    const QString backups = folder + QStringLiteral("/Backup/");
    // The Backup folder must exist before the copies are written into it.
    if (!QDir().mkpath(backups) || !WriteTestDatabase(PartsDatabase(), file)) return false;
    // Copied before any edit, so this backup keeps apple, Banana and cherry's count 12.
    if (!QFile::copy(file, backups + QStringLiteral("Parts.PDB  desktop # 2026-12-01 10-00-00.PDB"))) return false;
    // cherry's count becomes 14 before the second backup, so the document and that backup agree on
    // it.
    if (!EditAt(file, 2, 9, 0, {{"cherry", kCount, "14"}})) return false;
    if (!QFile::copy(file, backups + QStringLiteral("Parts.PDB  handheld # 2026-12-02 10-00-00.PDB"))) return false;
    // Plain text under a backup name; the history window lists it as damaged, and its name carries
    // the oldest time so it sorts last.
    if (!WriteBytes(backups + QStringLiteral("Parts.PDB  desktop # 2026-11-30 09-00-00.PDB"), "not a database"))
      return false;
    // The document's final state: apple renamed apricot, Banana deleted, damson added; these are
    // the four differences the backup of the unedited file shows.
    if (!EditAt(file, 3, 9, 0, {{"apple", kName, "apricot"}, {"Banana", -1, ""}, {"", kName, "damson"}})) return false;
    w = f.app.OpenPath(file, std::nullopt);
    return w != nullptr;
  }
};

}  // namespace

// Each slot builds its own ConflictPair, BackedUp or SyncTestWorld, so no slot depends on files
// another left behind.
class HistoryWindowsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void ReviewListsTheSameMinuteEditsWithTheirDifferingFields();
  void TakingAVersionStampsItAndUndoBringsTheOldBack_data();
  void TakingAVersionStampsItAndUndoBringsTheOldBack();
  void ReviewOfACopyWithoutConflictsSaysSo();
  void HistoryListsTheBackupsNewestFirst();
  void ChoosingABackupShowsItsDifferences();
  void RestoringChosenRecordsChangesExactlyThemInOneStep();
  void RestoreSaysWhatItWillDoAndCancelChangesNothing();
  void WindowsWorkFromTheKeyboard();
  void ASyncOffersItsConflictsAndTheChoiceReachesTheHandheld();
  void ARestoreSurvivesTheNextSync();
};

// Opens a review of the handheld copy from the desktop window with the two column captions, then
// checks the listed records and the field table of one conflict.
void HistoryWindowsTest::ReviewListsTheSameMinuteEditsWithTheirDifferingFields() {
  ConflictPair p;
  QVERIFY(p.Make());
  ConflictReviewWindow* review =
      p.w->History().ReviewConflicts(p.handheld, QStringLiteral("Desktop copy"), QStringLiteral("Handheld copy"));
  QVERIFY(review);
  // cherry changed on the desktop only: the merge settles it, it is no conflict.
  QCOMPARE(review->ConflictCount(), 2);
  QStringList titles;
  // The list's item texts; filter finds each expected record by substring, since titles may carry
  // more than the name.
  for (int i = 0; i < review->RecordList()->count(); ++i) titles << review->RecordList()->item(i)->text();
  QVERIFY2(titles.filter(QStringLiteral("apple (desk)")).size() == 1, qPrintable(titles.join(';')));
  QVERIFY2(titles.filter(QStringLiteral("Banana")).size() == 1, qPrintable(titles.join(';')));

  // Selects the row of the list whose title contains "apple (desk)".
  review->SelectConflict(titles.indexOf(titles.filter(QStringLiteral("apple (desk)")).first()));
  QTableWidget* t = review->FieldTable();
  // Column 0 names the field, column 1 is the open document's version, column 2 the other copy's.
  QCOMPARE(t->horizontalHeaderItem(1)->text(), QStringLiteral("Desktop copy"));
  QCOMPARE(t->horizontalHeaderItem(2)->text(), QStringLiteral("Handheld copy"));
  QStringList differing;
  for (int row = 0; row < t->rowCount(); ++row) {
    // Rows that do not differ must show the same text in both version columns and are skipped.
    if (!review->RowDiffers(row)) {
      QCOMPARE(t->item(row, 1)->text(), t->item(row, 2)->text());
      continue;
    }
    QCOMPARE(t->item(row, 1)->checkState(), Qt::Checked);  // this copy's, until chosen otherwise
    QCOMPARE(t->item(row, 2)->checkState(), Qt::Unchecked);
    differing << t->item(row, 0)->text() + QStringLiteral("=") + t->item(row, 1)->text() + QStringLiteral("|") +
                     t->item(row, 2)->text();
  }
  // Only Name and Count differ for apple: the handheld renamed apple but left its count at 3,
  // while the desktop set 30. Differing rows carry a not-equal mark before the field name.
  QCOMPARE(differing, (QStringList{QStringLiteral("\u2260 Name=apple (desk)|apple (hand)"),
                                   QStringLiteral("\u2260 Count=30|3")}));
}

// Three choices for the apple conflict, each with the name and count the document must then hold;
// "count" takes the other copy's Count only, so the result is this copy's name with the handheld's
// count 3.
void HistoryWindowsTest::TakingAVersionStampsItAndUndoBringsTheOldBack_data() {
  QTest::addColumn<QString>("take");  // "mine", "theirs", or "count": only Count from the other copy
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("count");
  QTest::newRow("this copy kept") << "mine" << "apple (desk)" << "30";
  QTest::newRow("the other copy whole") << "theirs" << "apple (hand)" << "3";
  QTest::newRow("one field of each") << "count" << "apple (desk)" << "3";
}

// Applies one choice for apple, checks the document, the stamp and the undo stack, then undoes and
// checks everything came back.
void HistoryWindowsTest::TakingAVersionStampsItAndUndoBringsTheOldBack() {
  QFETCH(QString, take);
  QFETCH(QString, name);
  QFETCH(QString, count);
  ConflictPair p;
  QVERIFY(p.Make());
  // Captured before the review opens, so both the new stamp and the stamp after undo are compared
  // with it.
  const std::uint32_t before = Stamp(p.w, QStringLiteral("apple (desk)"));
  ConflictReviewWindow* review =
      p.w->History().ReviewConflicts(p.handheld, QStringLiteral("Desktop copy"), QStringLiteral("Handheld copy"));
  QVERIFY(review);
  // Selects every list row mentioning apple; only one does, so exactly that conflict is the
  // current one.
  for (int i = 0; i < review->RecordList()->count(); ++i)
    if (review->RecordList()->item(i)->text().contains(QStringLiteral("apple"))) review->SelectConflict(i);
  // The button takes the other copy's version of every field of the selected conflict.
  if (take == QStringLiteral("theirs")) review->TakeOtherButton()->click();
  // The loop condition carries the `take` check, so for "mine" and "theirs" the loop runs zero
  // times.
  for (int row = 0; take == QStringLiteral("count") && row < review->FieldTable()->rowCount(); ++row)
    if (review->FieldTable()->item(row, 0)->text().endsWith(QStringLiteral("Count")))
      review->TakeField(row, ConflictReviewWindow::kOtherCopy);
  // Counted after the choices are made, so the check below sees that only Apply adds a step, and
  // exactly one.
  const int steps = p.w->Undo().Stack()->count();
  // Banana's conflict is not selected; its count must be unchanged by Apply.
  const QString bananaBefore = Cell(p.w, QStringLiteral("Banana"), kCount);

  QVERIFY(review->Apply());
  QCOMPARE(Cell(p.w, name, kName), name);
  QCOMPARE(Cell(p.w, name, kCount), count);
  // Any taken version, even this copy's own, gets a newer modified stamp than before.
  QVERIFY2(Stamp(p.w, name) > before, "the version taken is stamped anew");
  QCOMPARE(Cell(p.w, QStringLiteral("Banana"), kCount), bananaBefore);
  // Resolving apple leaves only Banana's conflict.
  QCOMPARE(review->ConflictCount(), 1);
  QCOMPARE(p.w->Undo().Stack()->count(), steps + 1);
  QVERIFY(p.w->Document().IsEdited());

  // A single undo restores apple's count, its exact old stamp and the conflict count of 2.
  p.w->Undo().Undo();
  QCOMPARE(Cell(p.w, QStringLiteral("apple (desk)"), kCount), QStringLiteral("30"));
  QCOMPARE(Stamp(p.w, QStringLiteral("apple (desk)")), before);
  QCOMPARE(review->ConflictCount(), 2);
}

// Runs the review through the file-choosing path: each entry pushed to alerts.paths answers one
// question about which copy to compare.
void HistoryWindowsTest::ReviewOfACopyWithoutConflictsSaysSo() {
  ConflictPair p;
  QVERIFY(p.Make());
  // Compared with itself, no record can differ, so no review window is made and only a notice
  // shows.
  p.f.alerts.paths.push_back(p.desktop);  // the document against itself
  p.w->History().ReviewConflictsWithCopy();
  QCOMPARE(p.f.alerts.Titles(), QStringList{QStringLiteral("No conflicts")});
  QVERIFY(p.w->findChildren<ConflictReviewWindow*>().isEmpty());

  // A path that does not exist must produce a warning alert instead of a review window.
  p.f.alerts.paths.push_back(p.f.File("missing.pdb"));
  p.w->History().ReviewConflictsWithCopy();
  QCOMPARE(p.f.alerts.Titles().last(), QStringLiteral("The other copy cannot be read."));
  QVERIFY(p.f.alerts.asked.back().warning);
}

// Lists the three backups with time, kind of copy and record count or "Damaged", newest first.
void HistoryWindowsTest::HistoryListsTheBackupsNewestFirst() {
  BackedUp b;
  QVERIFY(b.Make());
  HistoryWindow* h = b.w->History().ShowHistory();
  QVERIFY(h);
  // The damaged file counts as a backup too.
  QCOMPARE(h->BackupCount(), 3);
  QStringList rows;
  for (int i = 0; i < h->BackupList()->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = h->BackupList()->topLevelItem(i);
    rows << item->text(0) + QStringLiteral(" | ") + item->text(1) + QStringLiteral(" | ") + item->text(2);
  }
  QCOMPARE(rows, (QStringList{QStringLiteral("2026-12-02 10:00:00 | Handheld copy | 3"),
                              QStringLiteral("2026-12-01 10:00:00 | Desktop copy | 3"),
                              QStringLiteral("2026-11-30 09:00:00 | Desktop copy | Damaged")}));
  // The damaged row cannot be selected: SelectBackup returns false and the status label explains
  // why.
  QVERIFY(!(h->BackupList()->topLevelItem(2)->flags() & Qt::ItemIsEnabled));
  QVERIFY(!h->SelectBackup(2));
  QVERIFY(h->StatusLabel()->text().startsWith(QStringLiteral("This backup cannot be read")));
  // With no readable backup selected there is nothing to restore.
  QVERIFY(!h->RestoreAllButton()->isEnabled());
  // Asking again brings the same window forward.
  QCOMPARE(b.w->History().ShowHistory(), h);
}

// Selects the unedited backup and lists each difference with its action; for replacements each
// child row names a field, the document's value and the backup's value.
void HistoryWindowsTest::ChoosingABackupShowsItsDifferences() {
  BackedUp b;
  QVERIFY(b.Make());
  HistoryWindow* h = b.w->History().ShowHistory();
  // Index 1 in the newest-first list: the copy written before any edit.
  QVERIFY(h->SelectBackup(1));
  QStringList shown;
  for (int i = 0; i < h->Differences()->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = h->Differences()->topLevelItem(i);
    // Column 0 is the record title ("name · count"), column 3 what restoring would do.
    QString line = item->text(0) + QStringLiteral(": ") + item->text(3);
    if (item->text(3) == QStringLiteral("Replaces it"))
      for (int c = 0; c < item->childCount(); ++c)
        line += QStringLiteral(" [%1 %2|%3]").arg(item->child(c)->text(0), item->child(c)->text(1), item->child(c)->text(2));
    shown << line;
  }
  // Plain QStringList sort is case-sensitive, so "Banana" sorts before the lowercase titles.
  shown.sort();
  QCOMPARE(shown, (QStringList{QStringLiteral("Banana \u00b7 -5: Adds it back"),
                               QStringLiteral("apricot \u00b7 3: Replaces it [Name apricot|apple]"),
                               QStringLiteral("cherry \u00b7 14: Replaces it [Count 14|12]"),
                               QStringLiteral("damson \u00b7 0: Deletes it")}));
}

// Ticks two records, edits a third, restores the ticked ones, and checks one undo step covers the
// whole restore.
void HistoryWindowsTest::RestoringChosenRecordsChangesExactlyThemInOneStep() {
  BackedUp b;
  QVERIFY(b.Make());
  HistoryWindow* h = b.w->History().ShowHistory();
  QVERIFY(h->SelectBackup(1));
  for (int i = 0; i < h->Differences()->topLevelItemCount(); ++i) {
    const QString title = h->Differences()->topLevelItem(i)->text(0);
    // Ticks apricot and Banana and unticks the rest by title prefix.
    h->ChooseRecord(i, title.startsWith(QStringLiteral("apricot")) || title.startsWith(QStringLiteral("Banana")));
  }
  // An edit of another record redraws the differences; the ticks stay.
  DocumentDatabase& engine = b.w->Document().Engine();
  // An edit made through the window's undo recorder, outside the history window; the lambda
  // reports success only when the engine writes the cell.
  QVERIFY(b.w->Undo().Record(QStringLiteral("Edit Cell"), [&] {
    int cherry = -1;
    for (int r = 0; r < engine.RecordCount(); ++r)
      if (engine.CellText(r, kName) == QStringLiteral("cherry")) cherry = r;
    return engine.SetCellText(&cherry, kCount, QStringLiteral("99")) == DocumentDatabase::CellWrite::kWritten;
  }));
  // After the redraw the same two records must still be ticked, with cherry's title now showing
  // its new count.
  QStringList ticked;
  for (int i = 0; i < h->Differences()->topLevelItemCount(); ++i)
    if (h->Differences()->topLevelItem(i)->checkState(0) == Qt::Checked) ticked << h->Differences()->topLevelItem(i)->text(0);
  ticked.sort();
  QCOMPARE(ticked, (QStringList{QStringLiteral("Banana \u00b7 -5"), QStringLiteral("apricot \u00b7 3")}));
  const int steps = b.w->Undo().Stack()->count();
  const QStringList before = Names(b.w);
  // Answer index 0 is the Restore button of the confirmation, which RestoreChosen asks before
  // changing anything.
  b.f.alerts.answers.push_back(0);  // Restore
  QVERIFY(h->RestoreChosenButton()->isEnabled());
  QVERIFY(h->RestoreChosen());
  // apple and Banana as the backup has them; cherry and damson untouched.
  QCOMPARE(Names(b.w), (QStringList{QStringLiteral("apple"), QStringLiteral("Banana"), QStringLiteral("cherry"),
                                    QStringLiteral("damson")}));
  QCOMPARE(Cell(b.w, QStringLiteral("Banana"), kCount), QStringLiteral("-5"));
  // cherry was not ticked, so the edit to 99 survives the restore.
  QCOMPARE(Cell(b.w, QStringLiteral("cherry"), kCount), QStringLiteral("99"));
  QCOMPARE(b.w->Undo().Stack()->count(), steps + 1);
  // cherry (99 against 12) and damson (not in the backup) still differ.
  QCOMPARE(h->Differences()->topLevelItemCount(), 2);  // cherry and damson still differ

  // One undo reverses the whole restore, and the differences list refreshes to all four records.
  b.w->Undo().Undo();
  QCOMPARE(Names(b.w), before);
  QCOMPARE(h->Differences()->topLevelItemCount(), 4);
}

// The whole-backup restore first asks with Restore and Cancel; Cancel leaves the document and the
// undo stack as they were.
void HistoryWindowsTest::RestoreSaysWhatItWillDoAndCancelChangesNothing() {
  BackedUp b;
  QVERIFY(b.Make());
  HistoryWindow* h = b.w->History().ShowHistory();
  QVERIFY(h->SelectBackup(1));
  const QStringList before = Names(b.w);
  const int steps = b.w->Undo().Stack()->count();
  // Index 1 picks Cancel.
  b.f.alerts.answers.push_back(1);  // Cancel
  QVERIFY(!h->RestoreAll());
  // Exactly one question is asked for one RestoreAll call.
  QCOMPARE(b.f.alerts.asked.size(), std::size_t{1});
  const auto& asked = b.f.alerts.asked.front();
  QCOMPARE(asked.title, QStringLiteral("Restore the whole backup of 2026-12-01 10:00:00?"));
  QCOMPARE(asked.buttons, (QStringList{QStringLiteral("Restore"), QStringLiteral("Cancel")}));
  QVERIFY2(asked.text.contains(QStringLiteral("sync")), qPrintable(asked.text));
  // The text counts what restoring will do; damson is the one record the backup lacks.
  QVERIFY2(asked.text.contains(QStringLiteral("Delete 1 record")), qPrintable(asked.text));
  QCOMPARE(Names(b.w), before);
  QCOMPARE(b.w->Undo().Stack()->count(), steps);

  // Index 0, Restore, this time.
  b.f.alerts.answers.push_back(0);
  QVERIFY(h->RestoreAll());
  // After a whole restore the document matches the backup, so no differences remain.
  QCOMPARE(h->Differences()->topLevelItemCount(), 0);
  QCOMPARE(Names(b.w), (QStringList{QStringLiteral("apple"), QStringLiteral("Banana"), QStringLiteral("cherry")}));
  // cherry returns to the backup's count 12.
  QCOMPARE(Cell(b.w, QStringLiteral("cherry"), kCount), QStringLiteral("12"));
  QCOMPARE(b.w->Undo().Stack()->count(), steps + 1);
}

// Checks focus on opening, mnemonics, label buddies, the Tab order and Escape for the review
// window, then the same for the history window.
void HistoryWindowsTest::WindowsWorkFromTheKeyboard() {
  ConflictPair p;
  QVERIFY(p.Make());
  ConflictReviewWindow* review =
      p.w->History().ReviewConflicts(p.handheld, QStringLiteral("Desktop copy"), QStringLiteral("Handheld copy"));
  QVERIFY(review);
  QVERIFY(QTest::qWaitForWindowActive(review));
  // The list of conflicting records has the focus as soon as the window is active.
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(review->RecordList()));
  QCOMPARE(RepeatedMnemonics(review), QStringList{});
  QCOMPARE(LabelsWithoutBuddy(review), QStringList{});
  // Tab leaves the table of versions; Space ticks the current cell's version.
  QCOMPARE(TabChain(review), (QStringList{QStringLiteral("Records changed in both copies"),
                                          QStringLiteral("Both versions, field by field"),
                                          QStringLiteral("Take All of This Copy"),
                                          QStringLiteral("Take All of the Other Copy"), QStringLiteral("Close"),
                                          QStringLiteral("Apply")}));
  // Finds the Count row by its field title, since row order is not fixed here.
  int count = -1;
  for (int row = 0; row < review->FieldTable()->rowCount(); ++row)
    if (review->FieldTable()->item(row, 0)->text().endsWith(QStringLiteral("Count"))) count = row;
  QVERIFY(count >= 0);
  review->FieldTable()->setFocus();
  // Column 2 is the other copy's version; Space on that cell ticks it.
  review->FieldTable()->setCurrentCell(count, 2);
  QTest::keyClick(review->FieldTable(), Qt::Key_Space);
  QCOMPARE(review->TakenFor(count), ConflictReviewWindow::kOtherCopy);
  // Ticking one version of a row unticks the other, so each field keeps exactly one choice.
  QCOMPARE(review->FieldTable()->item(count, 1)->checkState(), Qt::Unchecked);
  QVERIFY(EscapeCloses(review));

  // A second fixture in the same slot, built while the first is still alive.
  BackedUp b;
  QVERIFY(b.Make());
  HistoryWindow* h = b.w->History().ShowHistory();
  QVERIFY(QTest::qWaitForWindowActive(h));
  // The backup list has the focus when the history window opens.
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(h->BackupList()));
  QCOMPARE(RepeatedMnemonics(h), QStringList{});
  QCOMPARE(LabelsWithoutBuddy(h), QStringList{});
  QCOMPARE(TabChain(h), (QStringList{QStringLiteral("Backups"), QStringLiteral("Differences from the open document"),
                                     QStringLiteral("Restore Whole Backup\u2026"), QStringLiteral("Close")}));
  QVERIFY(EscapeCloses(h));
  // The File menu keeps one owner for each letter with the new commands.
  QCOMPARE(RepeatedMnemonics(b.w), QStringList{});
}

// Both copies are put in place, edited in the same minute, then synced; the review reached from
// the sync window resolves the conflict, and a second sync brings both copies to the choice.
void HistoryWindowsTest::ASyncOffersItsConflictsAndTheChoiceReachesTheHandheld() {
  SyncTestWorld world;
  world.AddAndroidUser();
  const QString desktop = QDir(world.UserFolder(QStringLiteral("Tab"))).filePath(QStringLiteral("Parts.PDB"));
  const QString handheld = QDir(world.VolumeAppFolder()).filePath(QStringLiteral("Parts.PDB"));
  world.PutDatabase(QStringLiteral("Parts"), desktop);
  world.PutDatabase(QStringLiteral("Parts"), handheld);
  // Same day, hour and minute for both edits, so the sync sees one record changed on both sides
  // within the same minute.
  QVERIFY(EditAt(desktop, 1, 10, 0, {{"apple", kName, "apple (desk)"}}));
  QVERIFY(EditAt(handheld, 1, 10, 0, {{"apple", kName, "apple (hand)"}}));

  SyncSessionWindow* s = world.app->Sessions().SyncAndroidUser(QStringLiteral("Tab"));
  QVERIFY(s);
  QVERIFY(SyncTestWorld::WaitFinished(s));
  // The review button is shown only when the sync left conflicts.
  QVERIFY(!s->ReviewButton()->isHidden());
  QCOMPARE(s->StatusLabel()->text(),
           QStringLiteral("1 record changed on both the handheld and the desktop within the same minute. "
                          "Review them to choose the version to keep."));
  QVERIFY(s->Details()->toPlainText().contains(
      QStringLiteral("Parts: 1 record changed on both sides within the same minute; both versions were kept.")));

  s->ReviewButton()->click();
  // Clicking Review opens the desktop file in a window, and the review is a child of that window.
  Corvane3DatabaseWindow* w = world.app->WindowForPath(desktop);
  QVERIFY(w);
  const auto reviews = w->findChildren<ConflictReviewWindow*>();
  QCOMPARE(reviews.size(), 1);
  ConflictReviewWindow* review = reviews.first();
  QCOMPARE(review->ConflictCount(), 1);
  QCOMPARE(review->FieldTable()->horizontalHeaderItem(2)->text(), QStringLiteral("Handheld copy"));
  // Takes the handheld's version of every field of the one conflict.
  review->TakeAll(ConflictReviewWindow::kOtherCopy);
  QVERIFY(review->Apply());
  // Saved to disk so the next sync reads the chosen version.
  QVERIFY(w->SaveDocument());
  s->close();

  // The next sync carries the choice to the handheld; nothing is left to review.
  SyncSessionWindow* again = world.app->Sessions().SyncAndroidUser(QStringLiteral("Tab"));
  // A new session window, not the closed one reused.
  QVERIFY(again && again != s);
  QVERIFY(SyncTestWorld::WaitFinished(again));
  QVERIFY(again->ReviewButton()->isHidden());
  // Each copy is reopened from disk with a fresh engine context: apple (hand) is present and apple
  // (desk) gone.
  for (const QString& copy : {desktop, handheld}) {
    EngineContext context;
    Document doc(context);
    QVERIFY(doc.Open(copy.toStdString(), DocumentQuestions{}).ok());
    QVERIFY2(RecordNamed(doc, "apple (hand)") >= 0, qPrintable(copy));
    QCOMPARE(RecordNamed(doc, "apple (desk)"), -1);
  }
}

// A restore of older records, made after a sync carried their deletion to the handheld, is carried
// back to the handheld by the next sync.
void HistoryWindowsTest::ARestoreSurvivesTheNextSync() {
  SyncTestWorld world;
  world.AddAndroidUser();
  const QString desktop = QDir(world.UserFolder(QStringLiteral("Tab"))).filePath(QStringLiteral("Parts.PDB"));
  const QString handheld = QDir(world.VolumeAppFolder()).filePath(QStringLiteral("Parts.PDB"));
  world.PutDatabase(QStringLiteral("Parts"), desktop);
  world.PutDatabase(QStringLiteral("Parts"), handheld);
  // Runs one sync to the end, closes its window and reports success only when a session was made,
  // finished and its report says "Complete".
  auto sync = [&world] {
    SyncSessionWindow* s = world.app->Sessions().SyncAndroidUser(QStringLiteral("Tab"));
    const bool done = s && SyncTestWorld::WaitFinished(s) && s->Report().status == "Complete";
    if (s) s->close();
    return done;
  };
  // Reads record names straight from the file with a fresh engine, sorted case-insensitively; an
  // unreadable file gives an empty list.
  auto names = [](const QString& path) {
    EngineContext context;
    Document doc(context);
    QStringList found;
    if (!doc.Open(path.toStdString(), DocumentQuestions{}).ok()) return found;
    for (int i = 0; i < doc.database().GetNumRecords(); ++i) {
      std::string text;
      GetFieldOfRecordNStr(doc.database(), i, kName, text);
      found << QString::fromStdString(text);
    }
    found.sort(Qt::CaseInsensitive);
    return found;
  };
  QVERIFY(sync());
  // Changed on the desktop (later than the copies were written) and
  // carried to the handheld by a sync.
  QVERIFY(EditAt(desktop, 2, 9, 0, {{"apple", kName, "apricot"}, {"Banana", -1, ""}}, 2029));
  QVERIFY(sync());
  QCOMPARE(names(handheld), (QStringList{QStringLiteral("apricot"), QStringLiteral("cherry")}));

  // The handheld's copy backed up before that sync still holds the records.
  Corvane3DatabaseWindow* w = world.app->OpenPath(desktop, std::nullopt);
  QVERIFY(w);
  HistoryWindow* h = w->History().ShowHistory();
  int before = -1;
  // Looks for the first handheld backup that differs from the document in exactly two records
  // (apple renamed, Banana deleted); the loop ends once one is found.
  for (int i = 0; i < h->BackupCount() && before < 0; ++i)
    if (h->BackupList()->topLevelItem(i)->text(1) == QStringLiteral("Handheld copy") && h->SelectBackup(i) &&
        h->Differences()->topLevelItemCount() == 2)
      before = i;
  QVERIFY(before >= 0);
  // Answers the restore confirmation with Restore.
  world.alerts.answers.push_back(0);
  QVERIFY(h->RestoreAll());
  // Saved so the next sync reads the restored records from disk.
  QVERIFY(w->SaveDocument());

  QVERIFY(sync());
  const QStringList restored{QStringLiteral("apple"), QStringLiteral("Banana"), QStringLiteral("cherry")};
  QCOMPARE(names(handheld), restored);
  QCOMPARE(names(desktop), restored);
}

QTEST_MAIN(HistoryWindowsTest)
#include "HistoryWindowsTest.moc"
