// The sync settings window (every setting of a record saved at once,
// sharing on and off with selected users, shared-only databases from a
// file, the two refusals, deleting settings) and the install window with
// the install after a save; every change checked in the settings store or
// on disk.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QtTest>

#include "SyncTestWorld.h"
#include "app/sync/InstallWindow.h"
#include "app/sync/SyncSettingsWindow.h"
#include "app/document/Corvane3DatabaseDocument.h"
#include "app/databasewindow/Corvane3DatabaseWindow.h"
#include "app/preferences/Preferences.h"
#include "sync/PalmInstall.h"
#include "sync/SyncSettings.h"

using namespace corvane;
using namespace corvane::app;
using namespace corvane::app::test;

namespace {

// Collects the column-0 text of each top-level outline item, in order, so a whole outline heading
// row can be compared in one QCOMPARE. An empty tree gives an empty list.
QStringList TopLevel(QTreeWidget* tree) {
  QStringList t;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) t << tree->topLevelItem(i)->text(0);
  return t;
}

std::string Value(SettingsStore& s, const std::string& key, const char* member) {
  const auto d = s.GetDictionary(key);
  if (!d) return "<none>";
  auto it = d->find(member);
  return it == d->end() ? "<missing>" : it->second;
}

// Sets the check state of every item whose text equals `user`. If no item matches, nothing
// changes. The tests count on the window reacting to this change as it would to a click on the
// item's box.
void Check(QListWidget* list, const QString& user, bool on) {
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text() == user) list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

}  // namespace

// Each slot builds its own SyncTestWorld, so the settings store, folders and windows start fresh
// for every case.
class SyncSettingsWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Ana has two listed databases, Parts and Stock. Ben shares Orders with Ben and Ana, and Prices
  // only with himself. So the outline counts Orders under "Shared" because Ana is a member, and
  // Prices under "Available" because she is not.
  void TheOutlineAndEverySettingOfARecord() {
    SyncTestWorld w;
    w.AddIPhoneUser(QStringLiteral("Ana"));
    w.AddIPhoneUser(QStringLiteral("Ben"));
    // Works on the same store the app reads, so what it writes here is what the window shows, and
    // what the window writes can be checked through it.
    SyncSettings sync(w.settings);
    sync.CheckAddToRegistry("Ana", "Parts", "");
    sync.CheckAddToRegistry("Ana", "Stock", "");
    SyncSettingsParams shared;
    SetDefaultKey(shared, "Ben");
    shared.DBName = "Orders";
    shared.ShareMode = kShareWithSelectedUsers;
    sync.ShareDatabase("Orders (Shared By: Ben)", shared, {"Ben", "Ana"});
    // The same params are reused and only DBName changes, so Prices carries the same settings as
    // Orders apart from its name.
    shared.DBName = "Prices";
    sync.ShareDatabase("Prices (Shared By: Ben)", shared, {"Ben"});

    SyncSettingsWindow* win = w.app->ShowSyncSettings(QStringLiteral("Ana"));
    QCOMPARE(TopLevel(win->Outline()),
             (QStringList{"Default Settings for Ana", "Previously Synced Databases (2)", "Shared Databases (1)",
                          "Available Shared Databases (1)"}));
    // The indices follow the heading order checked just above: 2 is "Shared Databases" and 3 is
    // "Available Shared Databases".
    QCOMPARE(win->Outline()->topLevelItem(2)->child(0)->text(0), QStringLiteral("Orders (Shared By: Ben)"));
    QCOMPARE(win->Outline()->topLevelItem(3)->child(0)->text(0), QStringLiteral("Prices (Shared By: Ben)"));

    // The defaults: created on first look, no sharing, no "use defaults".
    QVERIFY(win->Selection()->kind == SettingsSelection::kDefaults);
    // The defaults record cannot follow itself, and sharing is off for it, so both controls are
    // disabled.
    QVERIFY(!win->UseDefaults()->isEnabled());
    QVERIFY(!win->Share()->isEnabled());
    QVERIFY(win->ModeButton(kSyncDatabase)->isChecked());
    win->Backups()->setValue(4);
    // No save step is involved: changing the control writes the store at once. The key is
    // "<user>@@<database>", and the defaults use "[DEFAULT]" as the database name.
    QCOMPARE(Value(w.settings, "Ana@@[DEFAULT]", "NumberOfBackups"), std::string("4"));
    QCOMPARE(Value(w.settings, "Ana@@[DEFAULT]", "DBName"), std::string("[DEFAULT]"));

    // A database that follows the defaults, then its own settings.
    QVERIFY(win->Select(SettingsSelection::kListed, QStringLiteral("Parts")));
    QVERIFY(win->UseDefaults()->isChecked());
    // While a record follows the defaults, its own mode buttons stay disabled.
    QVERIFY(!win->ModeButton(kSyncDatabase)->isEnabled());
    win->UseDefaults()->setChecked(false);
    QCOMPARE(Value(w.settings, "Ana@@Parts", "UseDefaultSettings"), std::string("0"));
    struct ModeCase {
      int mode;
      const char* label;
    };
    // The cases start at 1 and end at 0, so each click moves the checked button and the record
    // finishes back on Sync Database. The store keeps the mode as text, not as its number.
    for (const ModeCase& m : {ModeCase{1, "Desktop Overwrites Handheld"}, ModeCase{2, "Handheld Overwrites Desktop"},
                              ModeCase{3, "Do Nothing"}, ModeCase{4, "One Way Desktop To Handheld"},
                              ModeCase{5, "One Way Handheld to Desktop"}, ModeCase{0, "Sync Database"}}) {
      // click() is used rather than setChecked, so the button goes through the same path a user's
      // click takes.
      win->ModeButton(m.mode)->click();
      QCOMPARE(Value(w.settings, "Ana@@Parts", "SyncMode"), std::string(m.label));
    }
    win->DeleteHandheld()->setChecked(true);
    QCOMPARE(Value(w.settings, "Ana@@Parts", "DeleteHandheldRecords"), std::string("1"));
    win->DeleteDesktop()->setChecked(true);
    QCOMPARE(Value(w.settings, "Ana@@Parts", "DeleteDesktopRecords"), std::string("1"));
    win->Backups()->setValue(2);
    QCOMPARE(Value(w.settings, "Ana@@Parts", "NumberOfBackups"), std::string("2"));
    // The edits above leave sharing untouched, so the record still says "No Sharing".
    QCOMPARE(Value(w.settings, "Ana@@Parts", "ShareMode"), std::string("No Sharing"));

    // Read again from the store, the controls show the same.
    QVERIFY(win->Select(SettingsSelection::kListed, QStringLiteral("Stock")));
    QVERIFY(win->Select(SettingsSelection::kListed, QStringLiteral("Parts")));
    QVERIFY(!win->UseDefaults()->isChecked());
    QVERIFY(win->DeleteHandheld()->isChecked());
    QCOMPARE(win->Backups()->value(), 2);
    QVERIFY(EscapeCloses(win));
  }

  // Ana and Ben are iPhone users and Tab is an Android user. Ana owns Parts, so only she can share
  // it.
  void SharingOnAndOffWithSelectedUsers() {
    SyncTestWorld w;
    w.AddIPhoneUser(QStringLiteral("Ana"));
    w.AddIPhoneUser(QStringLiteral("Ben"));
    w.AddAndroidUser(QStringLiteral("Tab"));
    SyncSettings sync(w.settings);
    sync.CheckAddToRegistry("Ana", "Parts", "");
    SyncSettingsWindow* win = w.app->ShowSyncSettings(QStringLiteral("Ana"));
    QVERIFY(win->Select(SettingsSelection::kListed, QStringLiteral("Parts")));
    // Shared entries are keyed as "<database> (Shared By: <owner>)".
    const std::string entry = "Parts (Shared By: Ana)";

    // The selected-users mode is chosen before sharing is turned on. Turning sharing on then
    // creates exactly one entry, with Ana recorded as its owner.
    win->ShareSelected()->setChecked(true);
    win->Share()->setChecked(true);
    QCOMPARE(sync.SharedDatabases(), std::vector<std::string>{entry});
    QCOMPARE(Value(w.settings, "SharedDatabases@@" + entry, "DBOwner"), std::string("Ana"));
    // Reselecting reloads the controls now that the entry exists; the click then stores the share
    // mode on the entry itself.
    QVERIFY(win->Select(SettingsSelection::kListed, QStringLiteral("Parts")));
    win->ShareSelected()->click();
    Check(win->ShareUsers(), QStringLiteral("Tab"), true);
    QCOMPARE(Value(w.settings, "SharedDatabases@@" + entry, "ShareMode"), std::string("Share With Selected Users"));
    // The user list holds the owner and each checked user. Ben was never checked, so he is not
    // subscribed.
    QCOMPARE(sync.SharedDatabaseUsers(entry), (std::vector<std::string>{"Ana", "Tab"}));
    QVERIFY(sync.IsUserSubscribed("Tab", entry));
    QVERIFY(!sync.IsUserSubscribed("Ben", entry));

    // The owner cannot leave the group.
    Check(win->ShareUsers(), QStringLiteral("Ana"), false);
    // Unchecking the owner raises this alert and leaves the stored user list as it was.
    QCOMPARE(w.alerts.asked.back().title, QStringLiteral("Cannot Remove Owner from Sharing Database."));
    QCOMPARE(sync.SharedDatabaseUsers(entry), (std::vector<std::string>{"Ana", "Tab"}));
    // The box is restored after the refusal rather than at once, so the test polls. Item 0 is
    // taken to be Ana.
    QTRY_VERIFY(win->ShareUsers()->item(0)->checkState() == Qt::Checked);  // shown again as stored

    // Sharing off removes the entry and its keys.
    QVERIFY(win->Select(SettingsSelection::kListed, QStringLiteral("Parts")));
    // Turning sharing off removes both the entry's settings key and its user-list key, and sets
    // the record's own ShareMode back to "No Sharing".
    win->Share()->setChecked(false);
    QVERIFY(sync.SharedDatabases().empty());
    QVERIFY(!w.settings.Contains("SharedDatabases@@" + entry));
    QVERIFY(!w.settings.Contains("SharedDatabasesUsers@@" + entry));
    QCOMPARE(Value(w.settings, "Ana@@Parts", "ShareMode"), std::string("No Sharing"));
  }

  void SharedOnlyDatabasesFromAFileAndDeletingSettings() {
    SyncTestWorld w;
    w.AddIPhoneUser(QStringLiteral("Ana"));
    SyncSettings sync(w.settings);
    sync.CheckAddToRegistry("Ana", "Parts", "");
    SyncSettingsWindow* win = w.app->ShowSyncSettings(QStringLiteral("Ana"));

    // The file has the database extension but 200 bytes of 'x', so it must be refused for its
    // contents, not its name.
    const QString notDb = QDir(w.root.path()).filePath(QStringLiteral("notes.PDB"));
    QVERIFY(WriteBytes(notDb, QByteArray(200, 'x')));
    // Scripts the file the chooser returns to the next AddSharedDatabaseFromFile call.
    w.alerts.paths = {notDb};
    win->AddSharedDatabaseFromFile();
    QCOMPARE(w.alerts.asked.back().title, QStringLiteral("Not a Corvane database file."));
    QCOMPARE(w.alerts.asked.back().text, QStringLiteral("The selected file is not a Corvane database file."));
    QVERIFY(sync.SharedDatabases().empty());

    const QString file = QDir(w.root.path()).filePath(QStringLiteral("Team.PDB"));
    // Writes a real database named Team at `file`.
    w.PutDatabase(QStringLiteral("Team"), file);
    w.alerts.paths = {file};
    win->AddSharedDatabaseFromFile();
    // A database added from a file is keyed by its plain name, with no "(Shared By: …)" suffix.
    // Its owner is empty, and it starts on the defaults with its file path kept.
    QCOMPARE(sync.SharedDatabases(), std::vector<std::string>{"Team"});
    QCOMPARE(Value(w.settings, "SharedDatabases@@Team", "DBOwner"), std::string(""));
    QCOMPARE(Value(w.settings, "SharedDatabases@@Team", "DBFilePath"), file.toStdString());
    QCOMPARE(Value(w.settings, "SharedDatabases@@Team", "UseDefaultSettings"), std::string("1"));
    // After adding, the window selects the new entry.
    QCOMPARE(win->Selection()->database, std::string("Team"));
    QVERIFY(win->Share()->isChecked());

    // Sharing stays on for a shared-only database.
    win->Share()->setChecked(false);
    // A shared-only database cannot stop being shared: the alert appears, the box is re-checked
    // and the entry stays.
    QCOMPARE(w.alerts.asked.back().title, QStringLiteral("Cannot Remove Sharing from a Shared Only Database."));
    QVERIFY(win->Share()->isChecked());
    QCOMPARE(sync.SharedDatabases(), std::vector<std::string>{"Team"});

    // Deleting asks first.
    w.alerts.answers = {1};
    // Answer 1 is the second button, "Cancel" by the order checked below, so nothing is deleted.
    // Answer 0 is "Delete".
    win->DeleteSettings();
    QCOMPARE(w.alerts.asked.back().title, QStringLiteral("Delete this Database's Sync Settings?"));
    QCOMPARE(w.alerts.asked.back().buttons, (QStringList{"Delete", "Cancel"}));
    QCOMPARE(sync.SharedDatabases(), std::vector<std::string>{"Team"});
    w.alerts.answers = {0};
    win->DeleteSettings();
    QVERIFY(sync.SharedDatabases().empty());
    QVERIFY(!w.settings.Contains("SharedDatabases@@Team"));
    // Deleting removes only the sync settings; the database file on disk is kept.
    QVERIFY(QFileInfo::exists(file));  // the database itself stays

    // Deleting a listed user database removes its "<user>@@<database>" record, and the outline
    // heading count drops from 1 to 0.
    QVERIFY(win->Select(SettingsSelection::kListed, QStringLiteral("Parts")));
    w.alerts.answers = {0};
    win->DeleteSettings();
    QVERIFY(sync.UserDatabases("Ana").empty());
    QVERIFY(!w.settings.Contains("Ana@@Parts"));
    QCOMPARE(win->Outline()->topLevelItem(1)->text(0), QStringLiteral("Previously Synced Databases (0)"));
  }

  void TheInstallWindowCopiesToTheChosenUsers() {
    SyncTestWorld w;
    w.AddIPhoneUser(QStringLiteral("Ana"));
    w.AddAndroidUser(QStringLiteral("Tab"));
    // The world points the Palm users folder under its root. Making a "Carl" folder there is what
    // turns Carl into a Palm user for device lookups.
    const QString palm = QString::fromStdString(w.settings.StringOr(kPalmUsersFolderKey, ""));
    QDir().mkpath(QDir(palm).filePath(QStringLiteral("Carl")));
    const QString file = QDir(w.root.path()).filePath(QStringLiteral("Parts.PDB"));
    w.PutDatabase(QStringLiteral("Parts"), file);

    InstallWindow* install = w.app->InstallFileToUsers(QStringLiteral("Parts"), file, nullptr);
    // Three devices appear: Ana on iPhone, Carl on Palm OS and Tab on Android. Each label reads
    // "<user> : (<kind>)", and Tab comes last.
    QCOMPARE(install->DeviceList()->count(), 3);
    QCOMPARE(install->DeviceList()->item(0)->text(), QStringLiteral("Ana : (iPhone/iPad/iPod touch)"));
    QCOMPARE(install->DeviceList()->item(1)->text(), QStringLiteral("Carl : (Palm OS)"));
    // Carl is toggled on, Tab on, Carl off, then Carl on again. Chosen() lists Tab before Carl, so
    // re-choosing a device puts it after those already chosen, and an odd number of toggles leaves
    // Carl checked.
    install->Toggle(QStringLiteral("Carl : (Palm OS)"));
    install->Toggle(QStringLiteral("Tab : (Android)"));
    install->Toggle(QStringLiteral("Carl : (Palm OS)"));
    install->Toggle(QStringLiteral("Carl : (Palm OS)"));
    QCOMPARE(install->Chosen(), (QStringList{"Tab : (Android)", "Carl : (Palm OS)"}));
    QCOMPARE(install->DeviceList()->item(1)->checkState(), Qt::Checked);
    QVERIFY(install->Install());
    const QString tabCopy = QDir(w.UserFolder(QStringLiteral("Tab"))).filePath(QStringLiteral("Install/Parts.PDB"));
    // Each chosen user gets a byte-identical copy in their own "Install" folder; Carl's goes under
    // the Palm folder. Ana was not chosen and gets nothing.
    QCOMPARE(ReadBytes(tabCopy), ReadBytes(file));
    QCOMPARE(ReadBytes(QDir(palm).filePath(QStringLiteral("Carl/Install/Parts.PDB"))), ReadBytes(file));
    QVERIFY(!QFileInfo::exists(QDir(w.UserFolder(QStringLiteral("Ana"))).filePath(QStringLiteral("Install/Parts.PDB"))));

    // An old copy that cannot be removed stops the installs there.
    const QString blocked = QDir(w.UserFolder(QStringLiteral("Ana"))).filePath(QStringLiteral("Install/Parts.PDB"));
    // A directory with contents now sits where Ana's copy must go, so the old copy cannot be
    // removed and her install fails.
    QDir().mkpath(blocked + QStringLiteral("/inside"));
    install = w.app->InstallFileToUsers(QStringLiteral("Parts"), file, nullptr);
    // Tab's earlier copy is removed, so its absence afterward shows the failed install on Ana
    // stopped before reaching Tab.
    QFile::remove(tabCopy);
    install->Toggle(QStringLiteral("Ana : (iPhone/iPad/iPod touch)"));
    install->Toggle(QStringLiteral("Tab : (Android)"));
    QVERIFY(!install->Install());
    // The message names the device whose install failed.
    QVERIFY(install->Message()->text().contains(QStringLiteral("Ana : (iPhone/iPad/iPod touch)")));
    QVERIFY(!QFileInfo::exists(tabCopy));
    QVERIFY(EscapeCloses(install));  // as Cancel does
  }

  void SavingInstallsOnAPalmDeviceOrOffersTheInstallWindow() {
    SyncTestWorld w;
    const QString palm = QString::fromStdString(w.settings.StringOr(kPalmUsersFolderKey, ""));
    QDir().mkpath(QDir(palm).filePath(QStringLiteral("Carl/Install")));
    const QString file = QDir(w.root.path()).filePath(QStringLiteral("Parts.PDB"));
    w.PutDatabase(QStringLiteral("Parts"), file);
    CV3HandheldDevice carl;
    // The last Palm device among those collected is kept. The only user here is Carl, made from
    // his Palm folder.
    for (const CV3HandheldDevice& d : CollectDevices(w.settings, w.folders))
      if (d.deviceType == kDeviceTypePalm) carl = d;
    QCOMPARE(carl.deviceUsername, QStringLiteral("Carl"));
    const QString installed = QDir(palm).filePath(QStringLiteral("Carl/Install/Parts.PDB"));

    // The file is opened as coming from Carl's device, which is what lets a save install it there.
    Corvane3DatabaseWindow* doc = w.app->OpenPath(file, carl, nullptr);
    QVERIFY(doc);
    // With auto-install off, saving leaves Carl's Install folder empty. With it on, the next save
    // copies the saved file there byte for byte.
    SetPreferenceYes(w.settings, keys::kAutoInstallWhenSaved, false);
    QVERIFY(doc->SaveDocument());
    QVERIFY(!QFileInfo::exists(installed));
    SetPreferenceYes(w.settings, keys::kAutoInstallWhenSaved, true);
    QVERIFY(doc->SaveDocument());
    QCOMPARE(ReadBytes(installed), ReadBytes(file));
    doc->close();
    // Closing may finish later in the event loop, so the test polls until the app lists no
    // database windows.
    QTRY_VERIFY(w.app->DatabaseWindows().isEmpty());

    // A file opened from no device: the install window offers it.
    Corvane3DatabaseWindow* loose = w.app->OpenPath(file, std::nullopt, nullptr);
    QVERIFY(loose);
    QVERIFY(loose->SaveDocument());
    InstallWindow* offered = nullptr;
    // Finds the visible InstallWindow among top-level widgets. It lists one device: Carl, the only
    // user here.
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* i = qobject_cast<InstallWindow*>(top); i && i->isVisible()) offered = i;
    QVERIFY(offered);
    QCOMPARE(offered->DeviceList()->count(), 1);

    // Once for a file: the next save does not offer it again, unless the
    // preferences ask for it after every save.
    offered->close();
    // After the offer is closed once, another save of the same file does not show it again.
    // Setting kOfferInstallAfterEverySave makes the next save show the same window again.
    QVERIFY(loose->SaveDocument());
    QVERIFY(!offered->isVisible());
    SetPreferenceYes(w.settings, keys::kOfferInstallAfterEverySave, true);
    QVERIFY(loose->SaveDocument());
    QVERIFY(offered->isVisible());
    loose->close();
  }
};

// QTEST_MAIN creates the QApplication the widgets in these tests need.
QTEST_MAIN(SyncSettingsWindowTest)
#include "SyncSettingsWindowTest.moc"
