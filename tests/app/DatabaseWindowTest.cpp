// The database window's decisions: permissions, the record limit, views,
// sorting, finding, quick search, deleting, and the close and quit checks.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

#include "AppFixture.h"
#include "AppTestSupport.h"
#include "app/databasewindow/DatabaseTableModel.h"
#include "app/databasewindow/FindPanel.h"
#include "app/databasewindow/SortPanel.h"
#include "app/application/Corvane3Application.h"
#include "app/document/Corvane3DatabaseDocument.h"
#include "app/databasewindow/Corvane3DatabaseWindow.h"
#include "app/preferences/Preferences.h"
#include "platform/MemorySettingsStore.h"
#include "engine/Database.h"
#include "engine/Document.h"

using namespace corvane;
using namespace corvane::app;
using namespace corvane::app::test;

namespace {

// Two bits per operation: open, add, edit, delete.
int Permissions(int open, int add, int edit, int del) { return open | (add << 2) | (edit << 4) | (del << 6); }

using Fixture = AppFixture;

// Reads the first selected row from the table view's selection model, or -1 when nothing is
// selected, so tests check what the view shows.
int SelectedRow(Corvane3DatabaseWindow* w) {
  const auto rows = w->Table()->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

}  // namespace

// Each test opens a database through the fixture, drives the window as a user would, then checks
// the window, the engine's records and the alerts the fixture recorded or answered from its
// script.
class DatabaseWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The title comes from the database name, and the count label reads "3 records" for the three
  // rows of the parts database.
  void TitleAndStatusShowTheDatabase() {
    Fixture f;
    auto* w = f.Open(PartsDatabase());
    QVERIFY(w);
    QCOMPARE(w->TitleText(), QStringLiteral("Parts"));
    QCOMPARE(w->RecordCountLabel()->text(), QStringLiteral("3 records"));
    QCOMPARE(f.app.NumberOfOpenDocuments(), 1);
    // Opening the same file again brings its window forward.
    QCOMPARE(f.app.OpenPath(f.dir.filePath(QStringLiteral("Parts.pdb")), std::nullopt), w);
    QCOMPARE(f.app.NumberOfOpenDocuments(), 1);
  }

  // Per the rows, value 0 allows adding, 1 asks the password, 2 denies and 3 is view only. For
  // adding, view only gives the same text as a denial, and a granted add raises the count from 3
  // to 4.
  void AddingFollowsThePermission_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("alert");
    QTest::addColumn<int>("records");
    QTest::newRow("allowed") << 0 << "" << "" << 4;
    QTest::newRow("password given") << 1 << "sesame" << "" << 4;
    QTest::newRow("wrong password") << 1 << "open" << "" << 3;
    QTest::newRow("denied") << 2 << "" << "This Database does not permit records being added." << 3;
    QTest::newRow("view only") << 3 << "" << "This Database does not permit records being added." << 3;
  }
  void AddingFollowsThePermission() {
    QFETCH(int, value);
    QFETCH(QString, password);
    QFETCH(QString, alert);
    QFETCH(int, records);
    Fixture f;
    TestDatabase desc = PartsDatabase();
    desc.permissions = Permissions(0, value, 0, 0);
    desc.password = "sesame";
    auto* w = f.Open(desc);
    QVERIFY(w);
    // A password answer is scripted only for the password rows, and exactly one password window is
    // expected when the value is 1.
    if (!password.isEmpty()) f.alerts.passwords.push_back(password);
    w->AddNewRecord();
    QCOMPARE(w->Document().Engine().RecordCount(), records);
    QCOMPARE(f.alerts.passwordWindows, value == 1 ? 1 : 0);
    if (alert.isEmpty()) {
      QVERIFY(f.alerts.asked.empty());
    } else {
      QCOMPARE(f.alerts.Titles(), QStringList{QStringLiteral("Access Denied")});
      QCOMPARE(f.alerts.asked.front().text, alert);
    }
    // The document counts as edited exactly when a record was added.
    QCOMPARE(w->Document().IsEdited(), records == 4);
  }

  // Unlike adding, editing gives view only its own title and text.
  void EditingFollowsThePermission_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("denied") << 2 << "Access Denied" << "This Database does not permit records being edited.";
    QTest::newRow("view only") << 3 << "Access Temporarily Denied" << "View Only Support still in Development..";
  }
  void EditingFollowsThePermission() {
    QFETCH(int, value);
    QFETCH(QString, title);
    QFETCH(QString, text);
    Fixture f;
    TestDatabase desc = PartsDatabase();
    desc.permissions = Permissions(0, 0, value, 0);
    auto* w = f.Open(desc);
    // Editing starts locked and a refused edit leaves it locked.
    QVERIFY(!w->Model().EditingAllowed());
    w->Table()->setCurrentIndex(w->Model().index(0, 0));
    w->EditCurrentCell();
    QCOMPARE(f.alerts.asked.size(), std::size_t(1));
    QCOMPARE(f.alerts.asked[0].title, title);
    QCOMPARE(f.alerts.asked[0].text, text);
    QVERIFY(!w->Model().EditingAllowed());
  }

  // Two answers are queued, yet after the first edit unlocks editing the second edit opens no
  // further password window, so only one is counted.
  void EditPasswordIsAskedOnce() {
    Fixture f;
    TestDatabase desc = PartsDatabase();
    desc.permissions = Permissions(0, 0, 1, 0);
    desc.password = "sesame";
    auto* w = f.Open(desc);
    QVERIFY(!w->Model().EditingAllowed());
    f.alerts.passwords = {QStringLiteral("Sesame"), QStringLiteral("sesame")};
    w->Table()->setCurrentIndex(w->Model().index(0, 0));
    w->EditCurrentCell();
    QVERIFY(w->Model().EditingAllowed());
    w->EditCurrentCell();
    QCOMPARE(f.alerts.passwordWindows, 1);
  }

  // One integer field and one row, then record 0's raw bytes are copied straight into the database
  // until it holds kMaximumRecords. The filter table is rebuilt and the rows reloaded before
  // AddNewRecord, which must leave the count unchanged and raise one "Error" alert.
  void NoRecordIsAddedAtTheLimit() {
    Fixture f;
    TestDatabase desc;
    desc.fields = {{"N", kFieldInteger, 0, 40}};
    desc.rows = {{"1"}};
    auto* w = f.Open(desc);
    // Filled in memory: the limit is what the database object holds.
    Database& db = w->Document().Engine().EngineDocument().database();
    const ByteView first = db.GetRawRecord(0);
    const std::vector<std::uint8_t> bytes(first.begin(), first.end());
    while (db.GetNumRecords() < kMaximumRecords) QVERIFY(db.AddRawRecord(bytes, true, nullptr) != 99999);
    db.CreateFilterTable();
    w->ReloadRows();
    w->AddNewRecord();
    QCOMPARE(db.GetNumRecords(), kMaximumRecords);
    QCOMPARE(f.alerts.Titles(), QStringList{QStringLiteral("Error")});
    QCOMPARE(f.alerts.asked.back().text, QStringLiteral("Sorry, You have reached the maximum allowed records for a database!"));
  }

  void DeletingTheOnlyRecordLeavesNothingSelected() {
    Fixture f;
    // Turns off the delete question so the test exercises the deletion itself.
    f.settings.SetString(keys::kAskBeforeDeletingRecord, "NO");  // deleting, not the question
    TestDatabase desc = PartsDatabase();
    // Keeps only the first row of the parts database.
    desc.rows.resize(1);
    auto* w = f.Open(desc);
    w->Table()->selectRow(0);
    w->DeleteSelectedRecord();
    QCOMPARE(w->Model().rowCount(), 0);
    QCOMPARE(SelectedRow(w), -1);
    QVERIFY(w->Document().IsEdited());
    // After the delete the table is empty, nothing is selected, and the store lists one deleted
    // record.
    QCOMPARE(w->Document().Engine().EngineDocument().database().Store().Deleted().Count(), 1);
  }

  // Quick search "cher" leaves only cherry. Deleting row 0 there and clearing the box leaves apple
  // and Banana, so the record shown was deleted, not the first record of the whole table.
  void DeletingUnderQuickSearchDeletesTheRecordShown() {
    Fixture f;
    f.settings.SetString(keys::kAskBeforeDeletingRecord, "NO");  // deleting, not the question
    auto* w = f.Open(PartsDatabase());
    w->QuickSearchBox()->setText(QStringLiteral("cher"));
    QCOMPARE(w->Model().rowCount(), 1);
    w->Table()->selectRow(0);
    w->DeleteSelectedRecord();
    w->QuickSearchBox()->clear();
    QCOMPARE(w->Model().rowCount(), 2);
    QStringList names;
    for (int r = 0; r < 2; ++r) names << w->Model().index(r, 0).data().toString();
    QCOMPARE(names, (QStringList{"apple", "Banana"}));
  }

  // Deleting the last row (2) selects the new last row (1). Deleting row 0 keeps row 0 selected,
  // which now shows Banana.
  void DeletingAfterTheLastRowSelectsTheNewLast() {
    Fixture f;
    f.settings.SetString(keys::kAskBeforeDeletingRecord, "NO");  // deleting, not the question
    auto* w = f.Open(PartsDatabase());
    w->Table()->selectRow(2);
    w->DeleteSelectedRecord();
    QCOMPARE(SelectedRow(w), 1);
    w->Table()->selectRow(0);
    w->DeleteSelectedRecord();
    QCOMPARE(SelectedRow(w), 0);
    QCOMPARE(w->Model().index(0, 0).data().toString(), QStringLiteral("Banana"));
  }

  // With delete denied, the rows stay at 3 and the last alert carries the refusal text.
  void DeletingNeedsTheDeletePermission() {
    Fixture f;
    TestDatabase desc = PartsDatabase();
    desc.permissions = Permissions(0, 0, 0, 2);
    auto* w = f.Open(desc);
    w->Table()->selectRow(0);
    w->DeleteSelectedRecord();
    QCOMPARE(w->Model().rowCount(), 3);
    QCOMPARE(f.alerts.asked.back().text, QStringLiteral("This Database does not permit records being deleted."));
  }

  // Quick search field 255 is the no-field case. Typing is refused with an alert, the box is
  // emptied and all three rows stay shown.
  void QuickSearchWithoutAFieldIsRefused() {
    Fixture f;
    TestDatabase desc = PartsDatabase();
    desc.quickSearchField = 255;
    auto* w = f.Open(desc);
    w->QuickSearchBox()->setText(QStringLiteral("a"));
    QCOMPARE(f.alerts.Titles(), QStringList{QStringLiteral("No Quick Search Field")});
    QVERIFY(w->QuickSearchBox()->text().isEmpty());
    QCOMPARE(w->Model().rowCount(), 3);
  }

  // The line edit's limit is raised so all 40 characters reach the find. The all-fields search is
  // stored as field 255 with the text cut to 34 characters, and finding nothing raises the
  // no-matches alert.
  void FindStoresTheSearchSettings() {
    Fixture f;
    auto* w = f.Open(PartsDatabase());
    FindPanel* find = w->Finder();
    find->FindTextField()->setMaxLength(100);
    find->FindTextField()->setText(QString(40, QLatin1Char('x')));
    find->AllFieldsBox()->setChecked(true);
    w->FindRecord(0);
    const MasterRecord& m = w->Document().Engine().EngineDocument().database().GetMasterRecord();
    QCOMPARE(int(m.SearchFieldNum), 255);
    QCOMPARE(FixedText(m.SearchForStr).size(), std::size_t(34));
    QCOMPARE(f.alerts.asked.back().title, QStringLiteral("No Matches Found"));
    QCOMPARE(f.alerts.asked.back().text, QStringLiteral("No Matches Found.  Please adjust your search terms as required."));

    find->AllFieldsBox()->setChecked(false);
    // Searching field 6 for "note" finds row 2 and stores 6 as the search field.
    find->FieldPopup()->setCurrentIndex(find->FieldPopup()->findData(6));
    find->FindTextField()->setText(QStringLiteral("note"));
    QCOMPARE(w->FindRecord(0), 2);
    QCOMPARE(int(w->Document().Engine().EngineDocument().database().GetMasterRecord().SearchFieldNum), 6);
  }

  // "a" matches apple and Banana. A further find after the last match keeps row 1 selected and
  // reports no matches.
  void FindAgainMovesPastEveryMatch() {
    Fixture f;
    auto* w = f.Open(PartsDatabase());
    FindPanel* find = w->Finder();
    find->FindTextField()->setText(QStringLiteral("a"));  // apple, Banana; cherry has none
    w->PerformFind();
    QCOMPARE(SelectedRow(w), 0);
    w->FindAgain();
    QCOMPARE(SelectedRow(w), 1);
    w->FindAgain();
    QCOMPARE(f.alerts.asked.back().title, QStringLiteral("No Matches Found"));
    QCOMPARE(SelectedRow(w), 1);
  }

  // Selecting view 1 leaves view 0 active, while view 2 becomes active, sorts Banana first and
  // moves the popup. An index past the last view falls back to view 0.
  void ViewsActivateByTheirAction() {
    Fixture f;
    TestDatabase desc = PartsDatabase();
    desc.views = {{"By name", 0, 0}, {"Runs an action", 1, 1}, {"By count", 7, 1}};
    auto* w = f.Open(desc);
    QCOMPARE(w->ViewPopup()->count(), 3);
    w->SelectView(1);
    QCOMPARE(w->Document().Engine().ActiveView(), 0);
    w->SelectView(2);
    QCOMPARE(w->Document().Engine().ActiveView(), 2);
    QCOMPARE(w->ViewPopup()->currentIndex(), 2);
    QCOMPARE(w->Model().index(0, 0).data().toString(), QStringLiteral("Banana"));  // -5 first
    w->SelectView(99);  // beyond the last view: view 0
    QCOMPARE(w->Document().Engine().ActiveView(), 0);
  }

  // Each of the three popups starts with "No field", padded with 0, 1 or 2 trailing spaces. The
  // image field (data 7) is listed but disabled, while field 1 is enabled.
  void SortPanelOffersSortableFieldsOnly() {
    Fixture f;
    TestDatabase desc = PartsDatabase();
    desc.fields.push_back({"Picture", kFieldImage, 0, 0});
    auto* w = f.Open(desc);
    w->ShowSortPanel();
    SortPanel* panel = w->Sorter();
    QCOMPARE(panel->FieldPopup(0)->itemText(0), QStringLiteral("No field"));
    QCOMPARE(panel->FieldPopup(1)->itemText(0), QStringLiteral("No field "));
    QCOMPARE(panel->FieldPopup(2)->itemText(0), QStringLiteral("No field  "));
    auto* model = qobject_cast<QStandardItemModel*>(panel->FieldPopup(0)->model());
    const int picture = panel->FieldPopup(0)->findData(7);
    QVERIFY(picture > 0);
    QVERIFY(!(model->item(picture)->flags() & Qt::ItemIsEnabled));
    QVERIFY(model->item(panel->FieldPopup(0)->findData(1))->flags() & Qt::ItemIsEnabled);

    // Only the first key is used. Its false flag is stored as direction 0, unused keys (-1) are
    // stored as field 255, and sorting marks the document edited.
    w->PerformSort({SortKey{1, false}, SortKey{-1, true}, SortKey{-1, true}});
    const MasterRecord& m = w->Document().Engine().EngineDocument().database().GetMasterRecord();
    QCOMPARE(int(m.Sorts[0].whichfield), 1);
    QCOMPARE(int(m.Sorts[0].direction), 0);
    QCOMPARE(int(m.Sorts[1].whichfield), 255);
    QCOMPARE(w->Model().index(0, 0).data().toString(), QStringLiteral("cherry"));  // 12 first, reverse
    QVERIFY(w->Document().IsEdited());
  }

  // Answer -1 scripts nothing. Answers 0, 1 and 2 pick save, discard and cancel. With auto save
  // set to YES, closing saves without asking.
  void CloseCheck_data() {
    QTest::addColumn<bool>("edited");
    QTest::addColumn<QString>("autoSave");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<int>("asked");
    QTest::newRow("unchanged never asks") << false << "NO" << -1 << true << false << 0;
    QTest::newRow("save") << true << "NO" << 0 << true << true << 1;
    QTest::newRow("discard") << true << "NO" << 1 << true << false << 1;
    QTest::newRow("cancel") << true << "NO" << 2 << false << false << 1;
    QTest::newRow("saved automatically") << true << "YES" << -1 << true << true << 0;
  }
  void CloseCheck() {
    QFETCH(bool, edited);
    QFETCH(QString, autoSave);
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    QFETCH(int, asked);
    Fixture f;
    f.settings.SetString(keys::kAutoSaveOnClose, autoSave.toStdString());
    f.settings.SetString(keys::kAskBeforeDeletingRecord, "NO");
    auto* w = f.Open(PartsDatabase());
    // The file's bytes before and after the check show whether it was written.
    const QByteArray before = ReadBytes(w->Document().FilePath());
    if (edited) {
      w->Table()->selectRow(0);
      w->DeleteSelectedRecord();
    }
    // The edit is a deletion of row 0, with the delete question turned off in the settings above.
    if (answer >= 0) f.alerts.answers.push_back(answer);
    QCOMPARE(w->CloseCheck(), closes);
    QCOMPARE(int(f.alerts.asked.size()), asked);
    if (asked) {
      QCOMPARE(f.alerts.asked[0].title,
               QStringLiteral("The database named \"Parts\" has unsaved changes.  Do you wish to save the database?"));
      QCOMPARE(f.alerts.asked[0].text, QStringLiteral("If you do not save before closing, all changes will be lost."));
      QCOMPARE(f.alerts.asked[0].buttons,
               (QStringList{"Save Database", "Discard Changes", "Cancel"}));
    }
    QCOMPARE(ReadBytes(w->Document().FilePath()) != before, saved);
  }

  // Three documents are open and two are marked edited. The scripted answers 0, 2 and 1 are used
  // by the three checks in turn, and only the discard answer lets quitting go on. The question
  // counts the 2 edited documents.
  void QuitCheckCountsEditedDocuments() {
    Fixture f;
    auto* a = f.Open(PartsDatabase(), QStringLiteral("A.pdb"));
    auto* b = f.Open(PartsDatabase(), QStringLiteral("B.pdb"));
    f.Open(PartsDatabase(), QStringLiteral("C.pdb"));
    QVERIFY(f.app.QuitCheck(nullptr));
    QVERIFY(f.alerts.asked.empty());
    a->Document().SetEdited(true);
    b->Document().SetEdited(true);
    f.alerts.answers = {0, 2, 1};
    QVERIFY(!f.app.QuitCheck(nullptr));  // Review Changes?
    QVERIFY(!f.app.QuitCheck(nullptr));  // Cancel
    QVERIFY(f.app.QuitCheck(nullptr));   // Discard Changes
    QCOMPARE(f.alerts.asked[0].title,
             QStringLiteral("You have 2 documents with unsaved changes. Do you want to review these changes before quitting?"));
    QCOMPARE(f.alerts.asked[0].text, QStringLiteral("If you do not review your documents, all your changes will be lost."));
    QCOMPARE(f.alerts.asked[0].buttons, (QStringList{"Review Changes?", "Discard Changes", "Cancel"}));
  }

  // The 27-character name is cut to its first 20 characters, "A name that is far t", both in the
  // title and in the saved file. The file reopens with 3 records, and the window's document is no
  // longer edited.
  void SaveAsWritesANewFileAndName() {
    Fixture f;
    auto* w = f.Open(PartsDatabase());
    const QString target = f.dir.filePath(QStringLiteral("Copy.pdb"));
    QVERIFY(w->SaveDocumentAsPath(target, QStringLiteral("A name that is far too long")));
    QCOMPARE(w->Document().FilePath(), target);
    QCOMPARE(w->TitleText(), QStringLiteral("A name that is far t"));
    DocumentDatabase copy;
    QVERIFY(copy.Open(target, nullptr));
    QCOMPARE(copy.DatabaseName(), QStringLiteral("A name that is far t"));
    QCOMPARE(copy.RecordCount(), 3);
    QVERIFY(!w->Document().IsEdited());
  }

  // Saving into a folder that does not exist fails with an alert and keeps the original file path.
  void SaveIntoAMissingFolderIsReported() {
    Fixture f;
    auto* w = f.Open(PartsDatabase());
    QVERIFY(!w->SaveDocumentAsPath(f.dir.filePath(QStringLiteral("missing/Copy.pdb")), std::nullopt));
    QCOMPARE(f.alerts.asked.back().title, QStringLiteral("Could not save the file."));
    QCOMPARE(w->Document().FilePath(), f.dir.filePath(QStringLiteral("Parts.pdb")));
  }

  // Switching views, quick searching, finding and reading every cell must leave the document
  // unedited, let the close check pass, and leave the file byte for byte as it was.
  void ViewingNeverChangesTheFile() {
    Fixture f;
    TestDatabase desc = PartsDatabase();
    desc.views = {{"By name", 0, 0}, {"By count", 0, 1}};
    auto* w = f.Open(desc);
    const QByteArray before = ReadBytes(w->Document().FilePath());
    w->SelectView(1);
    w->QuickSearchBox()->setText(QStringLiteral("b"));
    w->Finder()->FindTextField()->setText(QStringLiteral("z"));
    w->FindRecord(0);
    for (int r = 0; r < w->Model().rowCount(); ++r)
      for (int c = 0; c < w->Model().columnCount(); ++c) (void)w->Model().index(r, c).data();
    QVERIFY(!w->Document().IsEdited());
    QVERIFY(w->CloseCheck());
    QCOMPARE(ReadBytes(w->Document().FilePath()), before);
  }
};

QTEST_MAIN(DatabaseWindowTest)
#include "DatabaseWindowTest.moc"
