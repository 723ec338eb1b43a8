// The database table model: columns by pixels shown, each cell's text by
// field type, writing cells within their rules, and rows following the
// filter table.
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QtTest>

#include "AppTestSupport.h"
#include "app/databasewindow/CellDelegate.h"
#include "app/databasewindow/DatabaseTableModel.h"
#include "app/document/DocumentDatabase.h"
#include "engine/Database.h"
#include "engine/Document.h"

using namespace corvane;
using namespace corvane::app;
using namespace corvane::app::test;

// Each test opens its own engine on the Parts database written once in initTestCase, or on a
// database of its own, so edits in one test never reach another.
class TableModelTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  QString path_;

  // Formats are set before Open, so the first cell texts already use them. A database that will
  // not open ends the run.
  std::unique_ptr<DocumentDatabase> OpenParts(FormatSettings formats = {}) {
    auto engine = std::make_unique<DocumentDatabase>();
    engine->SetFormats(formats);
    QString why;
    if (!engine->Open(path_, &why)) qFatal("cannot open the test database: %s", qPrintable(why));
    return engine;
  }
  // Finds the column whose header equals `field` and returns the cell in `row`. A field with no
  // shown column gives an invalid index.
  static QModelIndex Cell(const DatabaseTableModel& m, int row, const char* field) {
    for (int c = 0; c < m.columnCount(); ++c)
      if (m.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == QLatin1String(field)) return m.index(row, c);
    return {};
  }

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    path_ = dir_.filePath(QStringLiteral("Parts.pdb"));
    QVERIFY(WriteTestDatabase(PartsDatabase(), path_));
  }

  void ColumnsAreTheShownFieldsAtTwiceTheirWidth() {
    auto engine = OpenParts();
    DatabaseTableModel model(*engine);
    QStringList headers;
    for (int c = 0; c < model.columnCount(); ++c) headers << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    QCOMPARE(headers, (QStringList{"Name", "Count", "Price", "Done", "At", "Notes"}));
    QCOMPARE(model.ColumnWidth(0), 160);
    // Column 5, Notes, maps to field 6, so one earlier field has no column and column and field
    // indices differ from there on.
    QCOMPARE(model.FieldForColumn(5), 6);
    QCOMPARE(model.rowCount(), 3);
  }

  void NoShownFieldsGiveNoColumns() {
    TestDatabase desc = PartsDatabase();
    // A width of 0 hides a field. With every field hidden there are no columns, but the three
    // records still count as rows.
    for (auto& f : desc.fields) f.width = 0;
    const QString path = dir_.filePath(QStringLiteral("NoColumns.pdb"));
    QVERIFY(WriteTestDatabase(desc, path));
    DocumentDatabase engine;
    engine.SetFormats(FormatSettings{});
    QVERIFY(engine.Open(path, nullptr));
    DatabaseTableModel model(engine);
    QCOMPARE(model.columnCount(), 0);
    QCOMPARE(model.rowCount(), 3);
  }

  void CellsShowTheirTypesTextForm() {
    auto engine = OpenParts();
    DatabaseTableModel model(*engine);
    QCOMPARE(Cell(model, 0, "Name").data().toString(), QStringLiteral("apple"));
    QCOMPARE(Cell(model, 1, "Count").data().toString(), QStringLiteral("-5"));
    // Integer cells are right-aligned.
    QCOMPARE(Cell(model, 1, "Count").data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    QCOMPARE(Cell(model, 1, "Price").data().toString(), QStringLiteral("10.25"));
    QCOMPARE(Cell(model, 0, "Done").data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(Cell(model, 1, "Done").data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // A checkbox cell has no display text, only a check state.
    QVERIFY(!Cell(model, 0, "Done").data(Qt::DisplayRole).isValid());
    QCOMPARE(Cell(model, 0, "At").data().toString(), QStringLiteral("08:30:00"));
    // Row 1 has no time set and shows "No Time"; a time of midnight still shows as "00:00:00".
    QCOMPARE(Cell(model, 1, "At").data().toString(), QStringLiteral("No Time"));
    QCOMPARE(Cell(model, 2, "At").data().toString(), QStringLiteral("00:00:00"));
    QCOMPARE(Cell(model, 0, "Notes").data().toString(), QStringLiteral("first second"));
  }

  void FormatsChangeWhatCellsShow() {
    // FormatSettings is read here as date format, time format, then decimal separator, the same
    // order FloatCellsStoreTheFieldsPattern uses. In 12-hour form, midnight shows as "12:00 AM".
    auto engine = OpenParts({"%d.%m.%Y", "%I:%M %p", ","});
    DatabaseTableModel model(*engine);
    QCOMPARE(Cell(model, 0, "At").data().toString(), QStringLiteral("08:30 AM"));
    QCOMPARE(Cell(model, 2, "At").data().toString(), QStringLiteral("12:00 AM"));
    QCOMPARE(Cell(model, 0, "Price").data().toString(), QStringLiteral("1,50"));
  }

  void NothingIsWrittenWhileEditingIsNotAllowed() {
    auto engine = OpenParts();
    DatabaseTableModel model(*engine);
    const QModelIndex name = Cell(model, 0, "Name");
    // Editing is off until SetEditingAllowed(true). The cell is not editable, setData fails and
    // the text stays.
    QVERIFY(!(model.flags(name) & Qt::ItemIsEditable));
    QVERIFY(!model.setData(name, QStringLiteral("pear"), Qt::EditRole));
    QCOMPARE(name.data().toString(), QStringLiteral("apple"));
  }

  void IntegerCellsTakeTheWholeRangeOnly_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("stored");
    // The accepted range is exactly that of a signed 32-bit integer; one past either end is
    // refused.
    QTest::newRow("lowest") << "-2147483648" << true;
    QTest::newRow("highest") << "2147483647" << true;
    QTest::newRow("one below") << "-2147483649" << false;
    QTest::newRow("one above") << "2147483648" << false;
    QTest::newRow("not a number") << "lots" << false;
  }
  void IntegerCellsTakeTheWholeRangeOnly() {
    QFETCH(QString, typed);
    QFETCH(bool, stored);
    auto engine = OpenParts();
    DatabaseTableModel model(*engine);
    model.SetEditingAllowed(true);
    QSignalSpy edited(&model, &DatabaseTableModel::cellEdited);
    QSignalSpy refused(&model, &DatabaseTableModel::cellRefused);
    const QModelIndex count = Cell(model, 0, "Count");
    // A refused value leaves row 0's original "3" and emits cellRefused once instead of
    // cellEdited.
    QCOMPARE(model.setData(count, typed, Qt::EditRole), stored);
    QCOMPARE(count.data().toString(), stored ? typed : QStringLiteral("3"));
    QCOMPARE(edited.count(), stored ? 1 : 0);
    QCOMPARE(refused.count(), stored ? 0 : 1);
  }

  // Typed numbers, dates and times are checked as the engine checks them:
  // what it cannot read is refused with its words and the record keeps its
  // bytes; what it reads is stored in the field's form.
  void TypedCellsAreCheckedAsTheEngineChecksThem_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");  // after the edit; empty when refused
    QTest::addColumn<QString>("why");    // the start of the refusal
    QTest::newRow("integer with letters") << "Count" << "12abc" << "" << "'12abc' is not a whole number; field 'Count' takes";
    QTest::newRow("integer out of range") << "Count" << "99999999999" << "" << "'99999999999' is not a whole number";
    QTest::newRow("integer") << "Count" << " 42 " << "42" << "";
    QTest::newRow("float with letters") << "Price" << "cheap" << "" << "'cheap' is not a number; field 'Price' takes a number such as 3.25";
    QTest::newRow("float") << "Price" << "2.5" << "2.50" << "";
    QTest::newRow("time out of range") << "At" << "25:99" << "" << "'25:99' is not a time; field 'At' takes a time as";
    QTest::newRow("time") << "At" << "19:05" << "19:05:00" << "";
    QTest::newRow("date that does not exist") << "Due" << "02/30/2021" << "" << "'02/30/2021' is not a date; field 'Due' takes a date as MM/DD/YYYY";
    QTest::newRow("date as words") << "Due" << "soon" << "" << "'soon' is not a date";
    QTest::newRow("date") << "Due" << "3/4/2021" << "03/04/2021" << "";
  }
  // Builds Dated.pdb, Parts with an extra Due date field, so dates can be tested next to the other
  // types.
  void TypedCellsAreCheckedAsTheEngineChecksThem() {
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, why);
    TestDatabase desc = PartsDatabase();
    desc.fields.push_back({"Due", kFieldDate, 0, 40});
    // Every row gets a slot for the new field; only row 0 is given a date.
    for (auto& row : desc.rows) row.resize(desc.fields.size());
    desc.rows[0].back() = "01/02/2020";
    const QString path = dir_.filePath(QStringLiteral("Dated.pdb"));
    QVERIFY(WriteTestDatabase(desc, path));
    DocumentDatabase engine;
    engine.SetFormats(FormatSettings{});
    QVERIFY(engine.Open(path, nullptr));
    DatabaseTableModel model(engine);
    model.SetEditingAllowed(true);
    QSignalSpy refused(&model, &DatabaseTableModel::cellRefused);
    const QModelIndex cell = Cell(model, 0, column.toLatin1().constData());
    QVERIFY(cell.isValid());
    const QString before = cell.data().toString();
    const int record = model.RecordForRow(0);
    // The record's raw bytes are copied before the edit, so a refusal can be checked byte for
    // byte.
    const ByteView bytes = engine.EngineDocument().database().GetRawRecord(record);
    const std::vector<std::uint8_t> stored(bytes.begin(), bytes.end());
    // setData succeeds exactly when the row expects no refusal.
    QCOMPARE(model.setData(cell, typed, Qt::EditRole), why.isEmpty());
    if (why.isEmpty()) {
      QCOMPARE(Cell(model, 0, column.toLatin1().constData()).data().toString(), shown);
      QCOMPARE(refused.count(), 0);
    } else {
      QCOMPARE(refused.count(), 1);
      // On failure, QVERIFY2 prints the refusal text that was actually emitted.
      QVERIFY2(refused[0][0].toString().startsWith(why), qPrintable(refused[0][0].toString()));
      QCOMPARE(cell.data().toString(), before);
      const ByteView after = engine.EngineDocument().database().GetRawRecord(record);
      QVERIFY(std::vector<std::uint8_t>(after.begin(), after.end()) == stored);
    }
  }

  void FloatCellsStoreTheFieldsPattern() {
    for (const bool comma : {false, true}) {
      // Runs once with "." and once with "," as the separator. The value typed uses the matching
      // separator each time.
      auto engine = OpenParts({"%m/%d/%Y", "%H:%M:%S", comma ? "," : "."});
      DatabaseTableModel model(*engine);
      model.SetEditingAllowed(true);
      QVERIFY(model.setData(Cell(model, 0, "Price"), comma ? QStringLiteral("3,14159") : QStringLiteral("3.14159"),
                            Qt::EditRole));
      const int record = model.RecordForRow(0);
      // Field 2 is Price. 3.14159 is stored as 3.14 in the field's two-decimal form, written with
      // the chosen separator.
      QCOMPARE(engine->CellText(record, 2), comma ? QStringLiteral("3,14") : QStringLiteral("3.14"));
      QVERIFY(!model.setData(Cell(model, 0, "Price"), QStringLiteral("cheap"), Qt::EditRole));
    }
  }

  void CheckboxAndTimeCellsAreWritten() {
    auto engine = OpenParts();
    DatabaseTableModel model(*engine);
    model.SetEditingAllowed(true);
    const QModelIndex done = Cell(model, 1, "Done");
    QVERIFY(model.flags(done) & Qt::ItemIsUserCheckable);
    // Checkbox cells are written through CheckStateRole rather than EditRole.
    QVERIFY(model.setData(done, Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(done.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QVERIFY(model.setData(Cell(model, 1, "At"), QStringLiteral("17:45:10"), Qt::EditRole));
    QCOMPARE(Cell(model, 1, "At").data().toString(), QStringLiteral("17:45:10"));
  }

  void WritingTheSameValueLeavesTheRecordAlone() {
    auto engine = OpenParts();
    DatabaseTableModel model(*engine);
    model.SetEditingAllowed(true);
    const int record = model.RecordForRow(0);
    const ByteView before = engine->EngineDocument().database().GetRawRecord(record);
    const std::vector<std::uint8_t> bytes(before.begin(), before.end());
    QSignalSpy edited(&model, &DatabaseTableModel::cellEdited);
    // Row 0 already holds "apple" and shows its price as 1.50, so "1.5" reads as the same value.
    // setData still returns true, but no edit is signalled and the record's bytes are unchanged.
    QVERIFY(model.setData(Cell(model, 0, "Name"), QStringLiteral("apple"), Qt::EditRole));
    QVERIFY(model.setData(Cell(model, 0, "Price"), QStringLiteral("1.5"), Qt::EditRole));
    QCOMPARE(edited.count(), 0);
    const ByteView after = engine->EngineDocument().database().GetRawRecord(record);
    QVERIFY(std::vector<std::uint8_t>(after.begin(), after.end()) == bytes);
  }

  void RowsFollowTheQuickSearch() {
    auto engine = OpenParts();
    DatabaseTableModel model(*engine);
    // "CH" leaves only "cherry", so the search ignores case. The model keeps its rows until
    // ReloadRows, and an empty search restores all three.
    engine->SetQuickSearch(QStringLiteral("CH"));
    model.ReloadRows();
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(Cell(model, 0, "Name").data().toString(), QStringLiteral("cherry"));
    engine->SetQuickSearch(QString());
    model.ReloadRows();
    QCOMPARE(model.rowCount(), 3);
  }

  void NotesAreEditedOnSeveralLines() {
    auto engine = OpenParts();
    DatabaseTableModel model(*engine);
    model.SetEditingAllowed(true);
    CellDelegate delegate(model, *engine, nullptr);
    QWidget parent;
    const QModelIndex notes = Cell(model, 0, "Notes");
    // The delegate gives Notes a QPlainTextEdit.
    std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, QStyleOptionViewItem(), notes));
    auto* text = qobject_cast<QPlainTextEdit*>(editor.get());
    QVERIFY(text);
    delegate.setEditorData(text, notes);
    // The cell shows the note's lines joined by a space ("first second"), but the editor shows
    // them on separate lines.
    QCOMPARE(text->toPlainText(), QStringLiteral("first\nsecond"));
    text->setPlainText(QStringLiteral("one\ntwo\nthree"));
    delegate.setModelData(text, &model, notes);
    // Field 6 is Notes; the line breaks typed in the editor are stored as they are.
    QCOMPARE(engine->CellText(model.RecordForRow(0), 6), QStringLiteral("one\ntwo\nthree"));
  }

  void TextThatCannotBeStoredIsRefused() {
    auto engine = OpenParts();
    DatabaseTableModel model(*engine);
    model.SetEditingAllowed(true);
    // These accented and currency characters can be stored and read back unchanged. The two CJK
    // characters below cannot be stored, so that write is refused.
    QVERIFY(model.setData(Cell(model, 0, "Name"), QStringLiteral("caf\u00e9 \u20ac"), Qt::EditRole));
    QCOMPARE(Cell(model, 0, "Name").data().toString(), QStringLiteral("caf\u00e9 \u20ac"));
    QVERIFY(!model.setData(Cell(model, 0, "Name"), QStringLiteral("\u4e2d\u6587"), Qt::EditRole));
  }
};

QTEST_MAIN(TableModelTest)
#include "TableModelTest.moc"
