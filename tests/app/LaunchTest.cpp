// The launch window, its devices and database list, opening files through
// the open permission and the password window, and the preferences.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

#include "AppFixture.h"
#include "AppTestSupport.h"
#include "app/application/DatabaseListModel.h"
#include "app/common/PasswordDialog.h"
#include "app/preferences/PreferencesWindow.h"
#include "app/application/Corvane3Application.h"
#include "app/document/Corvane3DatabaseDocument.h"
#include "app/databasewindow/Corvane3DatabaseWindow.h"
#include "app/application/Corvane3LaunchWindow.h"
#include "app/preferences/Preferences.h"
#include "platform/MemorySettingsStore.h"

using namespace corvane;
using namespace corvane::app;
using namespace corvane::app::test;

namespace {

// Returns every item's text in popup order; an empty popup gives an empty list.
QStringList PopupTexts(QComboBox* popup) {
  QStringList t;
  for (int i = 0; i < popup->count(); ++i) t << popup->itemText(i);
  return t;
}

}  // namespace

class LaunchTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void StartMakesTheFoldersAndRegistersDefaults() {
    // kLater leaves the app unstarted so that each test can seed settings or files before Start
    // runs.
    AppFixture f(AppFixture::Start::kLater);
    f.app.Start(false);
    QVERIFY(QFileInfo(f.folders.ImagesFolder()).isDir());
    // With no stored value, Start writes the defaults: the date format "%m/%d/%Y" and
    // RescanDatabases "NO".
    QCOMPARE(f.settings.StringOr(keys::kDateFormat, ""), std::string("%m/%d/%Y"));
    QCOMPARE(f.settings.StringOr("RescanDatabases", ""), std::string("NO"));
  }

  void DevicesComeFromTheSyncUsers() {
    AppFixture f(AppFixture::Start::kLater);
    f.settings.SetString("NumIPhoneUsers", "3");
    f.settings.SetString("NameForIPhoneUser1", "zoe");
    f.settings.SetString("NameForIPhoneUser3", "Adam");  // user 2 has no name: skipped
    f.settings.SetString("NumAndroidUsers", "2");
    f.settings.SetString("NameForAndroidUser1", "Tab");
    f.settings.SetString("NameForAndroidUser2", "../escape");  // not a folder name: not listed
    // Users are looked up by index up to each count, so an unnamed index is passed over instead of
    // ending the scan.
    const auto devices = CollectDevices(f.settings, f.folders);
    QStringList names;
    for (const auto& d : devices) names << d.description();
    // The result comes as Adam, Tab, zoe, not in the order the settings were written.
    QCOMPARE(names, (QStringList{"Adam : (iPhone/iPad/iPod touch)", "Tab : (Android)", "zoe : (iPhone/iPad/iPod touch)"}));
    // A device's backup folder is its user's folder, and the install folder is "Install" inside
    // it.
    QCOMPARE(devices[0].deviceBackupDirectory, f.folders.UserFolder(QStringLiteral("Adam")));
    QCOMPARE(devices[0].deviceInstallFolder, QDir(f.folders.UserFolder(QStringLiteral("Adam"))).filePath(QStringLiteral("Install")));

    MemorySettingsStore none;
    // With no user counts at all, no device is listed.
    QVERIFY(CollectDevices(none, f.folders).empty());
    MemorySettingsStore twice;
    twice.SetString("NumIPhoneUsers", "2");
    twice.SetString("NameForIPhoneUser1", "Same");
    twice.SetString("NameForIPhoneUser2", "Same");
    // Two users with the same name make one device.
    QCOMPARE(CollectDevices(twice, f.folders).size(), std::size_t(1));
  }

  void DatabaseListShowsDatabaseFilesOnly() {
    AppFixture f(AppFixture::Start::kLater);
    f.settings.SetString("NumIPhoneUsers", "1");
    f.settings.SetString("NameForIPhoneUser1", "Ana");
    const QDir folder(f.UserFolder(QStringLiteral("Ana")));
    QVERIFY(WriteTestDatabase(PartsDatabase(), folder.filePath(QStringLiteral("Parts.PDB"))));
    const QByteArray real = ReadBytes(folder.filePath(QStringLiteral("Parts.PDB")));
    // A 78-byte prefix of a real file is dropped while a 79-byte one is listed, so the check on
    // size sits between those two lengths.
    QVERIFY(WriteBytes(folder.filePath(QStringLiteral("notes.PDB")), real.left(78)));
    QVERIFY(WriteBytes(folder.filePath(QStringLiteral("header.pdb")), real.left(79)));
    QVERIFY(WriteBytes(folder.filePath(QStringLiteral("text.pdb")), QByteArray(200, 'x')));
    // A real database under a .txt name is not listed; .PDB and .pdb both are, so the extension is
    // matched without case.
    QVERIFY(WriteTestDatabase(PartsDatabase(), folder.filePath(QStringLiteral("Parts.txt"))));
    f.app.Start(false);
    DatabaseListModel& list = f.app.LaunchWindow()->ListModel();
    QStringList files;
    for (int r = 0; r < list.rowCount(); ++r) files << QFileInfo(list.Entry(r).path).fileName();
    QCOMPARE(files, (QStringList{"header.pdb", "Parts.PDB"}));
    const int parts = files.indexOf(QStringLiteral("Parts.PDB"));
    QCOMPARE(list.index(parts, DatabaseListModel::kDatabaseName).data().toString(), QStringLiteral("Parts"));
    // PartsDatabase holds three records.
    QCOMPARE(list.index(parts, DatabaseListModel::kNumberOfRecords).data().toString(), QStringLiteral("3"));
    QVERIFY(!list.index(parts, DatabaseListModel::kDateModified).data().toString().isEmpty());
    QCOMPARE(DatabaseListModel::ColumnIdentifier(DatabaseListModel::kPathAndFileName),
             QStringLiteral("path and file name"));
  }

  void ListFollowsTheFolder() {
    AppFixture f(AppFixture::Start::kLater);
    f.settings.SetString("NumIPhoneUsers", "1");
    f.settings.SetString("NameForIPhoneUser1", "Ana");
    const QDir folder(f.UserFolder(QStringLiteral("Ana")));
    f.app.Start(false);
    DatabaseListModel& list = f.app.LaunchWindow()->ListModel();
    QCOMPARE(list.rowCount(), 0);
    QVERIFY(WriteTestDatabase(PartsDatabase(), folder.filePath(QStringLiteral("New.pdb"))));
    // QTRY_COMPARE_WITH_TIMEOUT runs the event loop while it waits, up to 5000 ms, so the folder
    // watcher can deliver the new file.
    QTRY_COMPARE_WITH_TIMEOUT(list.rowCount(), 1, 5000);
    QVERIFY(QFile::remove(folder.filePath(QStringLiteral("New.pdb"))));
    QTRY_COMPARE_WITH_TIMEOUT(list.rowCount(), 0, 5000);
  }

  void SavingAsksForOneRescan() {
    AppFixture f(AppFixture::Start::kLater);
    f.app.Start(false);
    const QString path = f.dir.filePath(QStringLiteral("Parts.pdb"));
    QVERIFY(WriteTestDatabase(PartsDatabase(), path));
    Corvane3DatabaseWindow* w = f.app.OpenPath(path, std::nullopt);
    QVERIFY(w->SaveDocument());
    // A save raises the rescan flag to "YES" in the settings.
    QCOMPARE(f.settings.StringOr("RescanDatabases", ""), std::string("YES"));
    f.app.LaunchWindow()->CheckRescanFlags();
    // CheckRescanFlags rescans once and sets the flag back to "NO", so a second check would not
    // rescan again.
    QCOMPARE(f.settings.StringOr("RescanDatabases", ""), std::string("NO"));
  }

  void OpeningChecksTheFileAndItsPermission_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("passwords");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("opened");
    // Each row gives the file's kind, the passwords the scripted alerts hand out in turn, the
    // expected alert title (empty for none) and whether a window opens.
    QTest::newRow("not a database") << "text" << QStringList() << "Not a Corvane database file." << false;
    QTest::newRow("denied") << "denied" << QStringList() << "Access Denied" << false;
    QTest::newRow("view only") << "viewonly" << QStringList() << "Access Denied" << false;
    // "Sesame" differs from the stored "sesame" only in case, and it is refused.
    QTest::newRow("password refused") << "password" << QStringList{"Sesame"} << "" << false;
    // Both passwords go to the same password window (one window is counted below): "nope" is
    // refused and "sesame" then opens the file.
    QTest::newRow("password given") << "password" << QStringList{"nope", "sesame"} << "" << true;
    QTest::newRow("allowed") << "allowed" << QStringList() << "" << true;
  }
  void OpeningChecksTheFileAndItsPermission() {
    QFETCH(QString, kind);
    QFETCH(QStringList, passwords);
    QFETCH(QString, title);
    QFETCH(bool, opened);
    AppFixture f(AppFixture::Start::kLater);
    f.app.Start(false);
    const QString path = f.dir.filePath(QStringLiteral("file.pdb"));
    if (kind == QLatin1String("text")) {
      QVERIFY(WriteBytes(path, QByteArray(500, 'a')));
    } else {
      TestDatabase desc = PartsDatabase();
      // Maps each kind to a permission value: denied 2, view only 3, password 1, and "allowed" 0.
      desc.permissions = kind == QLatin1String("denied") ? 2 : kind == QLatin1String("viewonly") ? 3
                         : kind == QLatin1String("password") ? 1 : 0;
      // Every kind gets the same password, but only permission 1 raises the password window, as
      // the count below checks.
      desc.password = "sesame";
      QVERIFY(WriteTestDatabase(desc, path));
    }
    for (const QString& p : passwords) f.alerts.passwords.push_back(p);
    Corvane3DatabaseWindow* w = f.app.OpenPath(path, std::nullopt);
    QCOMPARE(w != nullptr, opened);
    // Only the password kind shows a password window, and exactly once.
    QCOMPARE(f.alerts.passwordWindows, kind == QLatin1String("password") ? 1 : 0);
    // An empty title means the open passes with no alert at all.
    if (title.isEmpty()) {
      QVERIFY(f.alerts.asked.empty());
    } else {
      QCOMPARE(f.alerts.Titles(), QStringList{title});
      if (kind == QLatin1String("text"))
        QCOMPARE(f.alerts.asked[0].text, QStringLiteral("The selected file is not a Corvane database file."));
      else
        QCOMPARE(f.alerts.asked[0].text, QStringLiteral("This Database does not permit being opened directly."));
    }
  }

  void OpenedFromADeviceKeepsTheDevice() {
    AppFixture f(AppFixture::Start::kLater);
    f.settings.SetString("NumIPhoneUsers", "1");
    f.settings.SetString("NameForIPhoneUser1", "Ana");
    const QDir folder(f.UserFolder(QStringLiteral("Ana")));
    QVERIFY(WriteTestDatabase(PartsDatabase(), folder.filePath(QStringLiteral("Parts.pdb"))));
    f.app.Start(false);
    Corvane3LaunchWindow* launch = f.app.LaunchWindow();
    // Row 0 is the only entry, Ana's Parts.pdb.
    launch->DatabaseList()->selectRow(0);
    launch->OpenSelected();
    QCOMPARE(f.app.NumberOfOpenDocuments(), 1);
    const auto& device = f.app.DatabaseWindows().first()->Document().OwningDevice();
    QVERIFY(device.has_value());
    // Opening from the launch list ties the document to the device that holds the file.
    QCOMPARE(device->deviceUsername, QStringLiteral("Ana"));
    // The opened path also becomes the newest recent file.
    QCOMPARE(RecentFiles(f.settings).first(), folder.filePath(QStringLiteral("Parts.pdb")));
  }

  void PreferencesStoreAndSelectTheirChoices() {
    AppFixture f(AppFixture::Start::kLater);
    f.app.Start(false);
    {
      PreferencesWindow prefs(f.app, f.app.Ui(), f.app.Settings());
      QComboBox* date = prefs.DateFormatPopup();
      date->setCurrentIndex(date->findText(QStringLiteral("DD.MM.YY")));
      // setCurrentIndex alone does not emit activated, which Qt raises only for a user's choice,
      // so the test emits it to trigger the store.
      Q_EMIT date->activated(date->currentIndex());
      prefs.DecimalSeparatorPopup()->setCurrentIndex(0);
      Q_EMIT prefs.DecimalSeparatorPopup()->activated(0);
      prefs.AutoSaveBox()->setChecked(true);
    }
    // "DD.MM.YY" is stored as "%d.%m.%y".
    QCOMPARE(f.settings.StringOr(keys::kDateFormat, ""), std::string("%d.%m.%y"));
    QCOMPARE(f.settings.StringOr(keys::kDecimalSeparator, ""), std::string(", (comma)"));
    QCOMPARE(f.settings.StringOr(keys::kAutoSaveOnClose, ""), std::string("YES"));
    // A fresh window selects its choices from what the first one stored.
    PreferencesWindow again(f.app, f.app.Ui(), f.app.Settings());
    QCOMPARE(again.DateFormatPopup()->currentText(), QStringLiteral("DD.MM.YY"));
    QCOMPARE(again.DecimalSeparatorPopup()->currentText(), QStringLiteral(", (comma)"));
    QVERIFY(again.AutoSaveBox()->isChecked());
    // FormatsFromPreferences reads the same stored separator.
    QCOMPARE(FormatsFromPreferences(f.settings).decimal, std::string(", (comma)"));
  }

  void DeviceDetailsAreKept() {
    AppFixture f(AppFixture::Start::kLater);
    f.settings.SetString("NumAndroidUsers", "1");
    f.settings.SetString("NameForAndroidUser1", "Tab");
    f.app.Start(false);
    {
      PreferencesWindow prefs(f.app, f.app.Ui(), f.app.Settings());
      QCOMPARE(PopupTexts(prefs.DevicePopup()), QStringList{"Tab : (Android)"});
      // The box is enabled once the popup has a device selected.
      QVERIFY(prefs.DisplayInListBox()->isEnabled());
      prefs.DisplayInListBox()->setChecked(false);
    }
    // The unchecked device no longer appears in the launch window's popup.
    QCOMPARE(f.app.LaunchWindow()->DevicePopup()->count(), 0);
    const auto devices = CollectDevices(f.settings, f.folders);
    QCOMPARE(devices.size(), std::size_t(1));
    // The device is still collected from the settings, with displayInUserList false, so its
    // details survive.
    QVERIFY(!devices[0].displayInUserList);
  }

  void PreferencesClaimEachMnemonicOnce() {
    AppFixture f;
    PreferencesWindow prefs(f.app, f.app.Ui(), f.app.Settings());
    const QStringList repeated = RepeatedMnemonics(&prefs);
    // The failure message lists each repeated mnemonic on its own line.
    QVERIFY2(repeated.isEmpty(), qPrintable(repeated.join(QLatin1Char('\n'))));
  }

  void QuitQuestionCountsInWordsAndReviewBringsEveryUnsavedWindow() {
    AppFixture f;
    auto* a = f.Open(PartsDatabase(), QStringLiteral("A.pdb"));
    auto* b = f.Open(PartsDatabase(), QStringLiteral("B.pdb"));
    QVERIFY(a && b);
    a->Document().SetEdited(true);
    // Answer 2 is Cancel; QuitCheck returns false and the app keeps running.
    f.alerts.answers = {2};  // Cancel
    QVERIFY(!f.app.QuitCheck(nullptr));
    // The question spells the count out, with "document" in the singular for one.
    QCOMPARE(f.alerts.asked[0].title,
             QStringLiteral("You have 1 document with unsaved changes. Do you want to review these changes before quitting?"));

    // "Review Changes?" keeps the app and brings each unsaved window back,
    // a minimised one too.
    b->Document().SetEdited(true);
    b->showMinimized();
    // Answer 0 is "Review Changes?"; QuitCheck still returns false.
    f.alerts.answers = {0};
    QVERIFY(!f.app.QuitCheck(nullptr));
    // Now two documents are edited, so the plural is used.
    QVERIFY(f.alerts.asked[1].title.startsWith(QStringLiteral("You have 2 documents with unsaved changes.")));
    QVERIFY(a->isVisible() && b->isVisible());
    // Reviewing restores the minimised window rather than only showing it.
    QVERIFY(!b->isMinimized());
  }

  void PasswordWindowChecksWhatIsTyped() {
    ScriptedAlerts alerts;
    // kChecking passes the typed text to the given checker, which accepts only "sesame".
    PasswordDialog dialog(alerts, PasswordDialog::kChecking,
                             [](const QString& p) { return p == QLatin1String("sesame"); }, QStringLiteral("Password?"));
    dialog.PasswordField()->setText(QStringLiteral("wrong"));
    dialog.accept();
    // A wrong password ends the dialog as Rejected and raises a warning with the title and text
    // below.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(alerts.Titles(), QStringList{"Password Value Incorrect"});
    QCOMPARE(alerts.asked[0].text, QStringLiteral("You must enter the correct password to continue."));
    dialog.PasswordField()->setText(QStringLiteral("sesame"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The typed password is cleared from the field once accepted.
    QVERIFY(dialog.PasswordField()->text().isEmpty());  // not kept

    // kAnyNonEmpty accepts any non-empty text and takes no checker, so nullptr is passed.
    PasswordDialog any(alerts, PasswordDialog::kAnyNonEmpty, nullptr, QStringLiteral("Password?"));
    any.accept();
    // alerts is shared with the first dialog, so back() reads the newest alert.
    QCOMPARE(alerts.asked.back().title, QStringLiteral("Password Value Required"));
    QCOMPARE(alerts.asked.back().text, QStringLiteral("You must enter a valid password to continue."));
    any.PasswordField()->setText(QStringLiteral("x"));
    any.accept();
    // A single character is enough.
    QCOMPARE(any.result(), int(QDialog::Accepted));
  }
};

QTEST_MAIN(LaunchTest)
#include "LaunchTest.moc"
