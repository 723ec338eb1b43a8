// Sync > Preview against a folder volume (Android) and the simulated
// handheld (network): the window lists what the sync would do per
// database; Cancel and Escape leave every file and setting as it was, Sync
// runs the session.
#include <QApplication>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <map>

#include "SyncTestWorld.h"
#include "app/application/Corvane3LaunchWindow.h"
#include "app/sync/ConnectWindow.h"
#include "app/sync/SyncPreviewWindow.h"
#include "app/sync/SyncSessionWindow.h"
#include "app/sync/SyncSessions.h"
#include "sync/SyncSettings.h"

using namespace corvane;
using namespace corvane::app;
using namespace corvane::app::test;

namespace {

QString Pdb(const QString& folder, const QString& name) { return QDir(folder).filePath(name + QStringLiteral(".PDB")); }

// Every file under the test's root with its bytes.
std::map<QString, QByteArray> Files(const QString& root) {
  std::map<QString, QByteArray> files;
  // Hidden entries count too, and directories are recorded with the marker "/" instead of bytes,
  // so a folder the preview creates or removes, even an empty one, makes two maps differ.
  QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    files[path] = QFileInfo(path).isFile() ? ReadBytes(path) : QByteArray("/");
  }
  return files;
}

// Database -> action, as the window's table shows them.
std::map<QString, QString> Rows(const SyncPreviewWindow* w) {
  // Keyed by database name, so comparing against an expected map ignores the order of the table's
  // rows; two rows with the same name would collapse into one, the later row winning.
  std::map<QString, QString> rows;
  const QTableWidget* t = w->Table();
  for (int r = 0; r < t->rowCount(); ++r)
    rows[t->item(r, SyncPreviewWindow::kDatabase)->text()] = t->item(r, SyncPreviewWindow::kAction)->text();
  return rows;
}

// One user with a device of the kind asked for and four databases: one on
// the device only, one on both sides, one on the desktop only, and one on
// the desktop only that its settings send.
struct Scene {
  // The device kind comes from the test data: false gives a folder volume, true the simulated
  // handheld, and Preview treats an empty address as the folder volume.
  explicit Scene(bool network) {
    const SyncTestWorld::DeviceUser kind = w.AddUserWithDevice(network);
    user = kind.user;
    device = kind.device;
    address = kind.address;
    // Parts lies only in the device folder, so the preview must offer to fetch it.
    w.PutDatabase(QStringLiteral("Parts"), Pdb(device, QStringLiteral("Parts")));
    w.PutDatabase(QStringLiteral("Stock"), Pdb(device, QStringLiteral("Stock")));
    // Stock is put on both sides by the same call, which is why the test can expect a merge with
    // no changes and zero conflicts.
    w.PutDatabase(QStringLiteral("Stock"), Pdb(w.UserFolder(user), QStringLiteral("Stock")));
    // Old is on the desktop only and has no settings, so the preview proposes to archive it.
    w.PutDatabase(QStringLiteral("Old"), Pdb(w.UserFolder(user), QStringLiteral("Old")));
    w.PutDatabase(QStringLiteral("Ledger"), Pdb(w.UserFolder(user), QStringLiteral("Ledger")));
    // Ledger is also desktop only, but it is registered with DesktopOverwritesHandheld, which
    // turns its row into "Send to handheld" instead of an archive.
    SyncSettingsParams send;
    SetDefaultKey(send, user.toStdString());
    send.DBName = "Ledger";
    send.SyncMode = kDesktopOverwritesHandheld;
    SyncSettings(w.settings).CheckAddWithSettingsToRegistry(user.toStdString(), "Ledger", "", send, true);
  }
  // Returns the window the session manager opened; a null result fails the caller's QVERIFY.
  SyncPreviewWindow* Preview() {
    return address.isEmpty() ? w.app->Sessions().PreviewAndroidUser(user)
                             : w.app->Sessions().PreviewIPhoneUser(user, address);
  }

  // Members are initialized before the constructor body runs, and the body fills user, address and
  // device from this world.
  SyncTestWorld w;
  QString user, address, device;
};

void KindsOfDevice() {
  // Every test with a _data twin runs once per row, so each such test covers both the volume and
  // the network device.
  QTest::addColumn<bool>("network");
  QTest::newRow("volume") << false;
  QTest::newRow("network") << true;
}

}  // namespace

class SyncPreviewWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void ThePreviewListsTheActionsAndCancelChangesNothing_data() { KindsOfDevice(); }
  void ThePreviewListsTheActionsAndCancelChangesNothing() {
    QFETCH(bool, network);
    Scene s(network);
    // Both snapshots are taken before the window exists, so anything the preview writes to disk or
    // to the settings shows up in the comparisons at the end.
    const auto filesBefore = Files(s.w.root.path());
    const SettingsSnapshot settingsBefore = s.w.settings.Snapshot();

    // QPointer turns null when the window is deleted, which is how the later waits detect that it
    // closed.
    QPointer<SyncPreviewWindow> p(s.Preview());
    QVERIFY(p);
    QVERIFY(!p->SyncButton()->isEnabled());  // nothing to read yet
    // The reading runs in the background; QTRY keeps the event loop running for up to 30000 ms
    // until the window reports finished.
    QTRY_VERIFY_WITH_TIMEOUT(p->Finished(), 30000);
    // On failure the outcome's message becomes the test's failure text.
    QVERIFY2(p->Outcome().ok(), p->Outcome().message.c_str());
    // One row per database of the Scene, each with the action that its placement and settings call
    // for.
    const std::map<QString, QString> expected{
        {QStringLiteral("Parts"), QStringLiteral("Fetch from handheld")},
        {QStringLiteral("Stock"), QStringLiteral("Merge (no changes)")},
        {QStringLiteral("Old"), QStringLiteral("Archive: not on the device")},
        {QStringLiteral("Ledger"), QStringLiteral("Send to handheld")},
    };
    QCOMPARE(Rows(p), expected);
    QCOMPARE(p->HeadlineLabel()->text(),
             QStringLiteral("What a sync of %1 would do. Nothing has been changed yet.").arg(s.user));
    // The Rows comparison above has already shown that a Stock row exists, so first() has an item
    // to return.
    const int stock = p->Table()->findItems(QStringLiteral("Stock"), Qt::MatchExactly).first()->row();
    QCOMPARE(p->Table()->item(stock, SyncPreviewWindow::kHandheld)->text(), QStringLiteral("no change"));
    QCOMPARE(p->Table()->item(stock, SyncPreviewWindow::kConflicts)->text(), QStringLiteral("0"));
    // The button turns on only now that the reading has finished with an ok outcome.
    QVERIFY(p->SyncButton()->isEnabled());
    QCOMPARE(RepeatedMnemonics(p), QStringList());

    // Escape stands for Cancel here: the window must go away without starting a session and leave
    // the files and settings equal to the snapshots.
    QVERIFY(EscapeCloses(p));
    QTRY_VERIFY(p.isNull());
    QVERIFY(s.w.app->Sessions().Windows().isEmpty());
    QVERIFY(Files(s.w.root.path()) == filesBefore);
    QVERIFY(s.w.settings.Snapshot() == settingsBefore);
  }

  void SyncRunsTheSession_data() { KindsOfDevice(); }
  void SyncRunsTheSession() {
    QFETCH(bool, network);
    Scene s(network);
    // Same scene as the first test, so the preview promises the four actions checked there.
    QPointer<SyncPreviewWindow> p(s.Preview());
    QTRY_VERIFY_WITH_TIMEOUT(p && p->Finished(), 30000);
    // Parts is not yet in the user's folder, so its presence after the session proves that the
    // fetch happened.
    QVERIFY(!QFileInfo::exists(Pdb(s.w.UserFolder(s.user), QStringLiteral("Parts"))));
    // Clicking Sync replaces the preview with exactly one session window.
    p->SyncButton()->click();
    QTRY_VERIFY(p.isNull());
    QCOMPARE(s.w.app->Sessions().Windows().size(), 1);
    SyncSessionWindow* session = s.w.app->Sessions().Windows().first();
    QVERIFY(SyncTestWorld::WaitFinished(session));
    QCOMPARE(session->Report().status, std::string("Complete"));
    // What the preview announced, done.
    QVERIFY(IsWholeDatabase(Pdb(s.w.UserFolder(s.user), QStringLiteral("Parts"))));
    // Ledger reaches the device, as "Send to handheld" promised, and Old leaves the user's folder,
    // matching its archive row.
    QVERIFY(IsWholeDatabase(Pdb(s.device, QStringLiteral("Ledger"))));
    QVERIFY(!QFileInfo::exists(Pdb(s.w.UserFolder(s.user), QStringLiteral("Old"))));
  }

  void TheLaunchWindowPreviewsTheSelectedDevice() {
    Scene s(false);
    Corvane3LaunchWindow* launch = s.w.app->LaunchWindow();
    // The user list is reloaded so the Scene's user is listed before it is selected by its listed
    // name.
    launch->ReloadUserList();
    launch->SelectDevice(QStringLiteral("Tab : (Android)"));
    // The action is found by its visible text: first the "&Sync" menu, then the item whose text
    // ends in an ellipsis character.
    QAction* preview = nullptr;
    for (QAction* menu : launch->menuBar()->actions())
      if (menu->text() == QStringLiteral("&Sync"))
        for (QAction* item : menu->menu()->actions())
          if (item->text() == QStringLiteral("&Preview Selected Device\u2026")) preview = item;
    QVERIFY(preview);
    QCOMPARE(RepeatedMnemonics(launch), QStringList());
    // trigger returns nothing, so the new preview is looked for afterwards among the top-level
    // widgets.
    preview->trigger();
    SyncPreviewWindow* p = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* found = qobject_cast<SyncPreviewWindow*>(top)) p = found;
    QVERIFY(p);
    QTRY_VERIFY_WITH_TIMEOUT(p->Finished(), 30000);
    // Four rows, one for each database the Scene placed.
    QCOMPARE(p->Table()->rowCount(), 4);
    // Cancel, like Escape, must leave no session window behind.
    p->CancelButton()->click();
    QVERIFY(s.w.app->Sessions().Windows().isEmpty());
  }

  // Closing the window while the preview reads stops it (whatever it was
  // doing) and leaves everything as it was.
  void ClosingWhileReadingChangesNothing_data() { KindsOfDevice(); }
  void ClosingWhileReadingChangesNothing() {
    QFETCH(bool, network);
    Scene s(network);
    // A large database makes the reading take long enough for Cancel to fall inside it; the copy
    // gives the desktop the same file, so both sides have it to read.
    s.w.PutLargeDatabase(QStringLiteral("Big"), Pdb(s.device, QStringLiteral("Big")), 4000);
    QFile::copy(Pdb(s.device, QStringLiteral("Big")), Pdb(s.w.UserFolder(s.user), QStringLiteral("Big")));
    // The snapshot is taken after the copy, so only changes made by the preview count.
    const auto filesBefore = Files(s.w.root.path());
    QPointer<SyncPreviewWindow> p(s.Preview());
    // A short wait lets the preview start reading before Cancel is pressed.
    QTest::qWait(20);  // the preview has started
    p->CancelButton()->click();
    QTRY_VERIFY(p.isNull());
    QVERIFY(s.w.app->Sessions().Windows().isEmpty());
    QVERIFY(Files(s.w.root.path()) == filesBefore);
  }

  // The connect window in front of a preview asks the device's name but
  // keeps the last address as it was.
  void TheConnectWindowOfAPreviewRemembersNoAddress() {
    Scene s(true);
    // A remembered address is stored first, so any change to it by the connect window would show.
    SyncSettings(s.w.settings).SetLastIPAddress("http://10.0.0.9:8080");
    ConnectWindow connect(s.w.app->Ui(), s.w.app->Settings());
    // With remembering off, Continue may contact the device but must not store the address typed
    // here.
    connect.SetRemembersAddress(false);
    connect.AddressField()->setText(s.address);
    // Continue reaches the simulated handheld and reads its user name, which must match the
    // Scene's user.
    QVERIFY(connect.Continue());
    QCOMPARE(connect.UserName(), s.user);
    QCOMPARE(s.w.settings.StringOr("LastIPAddress", ""), std::string("http://10.0.0.9:8080"));
  }

  void ADeviceThatCannotBeReadIsSaidAndSyncStaysOff() {
    SyncTestWorld w;
    w.AddAndroidUser();
    QFile::remove(w.VolumeAppFolder() + QStringLiteral("/Info/deviceid.txt"));  // not this user's device any more
    QPointer<SyncPreviewWindow> p(w.app->Sessions().PreviewAndroidUser(QStringLiteral("Tab")));
    QTRY_VERIFY_WITH_TIMEOUT(p && p->Finished(), 30000);
    // The outcome is an error, and the headline puts a fixed prefix before the error text.
    QVERIFY(!p->Outcome().ok());
    QVERIFY2(p->HeadlineLabel()->text().startsWith(QStringLiteral("The preview could not be made: ")),
             qPrintable(p->HeadlineLabel()->text()));
    // After an error Sync stays off and the table stays empty; Cancel still closes the window.
    QVERIFY(!p->SyncButton()->isEnabled());
    QCOMPARE(p->Table()->rowCount(), 0);
    p->CancelButton()->click();
    QTRY_VERIFY(p.isNull());
  }
};

// QTEST_MAIN supplies main, creates the application object and runs every private slot, with each
// _data slot feeding its test's rows.
QTEST_MAIN(SyncPreviewWindowTest)
#include "SyncPreviewWindowTest.moc"
