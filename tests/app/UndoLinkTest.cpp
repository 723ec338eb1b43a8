// Undo and redo of record saves, additions, deletions, cell edits and
// sorts back to the last save; following Link and Linked buttons to the
// other database's window; and the answers to deleting linked records.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <QTableView>
#include <QUndoStack>
#include <QtTest>

#include "AppFixture.h"
#include "AppTestSupport.h"
#include "FormTestSupport.h"
#include "app/databasewindow/DatabaseTableModel.h"
#include "app/recordform/RecordForm.h"
#include "app/application/Corvane3Application.h"
#include "app/document/Corvane3DatabaseDocument.h"
#include "app/databasewindow/Corvane3DatabaseWindow.h"
#include "app/document/DocumentUndo.h"
#include "engine/Database.h"
#include "engine/DelimitedImport.h"
#include "engine/Formula.h"
#include "engine/TextSource.h"
#include "platform/MemorySettingsStore.h"

using namespace corvane;
using namespace corvane::app;
using namespace corvane::app::test;

namespace {

using Fixture = AppFixture;

// Lists the cell texts of one field in display order. Each row is mapped to its record through
// RecordForRow, so the list follows the current sort and any linked-records filter rather than
// record numbers. The Link tests rely on this: there RowCount is smaller than RecordCount.
QStringList Column(Corvane3DatabaseWindow* w, int field) {
  QStringList texts;
  const DocumentDatabase& e = w->Document().Engine();
  for (int row = 0; row < e.RowCount(); ++row) texts << e.CellText(e.RecordForRow(row), field);
  return texts;
}

// Name, Qty and Total = Qty * 2, with records imported from text, so Total
// was never calculated and reads "Error!".
bool WriteTally(const QString& path) {
  // Builds the database in memory under its own engine context and saves it to path. It returns
  // false if the formula, the import or the save fails.
  EngineContext context;
  Database db(context);
  db.Store().SetDatabaseName("Tally");
  MasterRecord& m = db.GetMasterRecord();
  // The position in this array is the field number, which is why the formula below refers to Qty
  // as field 1.
  const std::pair<int, const char*> fields[] = {
      {kFieldText, "Name"}, {kFieldInteger, "Qty"}, {kFieldCalculated, "Total"}};
  for (int i = 0; i < 3; ++i) {
    m.Fields[i].fieldtype = fields[i].first;
    m.Fields[i].sizealloc = 40;
    m.Fields[i].pixelsshown = 50;
    SetFixedText(m.Fields[i].fieldname, fields[i].second);
    // The same shown width is set in every view, as well as in the master field.
    for (auto& view : m.views) view.Fields[i].pixelsshown = 50;
  }
  m.Fields[2].exportable = 0;  // the text has no column for it
  SetCalcResultKind(m.Fields[2], 1);
  // The items are given in postfix order (field 1, then the integer 2, then multiply), which makes
  // Total = Qty * 2; count says how many items are used.
  CalcDefType formula;
  formula.items[0] = CalcField(1);
  formula.items[1] = CalcInteger(2);
  formula.items[2] = CalcBinary(kOpMultiply);
  formula.count = 3;
  // Any result other than 1 is treated as failure.
  if (SetFormulaToMasterRecord(formula, 2, m, db.Formats()) != 1) return false;
  // Two records. Once recalculated, "a,1" gives a Total of 2 and "b,2" gives 4, which is what the
  // recalculation test expects.
  MemoryTextSource text("a,1\nb,2\n");
  if (!CSVToPDB(text, db, false, nullptr, kImportAppend, ",").ok()) return false;
  const QByteArray p = QFile::encodeName(path);
  db.SetFileName(std::string(p.constData(), static_cast<std::size_t>(p.size())));
  // Saves under the name just set, encoded for the file system by QFile::encodeName.
  return db.Save(db.GetFileName()).ok();
}

}  // namespace

class UndoLinkTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Makes five undoable changes, undoes them all, redoes them all and undoes them again. Saving
  // then must give back the opened file, which shows that undo restores both the contents and the
  // unedited state.
  void UndoAndRedoRestoreTheDatabaseExactly() {
    Fixture f;
    const QString path = f.File("Everything.pdb");
    QVERIFY(WriteFormDatabase(path));
    Corvane3DatabaseWindow* w = f.app.OpenPath(path, std::nullopt);
    QVERIFY(w);
    // Captured before any change, for comparison with the file saved after everything is undone.
    const QByteArray original = FileWithoutDates(path);
    DocumentUndo& undo = w->Undo();
    QVERIFY(!undo.CanUndo());

    // A form save, a new record, a deletion, a cell edit and a sort.
    RecordForm* form = w->OpenRecordForm(0, false);
    form->RowOfField(kName)->text->setPlainText(QStringLiteral("apricot"));
    // Pressing New commits the pending "apricot" edit as the first step before it starts a blank
    // record.
    form->NewButtonPressed();
    form->RowOfField(kName)->text->setPlainText(QStringLiteral("fig"));
    // Saving the new "fig" record is the second step.
    form->SaveButtonPressed();
    form = w->OpenRecordForm(1, false);
    // Answers queued for the alerts that deleting record 1 (banana) raises. The deletion is the
    // third step.
    f.alerts.answers = {1, 0};
    form->DeleteButtonPressed();
    // The cell edit in row 0 turns "apricot" into "avocado". It is the fourth step.
    QVERIFY(w->Model().setData(w->Model().index(0, 0), QStringLiteral("avocado"), Qt::EditRole));
    // Only key 0 names a field; keys 1 and 2 get field -1. The sort is the fifth step.
    std::array<SortKey, 3> keys{};
    keys[0] = SortKey{kCount, false};
    keys[1].field = keys[2].field = -1;
    w->PerformSort(keys);
    // Five steps, one for each change above.
    QCOMPARE(undo.Stack()->count(), 5);
    QCOMPARE(Column(w, kName), (QStringList{"avocado", "cherry", "fig"}));
    QVERIFY(w->Document().IsEdited());

    // The three records are 3 opened, plus fig, minus banana.
    QCOMPARE(w->Document().Engine().RecordCount(), 3);
    while (undo.CanUndo()) undo.Undo();
    // Undoing everything gives back the opened names in the opened order. The document counts as
    // unedited again because the history is back at its start.
    QCOMPARE(Column(w, kName), (QStringList{"apple", "banana", "cherry"}));
    QVERIFY(!w->Document().IsEdited());
    while (undo.CanRedo()) undo.Redo();
    QCOMPARE(Column(w, kName), (QStringList{"avocado", "cherry", "fig"}));
    QVERIFY(w->Document().IsEdited());
    while (undo.CanUndo()) undo.Undo();
    // Saved after undoing everything, the file is the original one.
    QVERIFY(w->SaveDocument());
    // Once everything is undone, the saved bytes match the opened file, dates left aside.
    QCOMPARE(FileWithoutDates(path), original);
    // Saving adds no undo step, so the history is still empty.
    QVERIFY(!undo.CanUndo());
  }

  // Opening never recalculates; Records > Recalculate All Records does, as
  // one step that undo takes back, and stamps only the records it changed.
  void RecalculateAllRecordsOnRequest() {
    Fixture f;
    const QString path = f.File("Tally.pdb");
    QVERIFY(WriteTally(path));
    // Captured before opening, so the later save after undo can be checked against it.
    const QByteArray original = FileWithoutDates(path);
    Corvane3DatabaseWindow* w = f.app.OpenPath(path, std::nullopt);
    QVERIFY(w);
    // Column 2 is Total. Opening does not calculate it, so the imported "Error!" stays.
    QCOMPARE(Column(w, 2), (QStringList{"Error!", "Error!"}));
    QVERIFY(!w->Document().IsEdited());

    // Qty 1 and 2 times 2 give 2 and 4.
    w->RecalculateAll();
    QCOMPARE(Column(w, 2), (QStringList{"2", "4"}));
    QVERIFY(w->Document().IsEdited());
    DocumentUndo& undo = w->Undo();
    // The whole recalculation is one step named "Recalculate".
    QCOMPARE(undo.Stack()->undoText(), QStringLiteral("Recalculate"));
    undo.Undo();
    QCOMPARE(Column(w, 2), (QStringList{"Error!", "Error!"}));
    // Undoing the only step returns to the opened state, so the document is not edited.
    QVERIFY(!w->Document().IsEdited());
    undo.Redo();
    QCOMPARE(Column(w, 2), (QStringList{"2", "4"}));
    // Undone again before saving, so the saved file must equal the one written by WriteTally.
    undo.Undo();
    QVERIFY(w->SaveDocument());
    QCOMPARE(FileWithoutDates(path), original);

    // This time the results are kept, and the file read back holds 2 and 4.
    w->RecalculateAll();
    QVERIFY(w->SaveDocument());
    const FileRecords saved = *ReadDatabase(path);
    QCOMPARE(saved.Text(0, 2), std::string("2"));
    QCOMPARE(saved.Text(1, 2), std::string("4"));
    // Run again, nothing is left to change: no step, nothing edited.
    const int steps = undo.Stack()->count();
    w->RecalculateAll();
    QCOMPARE(undo.Stack()->count(), steps);
    // The document stays unedited after the save just made.
    QVERIFY(!w->Document().IsEdited());
  }

  void RedoGivesTheSameFileAsTheChanges() {
    Fixture f;
    const QString path = f.File("Everything.pdb");
    QVERIFY(WriteFormDatabase(path));
    Corvane3DatabaseWindow* w = f.app.OpenPath(path, std::nullopt);
    // Record 2 gets Count 99, and New commits it. The new record "kiwi" is then saved, and the
    // document saved with both changes.
    RecordForm* form = w->OpenRecordForm(2, false);
    form->RowOfField(kCount)->line->setText(QStringLiteral("99"));
    form->NewButtonPressed();
    form->RowOfField(kName)->text->setPlainText(QStringLiteral("kiwi"));
    form->SaveButtonPressed();
    QVERIFY(w->SaveDocument());
    const QByteArray changed = FileWithoutDates(path);
    // The history starts at the save.
    QVERIFY(!w->Undo().CanUndo());
    // The fourth record: three came from the file, and kiwi was added before the save.
    form = w->OpenRecordForm(3, false);
    f.alerts.answers = {1, 0};
    form->DeleteButtonPressed();
    QCOMPARE(w->Document().Engine().RecordCount(), 3);
    w->Undo().Undo();
    QCOMPARE(w->Document().Engine().RecordCount(), 4);
    // Undoing the only step since the save returns to the saved state, so the saved file must
    // equal the one captured at 174.
    QVERIFY(!w->Document().IsEdited());
    QVERIFY(w->SaveDocument());
    QCOMPARE(FileWithoutDates(path), changed);
  }

  void EditMenuOffersUndoAndRedo() {
    Fixture f;
    const QString path = f.File("Everything.pdb");
    QVERIFY(WriteFormDatabase(path));
    Corvane3DatabaseWindow* w = f.app.OpenPath(path, std::nullopt);
    QAction* undo = nullptr;
    QAction* redo = nullptr;
    // The actions are found by their shortcuts, Ctrl+Z and Ctrl+Shift+Z, rather than their text,
    // because the text changes with the step on top of the stack.
    for (QAction* menu : w->menuBar()->actions())
      if (menu->menu() && menu->text() == QStringLiteral("&Edit"))
        for (QAction* a : menu->menu()->actions()) {
          if (a->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_Z)) undo = a;
          if (a->shortcut() == QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)) redo = a;
        }
    QVERIFY(undo && redo);
    // A freshly opened document has no history, so Undo starts disabled.
    QVERIFY(!undo->isEnabled());
    w->Model().setData(w->Model().index(1, 0), QStringLiteral("blueberry"), Qt::EditRole);
    QVERIFY(undo->isEnabled());
    // The action text is "&Undo" followed by the step's name, here "Edit Cell".
    QCOMPARE(undo->text(), QStringLiteral("&Undo Edit Cell"));
    undo->trigger();
    // Triggering the menu action undoes the edit, so record 1 reads "banana" again.
    QCOMPARE(w->Document().Engine().CellText(1, kName), QStringLiteral("banana"));
    QVERIFY(redo->isEnabled());
  }

  void LinkButtonShowsTheLinkedRecords() {
    Fixture f;
    QVERIFY(WriteLinkedDatabases(f.File("Customers.pdb"), f.File("Orders.pdb")));
    Corvane3DatabaseWindow* customers = f.app.OpenPath(f.File("Customers.pdb"), std::nullopt);
    QVERIFY(customers);
    RecordForm* form = customers->OpenRecordForm(0, false);  // Ana
    // Field 1 of Customers is the link. Clicking it opens the Orders window with a filter showing
    // Ana's orders only.
    form->RowOfField(1)->button->click();
    Corvane3DatabaseWindow* orders = f.app.WindowForPath(f.File("Orders.pdb"));
    QVERIFY(orders);
    QVERIFY(orders->LinkedRecordsFilter());
    QCOMPARE(Column(orders, 0), (QStringList{"bread", "eggs"}));
    // Ben's orders in the same window.
    form->CancelButtonPressed();
    // Following Ben's link (record 1, field 1) from the table reuses the open Orders window. No
    // third document is opened, and the filter now shows only milk.
    QVERIFY(customers->FollowLinkFrom(1, 1));
    QCOMPARE(f.app.NumberOfOpenDocuments(), 2);
    QCOMPARE(Column(orders, 0), (QStringList{"milk"}));
    // Passing nullopt drops the filter, so all three orders show again.
    orders->ShowLinkedRecords(std::nullopt);
    QCOMPARE(orders->Document().Engine().RowCount(), 3);
    // Nothing of either file changed.
    QVERIFY(!customers->Document().IsEdited());
    QVERIFY(!orders->Document().IsEdited());
  }

  void LinkedButtonOpensTheParentRecord() {
    Fixture f;
    QVERIFY(WriteLinkedDatabases(f.File("Customers.pdb"), f.File("Orders.pdb")));
    Corvane3DatabaseWindow* orders = f.app.OpenPath(f.File("Orders.pdb"), std::nullopt);
    RecordForm* form = orders->OpenRecordForm(1, false);  // milk
    QCOMPARE(form->RowOfField(1)->valueLabel->text(), QString());
    // Clicking the linked field in the milk order opens Customers with its form on record 1, Ben,
    // the parent of that order.
    form->RowOfField(1)->button->click();
    Corvane3DatabaseWindow* customers = f.app.WindowForPath(f.File("Customers.pdb"));
    QVERIFY(customers);
    QVERIFY(customers->Form());
    QCOMPARE(customers->Form()->Engine().RecordNumber(), 1);
    QCOMPARE(customers->Form()->RowOfField(0)->text->toPlainText(), QStringLiteral("Ben"));
  }

  void MissingChildDatabaseIsTold() {
    Fixture f;
    const QString path = f.File("Everything.pdb");
    QVERIFY(WriteFormDatabase(path));
    Corvane3DatabaseWindow* w = f.app.OpenPath(path, std::nullopt);
    RecordForm* form = w->OpenRecordForm(0, false);
    // The kOrders link names a database "Orders" that is not in the fixture's folder. The user is
    // told so, and nothing else is opened.
    form->RowOfField(kOrders)->button->click();
    QCOMPARE(f.alerts.asked.back().text, QStringLiteral("The database \"Orders\" is not present in this folder."));
    QCOMPARE(f.app.NumberOfOpenDocuments(), 1);
  }

  void LinkedDeleteReachesAnOpenWindow() {
    Fixture f;
    QVERIFY(WriteLinkedDatabases(f.File("Customers.pdb"), f.File("Orders.pdb")));
    Corvane3DatabaseWindow* orders = f.app.OpenPath(f.File("Orders.pdb"), std::nullopt);
    Corvane3DatabaseWindow* customers = f.app.OpenPath(f.File("Customers.pdb"), std::nullopt);
    RecordForm* form = customers->OpenRecordForm(0, false);  // Ana
    // The second answer, 1, picks "Yes" (index 1 of No, Yes, Cancel), so Ana's orders are deleted
    // too.
    f.alerts.answers = {1, 1};
    form->DeleteButtonPressed();
    // The open window's database lost Ana's orders and has unsaved changes.
    QCOMPARE(Column(orders, 0), (QStringList{"milk"}));
    QVERIFY(orders->Document().IsEdited());
    QCOMPARE(ReadDatabase(f.File("Orders.pdb"))->count, 3);
  }

  void UndoingALinkedDeleteKeepsTheChildren() {
    Fixture f;
    QVERIFY(WriteLinkedDatabases(f.File("Customers.pdb"), f.File("Orders.pdb")));
    Corvane3DatabaseWindow* customers = f.app.OpenPath(f.File("Customers.pdb"), std::nullopt);
    const QByteArray original = FileWithoutDates(f.File("Customers.pdb"));
    RecordForm* form = customers->OpenRecordForm(0, false);
    f.alerts.answers = {1, 1};
    form->DeleteButtonPressed();
    // Ana is gone and only Ben is left.
    QCOMPARE(customers->Document().Engine().RecordCount(), 1);
    customers->Undo().Undo();
    QCOMPARE(customers->Document().Engine().RecordCount(), 2);
    QVERIFY(customers->SaveDocument());
    QCOMPARE(FileWithoutDates(f.File("Customers.pdb")), original);
    // After the undo and the save, the Orders file still holds all three records, so undoing the
    // deletion also drops the removal of Ana's orders.
    QCOMPARE(ReadDatabase(f.File("Orders.pdb"))->count, 3);
  }

  void NewRecordInTheLinkedViewBelongsToTheParent() {
    Fixture f;
    QVERIFY(WriteLinkedDatabases(f.File("Customers.pdb"), f.File("Orders.pdb")));
    Corvane3DatabaseWindow* customers = f.app.OpenPath(f.File("Customers.pdb"), std::nullopt);
    QVERIFY(customers->FollowLinkFrom(1, 1));  // Ben's orders
    Corvane3DatabaseWindow* orders = f.app.WindowForPath(f.File("Orders.pdb"));
    // The form is opened with true as its second argument. The record saved from it is linked to
    // Ben, so it joins the filtered view as "tea".
    RecordForm* form = orders->OpenRecordForm(0, true);
    form->RowOfField(0)->text->setPlainText(QStringLiteral("tea"));
    form->SaveButtonPressed();
    QCOMPARE(Column(orders, 0), (QStringList{"milk", "tea"}));
    // Moving through the view stays with Ben's orders.
    RecordForm* again = orders->OpenRecordForm(orders->Document().Engine().RecordForRow(0), false);
    QVERIFY(again->NextButton()->isEnabled());
    again->NextButtonPressed();
    QCOMPARE(again->RowOfField(0)->text->toPlainText(), QStringLiteral("tea"));
    QVERIFY(!again->NextButton()->isEnabled());
    again->CancelButtonPressed();
    // So is one added in the table.
    orders->AddNewRecord();
    QCOMPARE(orders->Document().Engine().RowCount(), 3);
  }

  // The answer is the button index in No, Yes, Cancel, followed by the record counts expected in
  // each file after saving Customers. No deletes Ana alone, Yes deletes her two orders too, and
  // Cancel deletes nothing.
  void DeletingWithLinkedRecords_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("customers");
    QTest::addColumn<int>("orders");
    QTest::newRow("no: the record alone") << 0 << 1 << 3;
    QTest::newRow("yes: with its orders") << 1 << 1 << 1;
    QTest::newRow("cancel: nothing") << 2 << 2 << 3;
  }
  void DeletingWithLinkedRecords() {
    QFETCH(int, answer);
    Fixture f;
    QVERIFY(WriteLinkedDatabases(f.File("Customers.pdb"), f.File("Orders.pdb")));
    Corvane3DatabaseWindow* customers = f.app.OpenPath(f.File("Customers.pdb"), std::nullopt);
    RecordForm* form = customers->OpenRecordForm(0, false);  // Ana
    // The first answer, 1, is for the first alert. The second is the tested answer to the
    // linked-records question.
    f.alerts.answers = {1, answer};
    form->DeleteButtonPressed();
    QCOMPARE(f.alerts.asked.back().text, QStringLiteral("Would you like to delete the linked records also?"));
    QCOMPARE(f.alerts.asked.back().buttons, (QStringList{"No", "Yes", "Cancel"}));
    QVERIFY(customers->SaveDocument());
    QTEST(ReadDatabase(f.File("Customers.pdb"))->count, "customers");
    const FileRecords orders = *ReadDatabase(f.File("Orders.pdb"));
    QTEST(orders.count, "orders");
    // With Yes, only Ben's order, milk, is left.
    if (answer == 1) QCOMPARE(orders.Text(0, 0), std::string("milk"));
  }
};

QTEST_MAIN(UndoLinkTest)
#include "UndoLinkTest.moc"
