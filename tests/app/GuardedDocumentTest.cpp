// A document guards what it cannot write back faithfully: enciphered
// records ask for their password (or open locked and stay untouched), a
// damaged file opens read-only, cells keep every typed character and are
// refused with the engine's words, leaving an editor unchanged is no edit,
// and every refusal is told in a warning where the user is looking.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTimer>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QtTest>

#include "AppFixture.h"
#include "AppTestSupport.h"
#include "FormTestSupport.h"
#include "app/databasewindow/DatabaseTableModel.h"
#include "app/recordform/RecordForm.h"
#include "app/document/Corvane3DatabaseDocument.h"
#include "app/document/DocumentOpener.h"
#include "app/recordform/RecordEditor.h"
#include "engine/Database.h"
#include "engine/FieldText.h"
#include "engine/design/DesignProtection.h"
#include "engine/design/SchemaChange.h"
#include "engine/Document.h"

using namespace corvane;
using namespace corvane::app;
using namespace corvane::app::test;

namespace {

constexpr const char* kPassword = "s3cret";

// The Parts database with its records enciphered: whole (setting 0) or
// the Name and Notes fields (setting 1).
bool WriteEnciphered(const QString& path, int setting) {
  if (!WriteTestDatabase(PartsDatabase(), path)) return false;
  EngineContext context;
  Database db(context);
  if (!db.OpenFile(path.toStdString()).ok()) return false;
  design::DesignReport report;
  const std::vector<int> fields = setting == design::kEncipherWholeRecords ? std::vector<int>{} : std::vector<int>{0, 6};
  if (!design::SetEncryption(db, setting, fields, kPassword, report).ok()) return false;
  return db.Save(db.GetFileName()).ok();
}

// The file as the command line reads it: deciphered with the password.
std::unique_ptr<Database> OpenDeciphered(EngineContext& context, const QString& path) {
  auto db = std::make_unique<Database>(context);
  OpenOptions options;
  options.passwords = [](PasswordKind kind, SecureString& p) {
    if (kind != PasswordKind::kEncryption) return false;
    p.Assign(kPassword);
    return true;
  };
  if (!db->Open(path.toStdString(), options).ok()) return nullptr;
  return db;
}

std::string FieldText(const Database& db, int record, int field) {
  std::string text;
  GetFieldOfRecordNStr(db, record, field, text, 4095, 0);
  return text;
}

QModelIndex CellOf(DatabaseTableModel& model, int record, const QString& field, DocumentDatabase& engine) {
  const int row = engine.RowForRecord(record);
  for (int c = 0; c < model.columnCount(); ++c)
    if (model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == field) return model.index(row, c);
  return {};
}

// The warnings told so far, as "title: text".
QStringList Warnings(const ScriptedAlerts& alerts) {
  QStringList told;
  for (const auto& a : alerts.asked)
    if (a.warning) told << a.title + QStringLiteral(": ") + a.text;
  return told;
}

QByteArray Record(DocumentDatabase& engine, int record) {
  const ByteView bytes = engine.EngineDocument().database().GetRawRecord(record);
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// The editor the table opened on its current cell.
template <typename Editor>
Editor* OpenEditor(Corvane3DatabaseWindow* w, const QModelIndex& index) {
  w->Table()->setCurrentIndex(index);
  w->Table()->edit(index);
  return w->Table()->viewport()->findChild<Editor*>(QString(), Qt::FindDirectChildrenOnly);
}

// Opens Parts.pdb as a damaged file (file 0: its last byte cut) or
// enciphered with setting file - 1; null when it cannot be written.
Corvane3DatabaseWindow* OpenGuarded(AppFixture& f, int file) {
  const QString path = f.File("Parts.pdb");
  if (file == 0) {
    if (!WriteTestDatabase(PartsDatabase(), path)) return nullptr;
    QByteArray bytes = ReadBytes(path);
    bytes.chop(1);
    if (!WriteBytes(path, bytes)) return nullptr;
  } else if (!WriteEnciphered(path, file - 1)) {
    return nullptr;
  }
  return f.app.OpenPath(path, std::nullopt);
}

}  // namespace

class GuardedDocumentTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void EncipheredRecordsAskForThePassword_data() {
    QTest::addColumn<int>("setting");
    QTest::addColumn<QStringList>("lockedCells");  // Name, Count, Notes of record 0
    QTest::addColumn<bool>("addRefused");          // no record in clear beside records enciphered whole
    QTest::newRow("whole records") << design::kEncipherWholeRecords
                                   << QStringList{"[enciphered]", "[enciphered]", "[enciphered]"} << true;
    QTest::newRow("fields") << design::kEncipherFieldsAtOnce << QStringList{"[enciphered]", "3", "[enciphered]"}
                            << false;
  }
  // Opened locked, enciphered values are marked and cannot be changed,
  // and a new record is refused beside records enciphered whole.
  // With the password, they are shown, changed and enciphered again.
  void EncipheredRecordsAskForThePassword() {
    QFETCH(int, setting);
    QFETCH(QStringList, lockedCells);
    QFETCH(bool, addRefused);
    AppFixture f;
    const QString path = f.File("Secret.pdb");
    QVERIFY(WriteEnciphered(path, setting));

    Corvane3DatabaseWindow* locked = f.app.OpenPath(path, std::nullopt);
    QVERIFY(locked);
    QCOMPARE(f.alerts.encryptionPrompts.size(), 1);
    DocumentDatabase& engine = locked->Document().Engine();
    QVERIFY(engine.Locked());
    DatabaseTableModel& model = locked->Model();
    QStringList shown;
    for (const char* field : {"Name", "Count", "Notes"}) shown << CellOf(model, 0, QString::fromLatin1(field), engine).data().toString();
    QCOMPARE(shown, lockedCells);
    const QModelIndex name = CellOf(model, 0, QStringLiteral("Name"), engine);
    QCOMPARE(name.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::gray));
    const QByteArray before = Record(engine, 0);
    QVERIFY(!model.setData(name, QStringLiteral("pear"), Qt::EditRole));
    QTRY_COMPARE(Warnings(f.alerts).size(), 1);
    QVERIFY2(Warnings(f.alerts).first().contains(QStringLiteral("is enciphered")), qPrintable(Warnings(f.alerts).first()));
    locked->Table()->setCurrentIndex(name);
    locked->EditCurrentCell();
    QCOMPARE(Warnings(f.alerts).size(), 2);
    const int records = engine.RecordCount();
    locked->AddNewRecord();
    QCOMPARE(engine.RecordCount(), addRefused ? records : records + 1);
    QCOMPARE(Warnings(f.alerts).size(), addRefused ? 3 : 2);
    if (addRefused) QVERIFY(Warnings(f.alerts).last().contains(QStringLiteral("enciphered whole")));
    QCOMPARE(Record(engine, 0), before);

    // The same file in another run of the app, with the password (a wrong
    // one first, which the window refuses).
    AppFixture g;
    g.alerts.passwords = {QStringLiteral("wrong"), QString::fromLatin1(kPassword)};
    Corvane3DatabaseWindow* open = g.app.OpenPath(path, std::nullopt);
    QVERIFY(open);
    DocumentDatabase& deciphered = open->Document().Engine();
    QVERIFY(!deciphered.Locked());
    const QModelIndex openName = CellOf(open->Model(), 0, QStringLiteral("Name"), deciphered);
    QCOMPARE(openName.data().toString(), QStringLiteral("apple"));
    QVERIFY(open->Model().setData(openName, QStringLiteral("pear"), Qt::EditRole));
    QVERIFY(open->SaveDocument());

    EngineContext context;
    const auto reread = OpenDeciphered(context, path);
    QVERIFY(reread);
    QCOMPARE(FieldText(*reread, 0, 0), std::string("pear"));
    QCOMPARE(FieldText(*reread, 0, 1), std::string("3"));
    QCOMPARE(FieldText(*reread, 0, 6), std::string("first\nsecond"));
    Database asStored(context);
    QVERIFY(asStored.OpenFile(path.toStdString()).ok());
    QVERIFY(design::AnyRecordHeldEnciphered(asStored));
  }

  // A locked record enciphered whole is not opened in the record form: it
  // would show nothing of the record; the refusal says why.
  void ALockedRecordIsNotOpenedInTheForm() {
    AppFixture f;
    const QString path = f.File("Secret.pdb");
    QVERIFY(WriteEnciphered(path, design::kEncipherWholeRecords));
    Corvane3DatabaseWindow* w = f.app.OpenPath(path, std::nullopt);
    QVERIFY(w);
    DocumentDatabase& engine = w->Document().Engine();
    const QByteArray before = Record(engine, 0);
    w->EditRecord(0);
    QVERIFY(!w->Form());
    const QStringList told = Warnings(f.alerts);
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().contains(QStringLiteral("The record is enciphered")), qPrintable(told.first()));
    QCOMPARE(Record(engine, 0), before);
  }

  // Cancelling the password window opens nothing.
  void CancellingThePasswordOpensNothing() {
    AppFixture f;
    const QString path = f.File("Secret.pdb");
    QVERIFY(WriteEnciphered(path, design::kEncipherWholeRecords));
    f.alerts.withoutPassword = Alerts::EncryptionAnswer::kCancelled;
    QVERIFY(!f.app.OpenPath(path, std::nullopt));
    QCOMPARE(f.alerts.encryptionPrompts.size(), 1);
    QVERIFY(f.app.DatabaseWindows().empty());
  }

  // The passwords of an open are held for the document it opened: a
  // reading again answers with them and asks nothing, and an open refused
  // for a wrong password leaves the passwords held before in place.
  void AReadingAgainAnswersWithTheHeldPasswords() {
    AppFixture f;
    const QString path = f.File("Secret.pdb");
    QVERIFY(WriteEnciphered(path, design::kEncipherWholeRecords));
    EngineContext context;
    int asked = 0;
    const auto answering = [&asked](const QString& password) {
      OpenQuestions questions;
      questions.encryptionPassword = [&asked, password](const PasswordCheck&) {
        ++asked;
        EncryptionChoice choice;
        choice.password = password;
        return choice;
      };
      return questions;
    };
    DocumentOpener opener;
    std::unique_ptr<Document> opened;
    QString why;
    const OpenQuestions right = answering(QString::fromLatin1(kPassword));
    QCOMPARE(opener.Open(context, path, &right, &opened, &why), OpenOutcome::kOpened);
    QVERIFY(opened && !opened->Locked());
    QCOMPARE(asked, 1);

    const OpenQuestions wrong = answering(QStringLiteral("wrong"));
    std::unique_ptr<Document> refused;
    QCOMPARE(opener.Open(context, path, &wrong, &refused, &why), OpenOutcome::kWrongPassword);
    QVERIFY(!refused);
    QCOMPARE(why, QStringLiteral("You must enter the correct password to continue."));
    QCOMPARE(asked, 2);

    std::unique_ptr<Document> again;
    QCOMPARE(opener.Open(context, path, nullptr, &again, &why), OpenOutcome::kOpened);
    QVERIFY(again && !again->Locked());
    QCOMPARE(asked, 2);

    // An opener that was given no password reads the file locked.
    DocumentOpener fresh;
    std::unique_ptr<Document> locked;
    QCOMPARE(fresh.Open(context, path, nullptr, &locked, &why), OpenOutcome::kOpened);
    QVERIFY(locked && locked->Locked());
  }

  // A file the check calls damaged opens read-only with what the check
  // found; it is never saved over, and no copy is written from it.
  void ADamagedFileOpensReadOnly() {
    AppFixture f;
    const QString path = f.File("Parts.pdb");
    QVERIFY(WriteTestDatabase(PartsDatabase(), path));
    QByteArray bytes = ReadBytes(path);
    bytes.chop(1);
    QVERIFY(WriteBytes(path, bytes));

    Corvane3DatabaseWindow* w = f.app.OpenPath(path, std::nullopt);
    QVERIFY(w);
    DocumentDatabase& engine = w->Document().Engine();
    QVERIFY(engine.Damaged());
    QCOMPARE(f.alerts.asked.size(), std::size_t{1});
    const auto& told = f.alerts.asked.front();
    QVERIFY(told.warning);
    QCOMPARE(told.title, QStringLiteral("This database file is damaged."));
    QVERIFY2(told.text.contains(engine.Problems().first()), qPrintable(told.text));
    QVERIFY(told.text.contains(QStringLiteral("read-only")));

    const QModelIndex name = CellOf(w->Model(), 0, QStringLiteral("Name"), engine);
    QVERIFY(!w->Model().setData(name, QStringLiteral("pear"), Qt::EditRole));
    QVERIFY(!w->SaveDocument());
    const QString copy = f.File("Copy.pdb");
    QVERIFY(!w->SaveDocumentAsPath(copy, std::nullopt));
    w->AddNewRecord();
    QCOMPARE(engine.RecordCount(), 3);
    for (QAction* a : w->WritingActions()) QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
    // A selected row does not turn the Delete button on in a read-only file.
    w->Table()->selectRow(0);
    int buttons = 0;
    for (auto* b : w->findChildren<QPushButton*>())
      if (b->accessibleName() == QStringLiteral("Delete record") || b->accessibleName() == QStringLiteral("New record")) {
        QVERIFY2(!b->isEnabled(), qPrintable(b->accessibleName()));
        ++buttons;
      }
    QCOMPARE(buttons, 2);
    QTRY_COMPARE(Warnings(f.alerts).size(), 5);
    QVERIFY(Warnings(f.alerts)[1].contains(QStringLiteral("never saved over")));
    QVERIFY(Warnings(f.alerts)[2].contains(QStringLiteral("a copy would lose what cannot be read")));
    QCOMPARE(ReadBytes(path), bytes);
    QVERIFY(!QFile::exists(copy));
  }

  void TheFormEngineStoresNothingInAGuardedDocument_data() {
    QTest::addColumn<int>("file");  // 0 damaged, else the encryption setting + 1, opened locked
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("refusal");  // empty: stored
    const int whole = design::kEncipherWholeRecords + 1;
    const int fields = design::kEncipherFieldsAtOnce + 1;
    QTest::newRow("damaged, a record") << 0 << false << 0 << QStringLiteral("The file is damaged");
    QTest::newRow("damaged, a new record") << 0 << true << 0 << QStringLiteral("The file is damaged");
    QTest::newRow("locked whole, a record") << whole << false << 1 << QStringLiteral("The record is enciphered");
    QTest::newRow("locked whole, a new record") << whole << true << 1 << QStringLiteral("enciphered whole");
    QTest::newRow("locked fields, an enciphered field") << fields << false << 0 << QStringLiteral("'Name' is enciphered");
    QTest::newRow("locked fields, a plain field") << fields << false << 1 << QString();
  }
  // The form's engine, reached with an edited record, stores nothing in a
  // damaged document nor over a value it could not decipher; it says why.
  // A field in clear beside enciphered ones is still saved, and the
  // enciphered values stay as they were.
  void TheFormEngineStoresNothingInAGuardedDocument() {
    QFETCH(int, file);
    QFETCH(bool, isNew);
    QFETCH(int, field);
    QFETCH(QString, refusal);
    AppFixture f;
    Corvane3DatabaseWindow* w = OpenGuarded(f, file);
    QVERIFY(w);
    DocumentDatabase& engine = w->Document().Engine();
    QCOMPARE(engine.Damaged(), file == 0);
    QCOMPARE(engine.Locked(), file != 0);
    const int records = engine.RecordCount();
    const QByteArray before = Record(engine, 0);

    RecordEditor form(engine);
    QVERIFY(form.Load(isNew ? kNewRecordNumber : 0, isNew));
    QVERIFY(field == 0 ? form.SetText(0, QStringLiteral("pear")) : form.SetInteger(1, QStringLiteral("42")));
    QString why;
    const int saved = form.Save(&why);
    if (!refusal.isEmpty()) {
      QCOMPARE(saved, -1);
      QVERIFY2(why.contains(refusal), qPrintable(why));
      QCOMPARE(engine.RecordCount(), records);
      QCOMPARE(Record(engine, 0), before);
      QVERIFY(form.Edited());  // the working record is kept
      return;
    }
    QCOMPARE(saved, 1);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QVERIFY(w->SaveDocument());
    EngineContext context;
    const auto reread = OpenDeciphered(context, f.File("Parts.pdb"));
    QVERIFY(reread);
    QCOMPARE(FieldText(*reread, 0, 0), std::string("apple"));
    QCOMPARE(FieldText(*reread, 0, 1), std::string("42"));
    QCOMPARE(FieldText(*reread, 0, 6), std::string("first\nsecond"));
  }

  // The record form itself shows the refusal in a warning and keeps what
  // was typed.
  void TheFormWarnsWhenItsSaveIsRefused() {
    AppFixture f;
    const QString path = f.File("Parts.pdb");
    QVERIFY(WriteTestDatabase(PartsDatabase(), path));
    QByteArray bytes = ReadBytes(path);
    bytes.chop(1);
    QVERIFY(WriteBytes(path, bytes));
    Corvane3DatabaseWindow* w = f.app.OpenPath(path, std::nullopt);
    QVERIFY(w);
    DocumentDatabase& engine = w->Document().Engine();
    const QByteArray before = Record(engine, 0);
    const int warned = Warnings(f.alerts).size();
    RecordForm* form = w->OpenRecordForm(0, false);
    QVERIFY(form);
    auto* row = form->RowOfField(0);
    QVERIFY(row && row->text);
    row->text->setPlainText(QStringLiteral("pear"));
    QVERIFY(!form->SaveRecord());
    const QStringList told = Warnings(f.alerts);
    QCOMPARE(told.size(), warned + 1);
    QVERIFY2(told.last().startsWith(QStringLiteral("The record could not be saved.: The file is damaged")),
             qPrintable(told.last()));
    QCOMPARE(Record(engine, 0), before);
    QCOMPARE(row->text->toPlainText(), QStringLiteral("pear"));
  }

  void ThePopupListEditorOpensOnlyWhereTheListMayChange_data() {
    QTest::addColumn<int>("file");  // 0 damaged, else the encryption setting + 1, opened locked
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("refusal");  // empty: the editor opens
    const int fields = design::kEncipherFieldsAtOnce + 1;
    QTest::newRow("damaged") << 0 << 1 << QStringLiteral("The file is damaged");
    QTest::newRow("locked fields, an enciphered field")
        << fields << 0 << QStringLiteral("field 'Name' is enciphered in records of this database");
    QTest::newRow("locked fields, a plain field") << fields << 1 << QString();
  }
  // "Edit Popup List.." of the record form asks the engine first: where
  // the list may not change it says why in a warning and opens nothing.
  void ThePopupListEditorOpensOnlyWhereTheListMayChange() {
    QFETCH(int, file);
    QFETCH(int, field);
    QFETCH(QString, refusal);
    AppFixture f;
    Corvane3DatabaseWindow* w = OpenGuarded(f, file);
    QVERIFY(w);
    RecordForm* form = w->OpenRecordForm(0, false);
    QVERIFY(form);
    const int warned = Warnings(f.alerts).size();
    // An editor that opens is closed again at once, and noted.
    QString opened;
    QTimer::singleShot(0, form, [&opened] {
      if (auto* editor = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        opened = editor->objectName();
        editor->reject();
      }
    });
    form->ShowEditPopupsScreen(field);
    const QStringList told = Warnings(f.alerts);
    if (refusal.isEmpty()) {
      QCOMPARE(opened, QStringLiteral("EditPopups"));
      QCOMPARE(told.size(), warned);
      return;
    }
    QVERIFY2(opened.isEmpty(), "the popup list editor opened");
    QCOMPARE(told.size(), warned + 1);
    QVERIFY2(told.last().startsWith(QStringLiteral("The popup list cannot be changed.: ") + refusal),
             qPrintable(told.last()));
  }

  void IntegerCellsKeepEveryDigit_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("stored");
    QTest::newRow("far below") << "-3000000000" << false;
    QTest::newRow("one below") << "-2147483649" << false;
    QTest::newRow("one above") << "2147483648" << false;
    QTest::newRow("far above") << "3000000000" << false;
    QTest::newRow("lowest") << "-2147483648" << true;
    QTest::newRow("highest") << "2147483647" << true;
  }
  // Typed into the cell editor, every digit stays; a value beyond the
  // range is refused with the engine's words in a warning, the record
  // left as it was.
  void IntegerCellsKeepEveryDigit() {
    QFETCH(QString, typed);
    QFETCH(bool, stored);
    AppFixture f;
    Corvane3DatabaseWindow* w = f.Open(PartsDatabase());
    QVERIFY(w);
    w->show();
    DocumentDatabase& engine = w->Document().Engine();
    const QModelIndex count = CellOf(w->Model(), 0, QStringLiteral("Count"), engine);
    const QByteArray before = Record(engine, 0);
    auto* editor = OpenEditor<QLineEdit>(w, count);
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    QCOMPARE(editor->text(), typed);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    if (stored) {
      QCOMPARE(engine.CellText(0, 1), typed);
      QVERIFY(Warnings(f.alerts).isEmpty());
      return;
    }
    QCOMPARE(Record(engine, 0), before);
    QTRY_COMPARE(Warnings(f.alerts).size(), 1);
    QVERIFY2(Warnings(f.alerts).first().contains(QStringLiteral("-2147483648 to 2147483647")),
             qPrintable(Warnings(f.alerts).first()));
    QVERIFY(!w->Document().IsEdited());
  }

  void LeavingAnEditorUnchangedIsNoEdit_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("key");
    QTest::newRow("popup without a value, Tab") << "Colour" << int(Qt::Key_Tab);
    QTest::newRow("popup without a value, Return") << "Colour" << int(Qt::Key_Return);
    QTest::newRow("note, Tab") << "Notes" << int(Qt::Key_Tab);
    QTest::newRow("text, Return") << "Name" << int(Qt::Key_Return);
    QTest::newRow("float, Return") << "Price" << int(Qt::Key_Return);
  }
  // The record without a colour keeps its bytes and stamps when an editor
  // is opened on it and left without a choice or a change.
  void LeavingAnEditorUnchangedIsNoEdit() {
    QFETCH(QString, field);
    QFETCH(int, key);
    AppFixture f;
    const QString path = f.File("Everything.pdb");
    QVERIFY(WriteFormDatabase(path));
    Corvane3DatabaseWindow* w = f.app.OpenPath(path, std::nullopt);
    QVERIFY(w);
    w->show();
    DocumentDatabase& engine = w->Document().Engine();
    const int record = 2;  // cherry: no colour
    const QByteArray before = Record(engine, record);
    const QModelIndex index = CellOf(w->Model(), record, field, engine);
    QVERIFY(index.isValid());
    auto* editor = OpenEditor<QWidget>(w, index);
    QVERIFY(editor);
    if (auto* combo = qobject_cast<QComboBox*>(editor)) QCOMPARE(combo->currentIndex(), -1);
    QTest::keyClick(editor, static_cast<Qt::Key>(key));
    QCoreApplication::processEvents();
    QCOMPARE(Record(engine, record), before);
    QVERIFY(!w->Document().IsEdited());
  }

  void LongTextIsRefusedWithItsLimit_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("limit");
    QTest::newRow("300 into 40") << "Name" << 300 << "holds at most 40";
    QTest::newRow("5000 into a note") << "Notes" << 5000 << "holds at most 2001";
  }
  // Pasted into a cell, text longer than the field holds is refused with
  // the limit named; nothing of it is stored.
  void LongTextIsRefusedWithItsLimit() {
    QFETCH(QString, field);
    QFETCH(int, length);
    QFETCH(QString, limit);
    AppFixture f;
    Corvane3DatabaseWindow* w = f.Open(PartsDatabase());
    QVERIFY(w);
    DocumentDatabase& engine = w->Document().Engine();
    const QByteArray before = Record(engine, 1);
    const QModelIndex index = CellOf(w->Model(), 1, field, engine);
    QVERIFY(!w->Model().setData(index, QString(length, QLatin1Char('x')), Qt::EditRole));
    QCOMPARE(Record(engine, 1), before);
    QTRY_COMPARE(Warnings(f.alerts).size(), 1);
    QVERIFY2(Warnings(f.alerts).first().contains(limit), qPrintable(Warnings(f.alerts).first()));
    const QString fitting(field == QLatin1String("Name") ? 40 : 2001, QLatin1Char('y'));
    QVERIFY(w->Model().setData(index, fitting, Qt::EditRole));
    QCOMPARE(engine.CellText(1, w->Model().FieldForColumn(index.column())), fitting);
  }

  void LongTextInTheRecordFormIsCutAndSaid_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("kept");
    QTest::newRow("300 into 10") << int(kName) << 300 << 10;
    QTest::newRow("5000 into a note") << int(kNotes) << 5000 << 2001;
  }
  // Pasted into the record form, text beyond the field's size is cut to
  // what the field holds, and a warning says so with the limit.
  void LongTextInTheRecordFormIsCutAndSaid() {
    QFETCH(int, field);
    QFETCH(int, length);
    QFETCH(int, kept);
    AppFixture f;
    const QString path = f.File("Everything.pdb");
    QVERIFY(WriteFormDatabase(path));
    Corvane3DatabaseWindow* w = f.app.OpenPath(path, std::nullopt);
    QVERIFY(w);
    RecordForm* form = w->OpenRecordForm(0, false);
    QVERIFY(form);
    auto* row = form->RowOfField(field);
    QVERIFY(row && row->text);
    row->text->setPlainText(QString(length, QLatin1Char('x')));
    QCOMPARE(row->text->toPlainText().size(), kept);
    const QStringList told = Warnings(f.alerts);
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().contains(QStringLiteral("holds at most %1").arg(kept)), qPrintable(told.first()));
    QVERIFY(told.first().contains(QString::number(length)));
  }
};

QTEST_MAIN(GuardedDocumentTest)
#include "GuardedDocumentTest.moc"
