// Import and export through the document: the preview, append and
// replace, cancelled and refused imports that leave the database as it
// was, a new database from text, export with its answers, and reloading a
// file changed on disk.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QTableWidget>
#include <QtTest>

#include "AppFixture.h"
#include "AppTestSupport.h"
#include "app/databasewindow/DatabaseTableModel.h"
#include "app/databasewindow/ImportNewDatabasePanel.h"
#include "app/databasewindow/ImportPreviewDialog.h"
#include "app/application/Corvane3Application.h"
#include "app/document/Corvane3DatabaseDocument.h"
#include "app/databasewindow/Corvane3DatabaseWindow.h"
#include "app/document/DocumentTransfer.h"
#include "platform/MemorySettingsStore.h"
#include "engine/Database.h"
#include "engine/Document.h"

using namespace corvane;
using namespace corvane::app;
using namespace corvane::app::test;

namespace {

// Everything the database object would write, as bytes.
QByteArray Image(DocumentDatabase& engine) {
  // The store is encoded as a whole file image, so two images are equal only when nothing the
  // encoding covers has changed; the failed-import tests compare these bytes to prove that nothing
  // was half written.
  const Bytes b = engine.EngineDocument().database().Store().EncodeFile();
  // Bytes is turned into a QByteArray so that QCOMPARE can compare two images and print them when
  // they differ.
  return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
}

}  // namespace

// Every slot shares one temporary directory for the whole run, so a file written by one test,
// Parts.pdb above all, is still there for the later ones.
class TransferTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

  // Writes the bytes into the shared directory and returns the full path. A failed write ends the
  // whole run with qFatal, because no caller could go on without the file.
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    if (!WriteBytes(path, bytes)) qFatal("cannot write %s", qPrintable(path));
    return path;
  }
  // Parts.pdb is written from PartsDatabase only if it does not exist yet, so later calls reopen
  // the same file. Each call opens a new DocumentDatabase object on it, which starts with three
  // records.
  std::unique_ptr<DocumentDatabase> Parts() {
    const QString path = dir_.filePath(QStringLiteral("Parts.pdb"));
    if (!QFile::exists(path) && !WriteTestDatabase(PartsDatabase(), path)) qFatal("cannot write the database");
    auto engine = std::make_unique<DocumentDatabase>();
    if (!engine->Open(path, nullptr)) qFatal("cannot open the database");
    return engine;
  }

 private Q_SLOTS:
  void PreviewShowsRecordsAsTheyWillBeRead() {
    // The text has a header, a quoted comma in "1,5", a quoted line break in "two\nlines" and a
    // bare quote inside x"y. That makes three records on four physical lines.
    const QString path = Write(QStringLiteral("p.csv"), "Name,Count\napple,\"1,5\"\n\"two\nlines\",x\"y\n");
    ImportPreview p = PreviewDelimitedFile(path, ',', true, TextEncoding::kWindows1252, 20);
    QVERIFY(p.ok);
    QCOMPARE(p.header, (QStringList{"Name", "Count"}));
    // With the first line taken as names, two of the three records are left as rows.
    QCOMPARE(p.rows.size(), std::size_t(2));
    QCOMPARE(p.rows[0], (QStringList{"apple", "1,5"}));
    // A line break inside quotes is read back as a carriage return, not as the end of the record.
    QCOMPARE(p.rows[1][0], QStringLiteral("two\rlines"));
    // Without names and with a limit of one, only the first line is read, and it comes back as an
    // ordinary row.
    p = PreviewDelimitedFile(path, ',', false, TextEncoding::kWindows1252, 1);
    QCOMPARE(p.rows.size(), std::size_t(1));
    QCOMPARE(p.rows[0], (QStringList{"Name", "Count"}));
  }

  void PreviewDialogNamesTheTargetFields() {
    const QString path = Write(QStringLiteral("d.csv"), "a,b,c,d,e,f,g,h\n");
    // The file has eight columns but there are only two target fields, so columns 0 and 1 get an
    // arrow and the field's name, and columns 2 to 7 are not imported.
    ImportPreviewDialog dialog(path, ',', false, {QStringLiteral("Name"), QStringLiteral("Count")}, QStringLiteral("Appending"));
    QCOMPARE(dialog.Table()->rowCount(), 1);
    QCOMPARE(dialog.Table()->horizontalHeaderItem(0)->text(), QStringLiteral("\u2192 Name"));
    QCOMPARE(dialog.Table()->horizontalHeaderItem(2)->text(), QStringLiteral("(not imported)"));
  }

  void EncodingIsGuessed() {
    // Valid multi-byte UTF-8 (C3 A9) counts as UTF-8. A lone E9 byte is not valid UTF-8 and gives
    // Windows-1252. Plain ASCII also gives Windows-1252. A leading byte order mark gives UTF-8
    // even though the rest is ASCII.
    QCOMPARE(GuessTextEncoding(Write(QStringLiteral("u.csv"), "caf\xC3\xA9\n")), TextEncoding::kUtf8);
    QCOMPARE(GuessTextEncoding(Write(QStringLiteral("w.csv"), "caf\xE9\n")), TextEncoding::kWindows1252);
    QCOMPARE(GuessTextEncoding(Write(QStringLiteral("a.csv"), "plain\n")), TextEncoding::kWindows1252);
    QCOMPARE(GuessTextEncoding(Write(QStringLiteral("b.csv"), "\xEF\xBB\xBFplain\n")), TextEncoding::kUtf8);
    // UTF-8 text arrives as the engine's text.
    const QString path = Write(QStringLiteral("v.csv"), "caf\xC3\xA9,1\n");
    auto engine = Parts();
    const TransferResult r = ImportIntoDocument(*engine, path, ',', false, ImportInto::kAppend, TextEncoding::kUtf8);
    QVERIFY(r.ok);
    // The appended record is the last one, so its index is RecordCount() - 1. The two UTF-8 bytes
    // become the single character e acute.
    QCOMPARE(engine->CellText(engine->RecordCount() - 1, 0), QStringLiteral("caf\u00e9"));
  }

  void AppendAndReplace() {
    const QString path = Write(QStringLiteral("rows.csv"), "Name,Count\npear,7\nplum,8\n");
    auto engine = Parts();
    TransferResult r = ImportIntoDocument(*engine, path, ',', true, ImportInto::kAppend, TextEncoding::kWindows1252);
    QVERIFY(r.ok);
    // The header line is skipped, so two records are added to the three that were there, which
    // makes five.
    QCOMPARE(r.records, 2);
    QCOMPARE(engine->RecordCount(), 5);
    QCOMPARE(engine->RowCount(), 5);
    r = ImportIntoDocument(*engine, path, ',', true, ImportInto::kReplace, TextEncoding::kWindows1252);
    QVERIFY(r.ok);
    QCOMPARE(engine->RecordCount(), 2);
    QCOMPARE(engine->CellText(0, 0), QStringLiteral("pear"));
    QCOMPARE(engine->CellText(1, 1), QStringLiteral("8"));
    // Replacing removed the three original records and the two appended ones, which gives a count
    // of five.
    QCOMPARE(engine->EngineDocument().database().Store().Deleted().Count(), 5);  // every replaced record is logged
  }

  // The same test body runs once with an append and once with a replace.
  void CancelledImportLeavesTheDatabaseAsItWas_data() {
    QTest::addColumn<bool>("replace");
    QTest::newRow("append") << false;
    QTest::newRow("replace") << true;
  }
  void CancelledImportLeavesTheDatabaseAsItWas() {
    QFETCH(bool, replace);
    QByteArray text = "Name,Count,Price,Done,At,Hidden,Notes\n";
    // The file has 40001 lines. The progress callback must be called at least three times, because
    // it refuses on its third call.
    for (int i = 0; i < 40000; ++i) text += "item " + QByteArray::number(i) + "," + QByteArray::number(i) + ",1.5,1,10:00:00,h,note\n";
    const QString path = Write(QStringLiteral("big.csv"), text);
    auto engine = Parts();
    int calls = 0;
    ImportIntoDocument(*engine, Write(QStringLiteral("small.csv"), "x\n"), ',', false, ImportInto::kAppend,
                       TextEncoding::kWindows1252);  // the object has an edit of its own
    // The snapshot is taken after the small import, so a cancelled import must restore this edited
    // state and not the file on disk.
    const QByteArray before = Image(*engine);
    const int count = engine->RecordCount();
    const TransferResult r = ImportIntoDocument(*engine, path, ',', true,
                                                replace ? ImportInto::kReplace : ImportInto::kAppend,
                                                TextEncoding::kWindows1252,
                                                [&calls](std::uint64_t, std::uint64_t) { return ++calls < 3; });
    QVERIFY(!r.ok);
    QVERIFY(r.cancelled);
    // Exactly three calls shows that the import stops at the first refusal and does not call the
    // callback again.
    QCOMPARE(calls, 3);
    QCOMPARE(engine->RecordCount(), count);
    QCOMPARE(engine->RowCount(), count);
    QCOMPARE(Image(*engine), before);
  }

  void UnreadableTextLeavesTheDatabaseAsItWas() {
    // Not UTF-8 although read as UTF-8: the read fails part way.
    QByteArray text = "Name\n";
    // About two thousand good rows come before the bad byte, so the failure happens after many
    // records have already been read.
    for (int i = 0; i < 2000; ++i) text += "row\n";
    // The byte FF is never valid in UTF-8.
    text += "bad \xFF byte\n";
    const QString path = Write(QStringLiteral("bad.csv"), text);
    auto engine = Parts();
    const QByteArray before = Image(*engine);
    // A replace is used, so the old records must come back even though a replace removes them
    // first.
    const TransferResult r = ImportIntoDocument(*engine, path, ',', true, ImportInto::kReplace, TextEncoding::kUtf8);
    QVERIFY(!r.ok);
    QVERIFY(!r.cancelled);
    QVERIFY(!r.why.isEmpty());
    QCOMPARE(Image(*engine), before);
    const TransferResult missing = ImportIntoDocument(*engine, dir_.filePath(QStringLiteral("none.csv")), ',', true,
                                                      ImportInto::kAppend, TextEncoding::kWindows1252);
    QVERIFY(!missing.ok);
    // Neither the unreadable file nor the missing one changed the three records of Parts.
    QCOMPARE(engine->RecordCount(), 3);
  }

  void NewDatabaseFromText() {
    const QString path = Write(QStringLiteral("new.csv"), "Title,Year\nDune,1965\nEmma,1815\n");
    TransferResult r;
    // The result comes back through r while the new database is returned. The field names are
    // taken from the header line.
    auto engine = ImportNewDatabase(path, ',', true, TextEncoding::kWindows1252, r);
    QVERIFY(engine);
    QCOMPARE(r.records, 2);
    QCOMPARE(engine->Field(0).name, QStringLiteral("Title"));
    QCOMPARE(engine->Field(1).name, QStringLiteral("Year"));
    QCOMPARE(engine->CellText(1, 0), QStringLiteral("Emma"));
    TransferResult cancelled;
    // The callback refuses at its first call, so no database is returned and the result is marked
    // as cancelled.
    QVERIFY(!ImportNewDatabase(path, ',', true, TextEncoding::kWindows1252, cancelled,
                               [](std::uint64_t, std::uint64_t) { return false; }));
    QVERIFY(cancelled.cancelled);
  }

  // What an import could not keep as written comes back in the engine's
  // words, field by field with the first line, and is told to the user
  // after an import through the window or the new-database panel; a clean
  // import tells nothing.
  void ImportReportIsToldWhenValuesAreNotKept() {
    auto engine = Parts();
    TransferResult r = ImportIntoDocument(*engine, Write(QStringLiteral("clean.csv"), "pear,7,2.5,1,10:00:00\n"), ',',
                                          false, ImportInto::kAppend, TextEncoding::kWindows1252);
    QVERIFY(r.ok);
    // The clean line has five values for seven fields. Fewer values than fields are not reported.
    QCOMPARE(r.notKept, QStringList());
    const QString lossy = Write(QStringLiteral("lossy.csv"),
                                "Name,Count,Price,Done,At\nplum,8,1.5,1,09:00:00\nfig,lots,cheap,maybe,noon,h,n,extra\n"
                                "kiwi,9x,2,0,25:00:00\n");
    r = ImportIntoDocument(*engine, lossy, ',', true, ImportInto::kAppend, TextEncoding::kWindows1252);
    QVERIFY(r.ok);
    QCOMPARE(r.records, 3);
    QCOMPARE(r.notKept.size(), 5);
    QVERIFY2(r.notKept[0].startsWith(QStringLiteral("field 'Count': 2 values that are not a whole number")) &&
                 r.notKept[0].endsWith(QStringLiteral("(first on line 3)")),
             qPrintable(r.notKept.join(QLatin1Char('\n'))));
    QVERIFY(r.notKept[1].startsWith(QStringLiteral("field 'Price': 1 value that is not a number")));
    QVERIFY(r.notKept[2].startsWith(QStringLiteral("field 'Done': 1 value that is not 1/0")));
    QVERIFY(r.notKept[3].startsWith(QStringLiteral("field 'At': 2 values that are not a time")));
    QVERIFY(r.notKept[4].startsWith(QStringLiteral("1 line holds more values than there are fields")));

    AppFixture f;
    Corvane3Application& app = f.app;
    ScriptedAlerts& alerts = f.alerts;
    const QString db = dir_.filePath(QStringLiteral("Reported.pdb"));
    QVERIFY(WriteTestDatabase(PartsDatabase(), db));
    Corvane3DatabaseWindow* w = app.OpenPath(db, std::nullopt);
    QVERIFY(w);
    QVERIFY(w->RunImport(Write(QStringLiteral("fine.csv"), "fig,1\n"), ',', false, ImportInto::kAppend,
                         TextEncoding::kWindows1252).ok);
    // A clean import through the window shows no alert.
    QCOMPARE(alerts.asked.size(), std::size_t(0));
    QVERIFY(w->RunImport(lossy, ',', true, ImportInto::kAppend, TextEncoding::kWindows1252).ok);
    QCOMPARE(alerts.asked.size(), std::size_t(1));
    QCOMPARE(alerts.asked[0].title, QStringLiteral("Not every value was imported as written"));
    QVERIFY2(alerts.asked[0].text.startsWith(QStringLiteral("3 records were imported, but the text held values that "
                                                            "could not be kept as written:\n\u2022 field 'Count'")),
             qPrintable(alerts.asked[0].text));
    // There are five entries and the text ends with "2 more", so the text names only the first
    // three. The full list is in the details.
    QVERIFY(alerts.asked[0].text.endsWith(QStringLiteral("\u2026 and 2 more (Show Details).")));
    QCOMPARE(alerts.asked[0].details, r.notKept.join(QLatin1Char('\n')));

    // A new database from text: told before the file is saved.
    alerts.asked.clear();
    // The panel shares the fixture's alerts, so the save path comes from alerts.paths and the
    // report is the only question asked.
    ImportNewDatabasePanel panel(app, alerts, f.settings);
    panel.FileField()->setText(Write(QStringLiteral("wide.csv"), "Title,Year\nDune,1965\nEmma,1815,extra\n"));
    panel.FieldNamesBox()->setChecked(true);
    const QString saved = dir_.filePath(QStringLiteral("Wide.pdb"));
    alerts.paths = {saved};
    QVERIFY(panel.Import(false));
    QCOMPARE(alerts.asked.size(), std::size_t(1));
    QCOMPARE(alerts.asked[0].title, QStringLiteral("Not every value was imported as written"));
    // The header gives two fields, and the Emma line carries a third value. The field count
    // appears in brackets.
    QVERIFY2(alerts.asked[0].text.contains(QStringLiteral("1 line holds more values than there are fields (2)")),
             qPrintable(alerts.asked[0].text));
    QVERIFY(QFileInfo::exists(saved));
  }

  void ExportWritesTheAnswers() {
    auto engine = Parts();
    const QString path = dir_.filePath(QStringLiteral("out.csv"));
    // With names and without quotes, the header line is written bare. Price is written with two
    // decimals.
    TransferResult r = ExportDocument(*engine, path, ',', true, false);
    QVERIFY(r.ok);
    QCOMPARE(r.records, 3);
    const QByteArray text = ReadBytes(path);
    QVERIFY(text.startsWith("Name,Count,Price,Done,At,Hidden,Notes\napple,3,1.50,1,"));
    QVERIFY(text.contains("\"first\nsecond\""));  // a line break is always quoted
    // Without names and with quotes, the first line is already data, and every value is quoted.
    r = ExportDocument(*engine, path, '\t', false, true);
    QVERIFY(r.ok);
    QVERIFY(ReadBytes(path).startsWith("\"apple\"\t\"3\"\t"));
  }

  void CancelledExportLeavesTheFile() {
    auto engine = Parts();
    const QString path = Write(QStringLiteral("keep.csv"), "old\n");
    const TransferResult r = ExportDocument(*engine, path, ',', true, true, TextEncoding::kWindows1252,
                                            [](std::uint64_t, std::uint64_t) { return false; });
    QVERIFY(r.cancelled);
    QCOMPARE(ReadBytes(path), QByteArray("old\n"));
    // The check includes hidden files: no file with ".corvane-" in its name is left in the
    // directory after the cancel.
    QCOMPARE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".corvane-")),
             QStringList());
  }

  // The export writes through a link into the file it names, and leaves a
  // read-only file and a device as they are.
  void ExportFollowsALinkAndLeavesWhatItMayNotReplace() {
    auto engine = Parts();
    QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("real")));
    const QString real = Write(QStringLiteral("real/out.csv"), "old\n");
    const QString link = dir_.filePath(QStringLiteral("link.csv"));
    // The link target is relative, so it resolves against the link's own directory.
    QVERIFY(QFile::link(QStringLiteral("real/out.csv"), link));
    TransferResult r = ExportDocument(*engine, link, ',', true, false);
    QVERIFY2(r.ok, qPrintable(r.why));
    // The link itself is kept, and the bytes land in the file it points to.
    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(ReadBytes(real).startsWith("Name,"));

    const QString locked = Write(QStringLiteral("locked.csv"), "kept\n");
    // Only read permissions are left, so the export must refuse this file and leave "kept\n" in
    // place.
    QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    r = ExportDocument(*engine, locked, ',', true, false);
    QVERIFY(!r.ok);
    QVERIFY2(r.why.contains(QStringLiteral("read-only")), qPrintable(r.why));
    QCOMPARE(ReadBytes(locked), QByteArray("kept\n"));
    // /dev/null exists but is not a regular file, and the export refuses to write to it.
    r = ExportDocument(*engine, QStringLiteral("/dev/null"), ',', true, false);
    QVERIFY(!r.ok);
    QVERIFY(QFileInfo(QStringLiteral("/dev/null")).exists() && !QFileInfo(QStringLiteral("/dev/null")).isFile());
  }

  void ExportAndImportThroughTheWindow() {
    AppFixture f;
    Corvane3Application& app = f.app;
    ScriptedAlerts& alerts = f.alerts;
    const QString db = dir_.filePath(QStringLiteral("Window.pdb"));
    QVERIFY(WriteTestDatabase(PartsDatabase(), db));
    Corvane3DatabaseWindow* w = app.OpenPath(db, std::nullopt);
    QVERIFY(w);
    const QString out = dir_.filePath(QStringLiteral("window.txt"));
    alerts.answers = {1, 0, 0};  // no names, quotes, Windows-1252
    alerts.paths = {out};
    w->ExportWithDelimiter('\t');
    QCOMPARE(alerts.asked[0].title, QStringLiteral("Include field names on the first line?"));
    QCOMPARE(alerts.asked[1].title, QStringLiteral("Surround data with quotes?"));
    QCOMPARE(alerts.asked[1].text,
             QStringLiteral("Do you want the exported data to be surrounded by quotes, like this?\n\n\"data1\"\t\"data2\"\t\"data3\""));
    // For a tab-separated export, the proposed name is the database's base name with .txt.
    QVERIFY(alerts.proposedPaths.first().endsWith(QStringLiteral("Window.txt")));
    QVERIFY(ReadBytes(out).startsWith("\"apple\"\t"));
    // An export reads the document only and does not mark it as edited.
    QVERIFY(!w->Document().IsEdited());

    alerts.asked.clear();
    // Answer 2 is the third button, Cancel, which ends the import after its first question.
    alerts.answers = {2};  // Cancel at the first question
    w->ImportWithDelimiter(',');
    QCOMPARE(alerts.asked.size(), std::size_t(1));
    QCOMPARE(alerts.asked[0].buttons, (QStringList{"Append", "Replace", "Cancel"}));

    // RunImport skips the questions and the preview. The three records plus fig make four rows.
    const TransferResult r = w->RunImport(Write(QStringLiteral("more.csv"), "fig,1\n"), ',', false, ImportInto::kAppend,
                                          TextEncoding::kWindows1252);
    QVERIFY(r.ok);
    QCOMPARE(w->Model().rowCount(), 4);
    QVERIFY(w->Document().IsEdited());
  }

  void PrintsTheTableOnPages() {
    AppFixture f;
    Corvane3Application& app = f.app;
    TestDatabase desc = PartsDatabase();
    // The 150 added rows plus the three of Parts give 153.
    for (int i = 0; i < 150; ++i) desc.rows.push_back({"row " + std::to_string(i), std::to_string(i)});
    const QString db = dir_.filePath(QStringLiteral("Print.pdb"));
    QVERIFY(WriteTestDatabase(desc, db));
    Corvane3DatabaseWindow* w = app.OpenPath(db, std::nullopt);
    QVERIFY(w);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir_.filePath(QStringLiteral("table.pdf"));
    printer.setOutputFileName(pdf);
    w->PaintTable(&printer);
    const QByteArray bytes = ReadBytes(pdf);
    QVERIFY(bytes.startsWith("%PDF"));
    // 153 rows do not fit on one page.
    const qsizetype pages = bytes.count("/Type /Page") - bytes.count("/Type /Pages");
    QVERIFY2(pages >= 2, qPrintable(QStringLiteral("%1 pages").arg(pages)));
  }

  void FileChangedOnDiskIsReadAgain() {
    AppFixture f;
    Corvane3Application& app = f.app;
    ScriptedAlerts& alerts = f.alerts;
    const QString db = dir_.filePath(QStringLiteral("Synced.pdb"));
    QVERIFY(WriteTestDatabase(PartsDatabase(), db));
    Corvane3DatabaseWindow* w = app.OpenPath(db, std::nullopt);
    QVERIFY(w);
    // Another program writes a new copy (as a synchronisation does).
    TestDatabase changed = PartsDatabase();
    changed.rows.push_back({"damson", "4"});
    QVERIFY(WriteTestDatabase(changed, dir_.filePath(QStringLiteral("next.pdb"))));
    // rename replaces the database path in one step, so the watcher never sees it missing or half
    // written.
    QVERIFY(::rename(QFile::encodeName(dir_.filePath(QStringLiteral("next.pdb"))).constData(),
                     QFile::encodeName(db).constData()) == 0);
    // The watcher works in the background, so the test waits up to five seconds for the reload:
    // the three records plus damson.
    QTRY_COMPARE_WITH_TIMEOUT(w->Model().rowCount(), 4, 5000);
    QVERIFY(alerts.asked.empty());

    // With unsaved changes the user is asked; keeping them keeps the window.
    w->Document().SetEdited(true);
    changed.rows.push_back({"elder", "5"});
    QVERIFY(WriteTestDatabase(changed, dir_.filePath(QStringLiteral("next.pdb"))));
    // Answer 0 is "Keep My Changes", so the window keeps four rows although the disk now holds
    // five.
    alerts.answers = {0};
    QVERIFY(::rename(QFile::encodeName(dir_.filePath(QStringLiteral("next.pdb"))).constData(),
                     QFile::encodeName(db).constData()) == 0);
    QTRY_COMPARE_WITH_TIMEOUT(int(alerts.asked.size()), 1, 5000);
    QCOMPARE(alerts.asked[0].buttons, (QStringList{"Keep My Changes", "Reload from Disk"}));
    QCOMPARE(w->Model().rowCount(), 4);
    QVERIFY(w->Document().IsEdited());

    // Our own save is not taken for a change made elsewhere: the file is
    // looked at as the watcher has it looked at, and nothing is asked.
    QSignalSpy reported(&w->Document(), &Corvane3DatabaseDocument::fileChangedOnDisk);
    QVERIFY(w->SaveDocument());
    // The disk is checked at once instead of waiting for the watcher. Neither a signal nor a new
    // question may follow the save.
    w->Document().CheckDiskNow();
    QCOMPARE(reported.count(), 0);
    QCOMPARE(int(alerts.asked.size()), 1);
  }
};

// QTEST_MAIN builds the application and runs each private slot in order. The .moc include is
// needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TransferTest)
#include "TransferTest.moc"
