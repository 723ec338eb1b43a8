// Messages about what the user just did are shown in an alert over the
// window they are looking at, with the warning icon for a refusal and the
// error icon for a failure; the status line keeps the count and the path.
// A file cut short or damaged by another program under an open window is
// said in a warning, and the window keeps its records, marked unsaved, so
// that Save writes them back. A damaged file's record form shows the record
// read-only.
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>

#include "AppFixture.h"
#include "AppTestSupport.h"
#include "app/databasewindow/DatabaseTableModel.h"
#include "app/document/Corvane3DatabaseDocument.h"
#include "app/recordform/DateTimeControl.h"
#include "app/recordform/RecordForm.h"
#include "engine/FieldKinds.h"

using namespace corvane;
using namespace corvane::app;
using namespace corvane::app::test;

namespace {

// The Parts database with a date field, each record dated.
TestDatabase DatedParts() {
  TestDatabase d = PartsDatabase();
  d.fields.push_back({"Due", kFieldDate, 0, 60});
  for (auto& row : d.rows) {
    row.resize(d.fields.size() - 1);
    row.push_back("03/14/2024");
  }
  return d;
}

QModelIndex Cell(DatabaseTableModel& model, int row, const QString& field) {
  for (int c = 0; c < model.columnCount(); ++c)
    if (model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == field) return model.index(row, c);
  return {};
}

QString StatusLine(Corvane3DatabaseWindow* w) { return w->statusBar()->currentMessage(); }

}  // namespace

class MessagesTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void ARefusedValueIsAWarningNotAStatusLine_data() {
    QTest::addColumn<bool>("inForm");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("title");
    QTest::newRow("a date in a cell") << false << "Due" << "13/45/2024" << "The value was not stored.";
    QTest::newRow("a date's words in a cell") << false << "Due" << "soon" << "The value was not stored.";
    QTest::newRow("a number in the record form") << true << "Count" << "12abc" << "The record was not saved.";
  }
  // The refusal comes in an alert with the warning icon, with the engine's
  // reason; the status line shows none of it and the value is not stored.
  void ARefusedValueIsAWarningNotAStatusLine() {
    QFETCH(bool, inForm);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, title);
    AppFixture f;
    Corvane3DatabaseWindow* w = f.Open(DatedParts());
    QVERIFY(w);
    const QModelIndex cell = Cell(w->Model(), 0, field);
    QVERIFY(cell.isValid());
    const QString before = cell.data().toString();
    if (inForm) {
      RecordForm* form = w->OpenRecordForm(w->Model().RecordForRow(0), false);
      QVERIFY(form);
      const int fieldNumber = field == QStringLiteral("Count") ? 1 : -1;
      RecordFormRow* row = form->RowOfField(fieldNumber);
      QVERIFY(row && row->line);
      row->line->selectAll();
      QTest::keyClicks(row->line, typed);
      QVERIFY(!form->SaveRecord());
      QVERIFY(form->isVisible() || !form->isHidden());
    } else {
      QVERIFY(!w->Model().setData(cell, typed, Qt::EditRole));
    }
    QTRY_COMPARE(int(f.alerts.asked.size()), 1);
    const auto& told = f.alerts.asked.front();
    QCOMPARE(told.title, title);
    QVERIFY(told.warning);
    QVERIFY(!told.critical);
    QVERIFY2(!told.text.isEmpty(), "the alert says why");
    QVERIFY2(StatusLine(w).isEmpty(), qPrintable(StatusLine(w)));
    QVERIFY(!StatusLine(w).contains(told.text));
    QCOMPARE(Cell(w->Model(), 0, field).data().toString(), before);
  }

  // A date in the record form is typed into a date editor that takes only
  // the days a record can hold: nothing out of range reaches the record.
  void TheFormsDateEditorKeepsToTheDaysARecordHolds() {
    AppFixture f;
    Corvane3DatabaseWindow* w = f.Open(DatedParts());
    QVERIFY(w);
    RecordForm* form = w->OpenRecordForm(w->Model().RecordForRow(0), false);
    QVERIFY(form);
    const RecordFormRow* due = form->RowOfField(7);
    QVERIFY(due && due->dateTime);
    QDateTimeEdit* editor = due->dateTime->Editor();
    editor->setDate(QDate(2090, 1, 1));
    QVERIFY(editor->date() <= editor->maximumDate());
    editor->setDate(QDate(1800, 1, 1));
    QVERIFY(editor->date() >= editor->minimumDate());
    QVERIFY(form->SaveRecord());
    QVERIFY(f.alerts.asked.empty());
  }

  void AlertsCarryTheIconOfWhatHappened_data() {
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("warning");
    QTest::addColumn<bool>("critical");
    QTest::newRow("opening a file that is not there (refused)") << 0 << "Could not open the file." << true << false;
    QTest::newRow("saving into a folder that is not there (failed)") << 1 << "Could not save the file." << false << true;
    QTest::newRow("quick search without its field (refused)") << 2 << "No Quick Search Field" << true << false;
    QTest::newRow("nothing to recalculate (a notice)") << 3 << "Nothing to Recalculate" << false << false;
  }
  // A refusal has the warning icon, a failure the error icon, and a
  // plain notice neither; none is left on the status line.
  void AlertsCarryTheIconOfWhatHappened() {
    QFETCH(int, action);
    QFETCH(QString, title);
    QFETCH(bool, warning);
    QFETCH(bool, critical);
    AppFixture f;
    TestDatabase parts = PartsDatabase();
    parts.quickSearchField = 255;  // none
    Corvane3DatabaseWindow* w = f.Open(parts);
    QVERIFY(w);
    switch (action) {
      case 0:
        QVERIFY(!f.app.OpenPath(f.File("Missing.pdb"), std::nullopt, w));
        break;
      case 1:
        QVERIFY(!w->SaveDocumentAsPath(f.File("no such folder/Parts.pdb"), std::nullopt));
        break;
      case 2:
        w->Searches().FocusQuickSearch();
        break;
      case 3:
        w->RecalculateAll();
        break;
    }
    QCOMPARE(f.alerts.Titles(), QStringList{title});
    QCOMPARE(f.alerts.asked[0].warning, warning);
    QCOMPARE(f.alerts.asked[0].critical, critical);
    QVERIFY2(StatusLine(w).isEmpty(), qPrintable(StatusLine(w)));
  }

  void AFileSpoiledUnderTheWindowIsSaidAndKept_data() {
    QTest::addColumn<int>("keep");  // bytes kept of the file; -1: all but the last
    QTest::newRow("cut to half") << -2;
    QTest::newRow("its last byte cut (damaged)") << -1;
    QTest::newRow("emptied") << 0;
    QTest::newRow("cut to its first 40 bytes") << 40;
  }
  // Another program cuts the open file short or damages it: the window
  // says so in a warning (not on the status line), keeps its records,
  // marks itself unsaved, and Save writes the records back.
  void AFileSpoiledUnderTheWindowIsSaidAndKept() {
    QFETCH(int, keep);
    AppFixture f;
    Corvane3DatabaseWindow* w = f.Open(PartsDatabase());
    QVERIFY(w);
    const QString path = w->Document().FilePath();
    const QByteArray whole = ReadBytes(path);
    QByteArray spoiled = keep == -2 ? whole.left(whole.size() / 2) : keep == -1 ? whole.left(whole.size() - 1)
                                                                             : whole.left(keep);
    QVERIFY(WriteBytes(path, spoiled));
    w->Document().CheckDiskNow();

    QCOMPARE(f.alerts.Titles(), QStringList{QStringLiteral("The changed file could not be read.")});
    const auto& told = f.alerts.asked.front();
    QVERIFY(told.warning);
    QVERIFY2(told.text.contains(QStringLiteral("Parts.pdb")), qPrintable(told.text));
    QVERIFY2(told.text.contains(QStringLiteral("Save writes them back")), qPrintable(told.text));
    QVERIFY2(StatusLine(w).isEmpty(), qPrintable(StatusLine(w)));
    QVERIFY(w->Document().IsEdited());
    QVERIFY(w->isWindowModified());
    QCOMPARE(w->Model().rowCount(), 3);
    QCOMPARE(Cell(w->Model(), 0, QStringLiteral("Name")).data().toString(), QStringLiteral("apple"));
    QVERIFY(!w->Document().Engine().Damaged());

    // Looking again finds nothing new to say.
    w->Document().CheckDiskNow();
    QCOMPARE(int(f.alerts.asked.size()), 1);

    QVERIFY(w->SaveDocument());
    QVERIFY(!w->Document().IsEdited());
    DocumentDatabase reread;
    QString why;
    QVERIFY2(reread.Open(path, &why), qPrintable(why));
    QCOMPARE(reread.RecordCount(), 3);
    QCOMPARE(ReadBytes(path).size(), whole.size());
  }

  // The window's own watching finds the file cut short, with no one
  // asking it to look.
  void TheWatcherFindsAFileCutShort() {
    AppFixture f;
    Corvane3DatabaseWindow* w = f.Open(PartsDatabase());
    QVERIFY(w);
    const QString path = w->Document().FilePath();
    QVERIFY(WriteBytes(path, ReadBytes(path).left(100)));
    QTRY_COMPARE_WITH_TIMEOUT(int(f.alerts.asked.size()), 1, 10000);
    QCOMPARE(f.alerts.asked.front().title, QStringLiteral("The changed file could not be read."));
    QVERIFY(f.alerts.asked.front().warning);
    QVERIFY(w->Document().IsEdited());
    QCOMPARE(w->Model().rowCount(), 3);
  }

  // The file taken away altogether is said in a warning too.
  void AFileRemovedUnderTheWindowIsSaid() {
    AppFixture f;
    Corvane3DatabaseWindow* w = f.Open(PartsDatabase());
    QVERIFY(w);
    const QString path = w->Document().FilePath();
    QVERIFY(QFile::remove(path));
    w->Document().CheckDiskNow();
    QCOMPARE(f.alerts.Titles(), QStringList{QStringLiteral("The database file was removed.")});
    QVERIFY(f.alerts.asked.front().warning);
    QVERIFY(w->Document().IsEdited());
    QVERIFY2(StatusLine(w).isEmpty(), qPrintable(StatusLine(w)));
    QVERIFY(w->SaveDocument());
    QVERIFY(QFile::exists(path));
  }

  // In a damaged file the record form opens read-only: the values are
  // shown, nothing takes an edit, Save, Delete and New are off, and a line
  // says why.
  void ADamagedFilesRecordOpensReadOnly() {
    AppFixture f;
    const QString path = f.File("Parts.pdb");
    QVERIFY(WriteTestDatabase(DatedParts(), path));
    QByteArray bytes = ReadBytes(path);
    bytes.chop(1);
    QVERIFY(WriteBytes(path, bytes));
    Corvane3DatabaseWindow* w = f.app.OpenPath(path, std::nullopt);
    QVERIFY(w);
    QVERIFY(w->Document().Engine().Damaged());
    const std::size_t told = f.alerts.asked.size();  // the damaged file's notice

    w->EditRecord(w->Model().RecordForRow(0));
    RecordForm* form = w->Form();
    QVERIFY(form);
    QCOMPARE(f.alerts.asked.size(), told);  // no refusal
    QVERIFY(form->IsReadOnly());
    const RecordFormRow* name = form->RowOfField(0);
    QVERIFY(name && name->text);
    QCOMPARE(name->text->toPlainText(), QStringLiteral("apple"));
    QVERIFY(name->text->isReadOnly());
    const RecordFormRow* count = form->RowOfField(1);
    QVERIFY(count && count->line && count->line->isReadOnly());
    QCOMPARE(count->line->text(), QStringLiteral("3"));
    const RecordFormRow* done = form->RowOfField(3);
    QVERIFY(done && done->check && !done->check->isEnabled());
    const RecordFormRow* due = form->RowOfField(7);
    QVERIFY(due && due->dateTime && !due->dateTime->isEnabled());
    QVERIFY(due->dateTime->HasValue());
    QVERIFY(!form->SaveButton()->isEnabled());
    QVERIFY(!form->DeleteButton()->isEnabled());
    QVERIFY(!form->NewButton()->isEnabled());
    QVERIFY(form->CancelButton()->isEnabled());
    QVERIFY(form->ReadOnlyNote());
    QVERIFY2(form->ReadOnlyNote()->text().contains(QStringLiteral("damaged")), qPrintable(form->ReadOnlyNote()->text()));

    // Typing does nothing; moving on stores nothing and asks nothing.
    QTest::keyClicks(name->text, QStringLiteral("pear"));
    QCOMPARE(name->text->toPlainText(), QStringLiteral("apple"));
    form->NextButtonPressed();
    QCOMPARE(f.alerts.asked.size(), told);
    QVERIFY(form->IsReadOnly());
    QVERIFY(form->RowOfField(0)->text->isReadOnly());
    QVERIFY(!form->SaveButton()->isEnabled());
    form->CancelButtonPressed();
    QVERIFY(!w->Document().IsEdited());
    QCOMPARE(ReadBytes(path), bytes);
  }
};

QTEST_MAIN(MessagesTest)
#include "MessagesTest.moc"
