// The database window's parts on their own, and a window (and the new
// database panel) that answers through the alerts and settings it was
// given, never through the application's.
#include <QFileInfo>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>
#include <memory>

#include "AppFixture.h"
#include "AppTestSupport.h"
#include "app/databasewindow/CommandGuard.h"
#include "app/databasewindow/Corvane3DatabaseWindow.h"
#include "app/databasewindow/DatabaseTable.h"
#include "app/databasewindow/DatabaseTableModel.h"
#include "app/databasewindow/FindPanel.h"
#include "app/databasewindow/ImportNewDatabasePanel.h"
#include "app/document/Corvane3DatabaseDocument.h"
#include "app/preferences/Preferences.h"
#include "platform/MemorySettingsStore.h"

using namespace corvane;
using namespace corvane::app;
using namespace corvane::app::test;

namespace {

// Two bits per operation: open, add, edit, delete.
int Permissions(int open, int add, int edit, int del) { return open | (add << 2) | (edit << 4) | (del << 6); }

// A document read from `path` with `settings`, as the application opens
// one; null when it cannot be read.
std::unique_ptr<Corvane3DatabaseDocument> ReadDocument(SettingsStore& settings, const QString& path) {
  auto document = std::make_unique<Corvane3DatabaseDocument>(settings);
  QString why;
  const auto outcome = document->OpenFile(path, DocumentDatabase::OpenQuestions{}, &why);
  return outcome == DocumentDatabase::OpenOutcome::kOpened ? std::move(document) : nullptr;
}

// A window made by hand with its own alerts and settings, next to an
// application that has others.
struct OwnWindow {
  AppFixture f;
  MemorySettingsStore settings;
  ScriptedAlerts alerts;
  std::unique_ptr<Corvane3DatabaseWindow> window;

  explicit OwnWindow(const TestDatabase& desc) {
    const QString path = f.File("Parts.pdb");
    if (!WriteTestDatabase(desc, path)) return;
    auto document = ReadDocument(settings, path);
    if (document) window = std::make_unique<Corvane3DatabaseWindow>(f.app, alerts, settings, std::move(document));
  }
};

}  // namespace

class DatabaseWindowPartsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Each operation's permission, asked of the guard itself: what it says
  // and whether the command may go on.
  void GuardAsksThePermission_data() {
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("granted");
    QTest::addColumn<QString>("alert");
    QTest::addColumn<int>("passwordWindows");
    const int add = static_cast<int>(RecordOperation::kAdd);
    const int edit = static_cast<int>(RecordOperation::kEdit);
    const int del = static_cast<int>(RecordOperation::kDelete);
    QTest::newRow("delete allowed") << del << 0 << "" << true << "" << 0;
    QTest::newRow("delete, right password") << del << 1 << "sesame" << true << "" << 1;
    QTest::newRow("delete, wrong password") << del << 1 << "open" << false << "" << 1;
    QTest::newRow("delete denied") << del << 2 << "" << false
                                   << "This Database does not permit records being deleted." << 0;
    QTest::newRow("delete, view only") << del << 3 << "" << false
                                       << "This Database does not permit records being deleted." << 0;
    QTest::newRow("add denied") << add << 2 << "" << false << "This Database does not permit records being added."
                                << 0;
    QTest::newRow("edit denied") << edit << 2 << "" << false
                                 << "This Database does not permit records being edited." << 0;
    QTest::newRow("edit, view only") << edit << 3 << "" << false << "View Only Support still in Development.." << 0;
  }
  void GuardAsksThePermission() {
    QFETCH(int, operation);
    QFETCH(int, value);
    QFETCH(QString, password);
    QFETCH(bool, granted);
    QFETCH(QString, alert);
    QFETCH(int, passwordWindows);
    const auto op = static_cast<RecordOperation>(operation);
    AppFixture f;
    TestDatabase desc = PartsDatabase();
    desc.permissions = Permissions(0, op == RecordOperation::kAdd ? value : 0, op == RecordOperation::kEdit ? value : 0,
                                   op == RecordOperation::kDelete ? value : 0);
    desc.password = "sesame";
    QVERIFY(WriteTestDatabase(desc, f.File("Guarded.pdb")));
    auto document = ReadDocument(f.settings, f.File("Guarded.pdb"));
    QVERIFY(document);
    ScriptedAlerts alerts;
    if (!password.isEmpty()) alerts.passwords.push_back(password);
    CommandGuard guard(document->Engine(), alerts, nullptr);
    QCOMPARE(guard.Granted(op), granted);
    QCOMPARE(alerts.passwordWindows, passwordWindows);
    if (alert.isEmpty()) {
      QVERIFY(alerts.asked.empty());
    } else {
      QCOMPARE(int(alerts.asked.size()), 1);
      QCOMPARE(alerts.asked[0].text, alert);
    }
  }

  void GuardTellsOnlyARealRefusal() {
    AppFixture f;
    QVERIFY(WriteTestDatabase(PartsDatabase(), f.File("Parts.pdb")));
    auto document = ReadDocument(f.settings, f.File("Parts.pdb"));
    QVERIFY(document);
    ScriptedAlerts alerts;
    CommandGuard guard(document->Engine(), alerts, nullptr);
    QVERIFY(!guard.Refused(QStringLiteral("Title"), QString()));
    QVERIFY(alerts.asked.empty());
    QVERIFY(guard.Refused(QStringLiteral("Title"), QStringLiteral("Because.")));
    QCOMPARE(int(alerts.asked.size()), 1);
    QVERIFY(alerts.asked[0].warning);
    QCOMPARE(alerts.asked[0].text, QStringLiteral("Because."));
    // A sound file may be copied.
    QVERIFY(guard.CopyRefusal().isEmpty());
  }

  // The table's selection: a row out of range selects nothing, and the
  // selected record is the record the row shows (not the row number).
  void TableSelectsRowsAndTheirRecords() {
    AppFixture f;
    QVERIFY(WriteTestDatabase(PartsDatabase(), f.File("Parts.pdb")));
    auto document = ReadDocument(f.settings, f.File("Parts.pdb"));
    QVERIFY(document);
    ScriptedAlerts alerts;
    CommandGuard guard(document->Engine(), alerts, nullptr);
    QWidget host;
    DatabaseTable table(document->Engine(), guard, &host, nullptr);
    QCOMPARE(table.View()->parentWidget(), &host);
    QCOMPARE(table.View()->model(), &table.Model());
    QCOMPARE(table.Model().rowCount(), 3);
    QCOMPARE(table.SelectedRow(), -1);
    QCOMPARE(table.SelectedRecord(), -1);
    for (int row : {2, 0, 1}) {
      table.SelectRow(row);
      QCOMPARE(table.SelectedRow(), row);
      QCOMPARE(table.SelectedRecord(), document->Engine().RecordForRow(row));
    }
    for (int outside : {3, -1, 99}) {
      table.SelectRow(1);
      table.SelectRow(outside);
      QCOMPARE(table.SelectedRow(), -1);
    }
    table.ApplyColumnWidths();
    const QList<int> widths = table.ColumnWidths();
    QCOMPARE(widths.size(), table.Model().columnCount());
    for (int c = 0; c < widths.size(); ++c) QCOMPARE(widths[c], table.Model().ColumnWidth(c));
  }

  // Cells take edits only once the edit password was given.
  void TableUnlocksEditingOnlyWhenAsked() {
    AppFixture f;
    TestDatabase desc = PartsDatabase();
    desc.permissions = Permissions(0, 0, 1, 0);
    desc.password = "sesame";
    QVERIFY(WriteTestDatabase(desc, f.File("Parts.pdb")));
    auto document = ReadDocument(f.settings, f.File("Parts.pdb"));
    QVERIFY(document);
    ScriptedAlerts alerts;
    CommandGuard guard(document->Engine(), alerts, nullptr);
    QWidget host;
    DatabaseTable table(document->Engine(), guard, &host, nullptr);
    table.UpdateEditing();
    QVERIFY(!table.Model().EditingAllowed());
    table.UnlockEditing();
    QVERIFY(table.Model().EditingAllowed());
    table.UpdateEditing();  // a reload keeps the unlocked state
    QVERIFY(table.Model().EditingAllowed());
  }

  // The window answers through its own alerts: the application's stay
  // silent.
  void WindowTellsThroughItsOwnAlerts() {
    TestDatabase desc = PartsDatabase();
    desc.quickSearchField = 255;
    OwnWindow o(desc);
    QVERIFY(o.window);
    o.window->Finder()->FindTextField()->setText(QStringLiteral("nowhere to be found"));
    QCOMPARE(o.window->FindRecord(0), -1);
    QCOMPARE(o.alerts.Titles(), QStringList{QStringLiteral("No Matches Found")});
    o.window->QuickSearchBox()->setText(QStringLiteral("a"));  // no quick search field
    QCOMPARE(o.alerts.Titles(),
             (QStringList{QStringLiteral("No Matches Found"), QStringLiteral("No Quick Search Field")}));
    QVERIFY(o.f.alerts.asked.empty());
  }

  // The window's preferences are the settings it was given: saving on
  // close, and the folder export proposes and then remembers.
  void WindowReadsAndWritesItsOwnSettings() {
    OwnWindow o(PartsDatabase());
    QVERIFY(o.window);
    o.settings.SetString(keys::kAutoSaveOnClose, "YES");
    o.settings.SetString(keys::kAskBeforeDeletingRecord, "NO");
    o.f.settings.SetString(keys::kAutoSaveOnClose, "NO");
    const QString exports = o.f.dir.filePath(QStringLiteral("Exports"));
    QVERIFY(QDir().mkpath(exports));
    SetFolderPreference(o.settings, keys::kLastImportExportFolder, exports);

    o.window->Table()->selectRow(0);
    o.window->DeleteSelectedRecord();
    QVERIFY(o.window->Document().IsEdited());
    QVERIFY(o.window->CloseCheck());  // saved, not asked
    QVERIFY(!o.window->Document().IsEdited());
    QVERIFY(o.alerts.asked.empty());

    const QString target = QDir(exports).filePath(QStringLiteral("Parts.csv"));
    o.alerts.answers = {0, 1, 0};  // field names, no quotes, Windows-1252
    o.alerts.paths = {target};
    o.window->ExportWithDelimiter(',');
    QCOMPARE(o.alerts.proposedPaths.size(), 1);
    QCOMPARE(QFileInfo(o.alerts.proposedPaths[0]).absolutePath(), QFileInfo(exports).absoluteFilePath());
    QVERIFY(QFileInfo::exists(target));
    QCOMPARE(FolderPreference(o.settings, keys::kLastImportExportFolder), QFileInfo(target).absolutePath());
    QVERIFY(o.f.alerts.asked.empty());
    QVERIFY(o.f.alerts.proposedPaths.isEmpty());
  }

  // The new database panel asks its own alerts for the file and keeps the
  // folder in its own settings.
  void NewDatabasePanelUsesItsOwnAlertsAndSettings() {
    AppFixture f;
    MemorySettingsStore settings;
    ScriptedAlerts alerts;
    const QString text = f.File("Birds.csv");
    {
      QFile out(text);
      QVERIFY(out.open(QIODevice::WriteOnly));
      out.write("Name,Seen\nWren,3\n");
    }
    ImportNewDatabasePanel panel(f.app, alerts, settings);
    alerts.paths = {text};
    panel.Browse();
    QCOMPARE(panel.FileField()->text(), text);
    QCOMPARE(panel.NameField()->text(), QStringLiteral("Birds"));
    QCOMPARE(FolderPreference(settings, keys::kLastImportExportFolder), QFileInfo(text).absolutePath());
    QVERIFY(FolderPreference(f.settings, keys::kLastImportExportFolder) != QFileInfo(text).absolutePath());

    panel.FileField()->setText(f.File("missing.csv"));
    QVERIFY(!panel.Import(false));
    QCOMPARE(alerts.Titles(), QStringList{QStringLiteral("Choose a text file.")});
    QVERIFY(f.alerts.asked.empty());
  }
};

QTEST_MAIN(DatabaseWindowPartsTest)
#include "DatabaseWindowPartsTest.moc"
