// Whole sync sessions driven from the session window against a folder
// volume (Android) and the simulated handheld (network): a session that
// finishes, Cancel part-way through a transfer, the restore offer answered
// both ways, one session per user, quitting during a session, the log
// viewer, and what the launch and users windows show afterwards.
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>
#include <filesystem>

#include "SyncTestWorld.h"
#include "app/sync/LogViewer.h"
#include "app/sync/SyncDirectionView.h"
#include "app/sync/SyncSessionWindow.h"
#include "app/sync/SyncSessions.h"
#include "app/sync/SyncWorker.h"
#include "app/sync/UsersWindow.h"
#include "app/document/Corvane3DatabaseDocument.h"
#include "app/databasewindow/Corvane3DatabaseWindow.h"
#include "app/application/Corvane3LaunchWindow.h"
#include "app/application/DatabaseListModel.h"
#include "sync/SessionLock.h"
#include "sync/SyncSettings.h"

using namespace corvane;
using namespace corvane::app;
using namespace corvane::app::test;

namespace {

// Same naming rule as in the preview test: the database name plus .PDB inside the folder.
QString Pdb(const QString& folder, const QString& name) { return QDir(folder).filePath(name + QStringLiteral(".PDB")); }

}  // namespace

class SyncSessionWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void AnAndroidSessionFinishesAndTheWindowsFollow() {
    SyncTestWorld w;
    w.AddAndroidUser();
    // Parts is only on the mounted volume, so the session has exactly one database to fetch.
    w.PutDatabase(QStringLiteral("Parts"), Pdb(w.VolumeAppFolder(), QStringLiteral("Parts")));
    // The users window is opened before the session so that its last-sync line can be seen to
    // change afterwards.
    UsersWindow* users = w.app->ShowAndroidUsers();
    QCOMPARE(users->LastSyncLabel()->text(), QStringLiteral("Last Sync: never"));

    // SyncAndroidUser opens the session window and starts the work; WaitFinished blocks until that
    // work ends.
    SyncSessionWindow* s = w.app->Sessions().SyncAndroidUser(QStringLiteral("Tab"));
    QVERIFY(s);
    QVERIFY(SyncTestWorld::WaitFinished(s));
    QCOMPARE(s->Report().status, std::string("Complete"));
    QCOMPARE(s->HeadlineLabel()->text(), QStringLiteral("Synchronization Finished: Tab"));
    QCOMPARE(s->windowTitle(), QStringLiteral("Synchronizing Tab"));
    // Once the session has finished, the Cancel button is relabelled Close.
    QCOMPARE(s->CancelButton()->text(), QStringLiteral("Close"));
    // One database counted out of one.
    QCOMPARE(s->DatabasesBar()->value(), 1);
    QCOMPARE(s->DatabasesBar()->maximum(), 1);
    QCOMPARE(s->DirectionView()->Direction(), 0);
    // The details pane keeps the per-database lines written while fetching.
    QVERIFY(s->Details()->toPlainText().contains(QStringLiteral("Getting Android Database: Parts...")));
    QCOMPARE(s->StatusLabel()->text(), QStringLiteral("Sync Complete"));
    QVERIFY(IsWholeDatabase(Pdb(w.UserFolder(QStringLiteral("Tab")), QStringLiteral("Parts"))));
    QVERIFY(w.alerts.asked.empty());  // no errors, nothing to ask

    // The users window's last-sync line, and the launch window's list.
    QTRY_VERIFY(users->LastSyncLabel()->text().endsWith(QStringLiteral("Tab: Complete")));
    Corvane3LaunchWindow* launch = w.app->LaunchWindow();
    launch->SelectDevice(QStringLiteral("Tab : (Android)"));
    // The launch list now shows the one file that the session fetched into the user's folder.
    QTRY_COMPARE(launch->ListModel().rowCount(), 1);

    // Close (the button, or Escape) closes the window.
    QPointer<SyncSessionWindow> alive(s);
    // Escape closes the finished window, which is then deleted and so nulls alive.
    QVERIFY(EscapeCloses(s));
    QTRY_VERIFY(alive.isNull());
  }

  void TheLaunchWindowSyncsTheSelectedDevice() {
    SyncTestWorld w;
    w.AddAndroidUser();
    // A folder named Carl under the Palm users folder from the settings gives the launch list a
    // Palm OS user to select.
    QDir().mkpath(QDir(QString::fromStdString(w.settings.StringOr("cv3PalmUsersFolder", ""))).filePath(QStringLiteral("Carl")));
    w.PutDatabase(QStringLiteral("Parts"), Pdb(w.VolumeAppFolder(), QStringLiteral("Parts")));
    Corvane3LaunchWindow* launch = w.app->LaunchWindow();
    launch->ReloadUserList();
    launch->SelectDevice(QStringLiteral("Carl : (Palm OS)"));
    QVERIFY(!launch->SyncButton()->isEnabled());  // a Palm device waits for its HotSync
    launch->SelectDevice(QStringLiteral("Tab : (Android)"));
    // An Android device can be synced from the launch window at once.
    QVERIFY(launch->SyncButton()->isEnabled());
    // Nothing is listed yet, because Parts is only on the volume.
    QCOMPARE(launch->ListModel().rowCount(), 0);
    // The click opens exactly one session window, and that is the one waited for.
    launch->SyncButton()->click();
    QCOMPARE(w.app->Sessions().Windows().size(), 1);
    QVERIFY(SyncTestWorld::WaitFinished(w.app->Sessions().Windows().first()));
    // The session's new file is listed.
    QTRY_COMPARE(launch->ListModel().rowCount(), 1);
  }

  void ANetworkSessionFinishes() {
    SyncTestWorld w;
    // The simulator is started first; the address it returns is what SyncIPhoneUser connects to.
    const QString address = w.StartSimulator("Ana");
    w.AddIPhoneUser(QStringLiteral("Ana"));
    // Parts, only on the handheld side, is fetched; Stock, only on the desktop, is registered and
    // given DesktopOverwritesHandheld, so it is sent instead of archived.
    w.PutDatabase(QStringLiteral("Parts"), Pdb(w.NetworkFolder(), QStringLiteral("Parts")));
    w.PutDatabase(QStringLiteral("Stock"), Pdb(w.UserFolder(QStringLiteral("Ana")), QStringLiteral("Stock")));
    SyncSettings(w.settings).CheckAddToRegistry("Ana", "Stock", "");
    SyncSettingsParams one;
    SetDefaultKey(one, "Ana");
    one.DBName = "Stock";
    one.SyncMode = kDesktopOverwritesHandheld;
    // Per-database settings are stored under the user and database names joined by "@@".
    SyncSettings(w.settings).SaveDatabaseSettingsKey("Ana@@Stock", one);

    SyncSessionWindow* s = w.app->Sessions().SyncIPhoneUser(QStringLiteral("Ana"), address);
    QVERIFY(SyncTestWorld::WaitFinished(s));
    QCOMPARE(s->Report().status, std::string("Complete"));
    QCOMPARE(s->HeadlineLabel()->text(), QStringLiteral("Synchronization Finished: Ana"));
    QVERIFY(IsWholeDatabase(Pdb(w.UserFolder(QStringLiteral("Ana")), QStringLiteral("Parts"))));
    QVERIFY(IsWholeDatabase(Pdb(w.NetworkFolder(), QStringLiteral("Stock"))));
    // The stored last-sync text ends with the user name and the status.
    QVERIFY(QString::fromStdString(SyncSettings(w.settings).LastSyncInfo()).endsWith(QStringLiteral("Ana: Complete")));
  }

  void CancelAbandonsTheTransferInProgress_data() {
    // Rows for the two kinds of device, as in the preview test.
    QTest::addColumn<bool>("network");
    QTest::newRow("volume") << false;
    QTest::newRow("network") << true;
  }

  void CancelAbandonsTheTransferInProgress() {
    QFETCH(bool, network);
    SyncTestWorld w;
    // The structured binding yields the user, the device folder and the address; the address is
    // used only for the network device.
    const auto [user, device, address] = w.AddUserWithDevice(network);
    // Two large databases on the device only: whichever comes first is cut
    // off by Cancel, the other is never started.
    w.PutLargeDatabase(QStringLiteral("Big One"), Pdb(device, QStringLiteral("Big_One")), 3000);
    w.PutLargeDatabase(QStringLiteral("Big Two"), Pdb(device, QStringLiteral("Big_Two")), 3000);
    // The device copies are read now so that the end can check Cancel left them byte for byte.
    const QByteArray one = ReadBytes(Pdb(device, QStringLiteral("Big_One")));
    const QByteArray two = ReadBytes(Pdb(device, QStringLiteral("Big_Two")));

    SyncSessionWindow* s = network ? w.app->Sessions().SyncIPhoneUser(user, address)
                                      : w.app->Sessions().SyncAndroidUser(user);
    QVERIFY(s);
    bool pressed = false;
    // The session waits while the window takes the first part of a transfer:
    // the person presses Cancel right then.
    connect(&s->Worker(), &SyncWorker::transferProgress, this,
            [&](qulonglong bytes, qulonglong total) {
              // A transfer has begun and is not complete.
              if (!pressed && (total == 0 || bytes < total)) {
                // Only the first unfinished progress report cancels: a total of 0 counts as
                // unfinished, while a report whose bytes equal a non-zero total is skipped.
                pressed = true;
                // BlockingQueuedConnection holds the worker's thread until this lambda returns on
                // the test thread, so PressCancel lands while the transfer is paused part-way.
                s->PressCancel();
              }
            },
            Qt::BlockingQueuedConnection);
    QVERIFY(SyncTestWorld::WaitFinished(s, 60));
    // pressed proves that the cancel came from inside a transfer and not after the session was
    // over.
    QVERIFY(pressed);
    // The status, the cancelled flag, the headline and the summary all report the cancel.
    QCOMPARE(s->Report().status, std::string("Cancelled"));
    QVERIFY(s->Report().cancelled);
    QCOMPARE(s->HeadlineLabel()->text(), QStringLiteral("Synchronization Cancelled: ") + user);
    QVERIFY(s->Report().summary.ends_with(user.toStdString() + ": Cancelled"));
    QCOMPARE(s->CancelButton()->text(), QStringLiteral("Close"));
    // The button stays enabled as Close so the finished window can still be dismissed.
    QVERIFY(s->CancelButton()->isEnabled());
    // A cancelled transfer is no error to offer the log for.
    QVERIFY(!w.alerts.Titles().contains(QStringLiteral("There were errors during the sync")));
    // No half-written file anywhere; neither database reached the desktop;
    // the device's copies are as they were.
    QCOMPARE(w.PartialFiles(), QStringList());
    // Neither database reached the user's folder: the one cut off leaves no file, and the other
    // never started.
    QVERIFY(!QFileInfo::exists(Pdb(w.UserFolder(user), QStringLiteral("Big_One"))));
    QVERIFY(!QFileInfo::exists(Pdb(w.UserFolder(user), QStringLiteral("Big_Two"))));
    // No file matching *.HH is left in the user's folder either.
    const QStringList left = QDir(w.UserFolder(user)).entryList({QStringLiteral("*.HH")}, QDir::Files);
    QCOMPARE(left, QStringList());
    QCOMPARE(ReadBytes(Pdb(device, QStringLiteral("Big_One"))), one);
    QCOMPARE(ReadBytes(Pdb(device, QStringLiteral("Big_Two"))), two);
    // The session's own log records the cancel.
    QVERIFY(ReadBytes(QDir(w.UserFolder(user)).filePath(QStringLiteral("CorvaneSync.log")))
                .contains("Sync was Cancelled by User"));
  }

  void TheRestoreOfferAnsweredBothWays_data() {
    // answer is the index of the button pressed: 0 is "Restore Data" and 1 is "Dismiss", the
    // button order checked below.
    QTest::addColumn<int>("answer");
    QTest::newRow("Restore Data") << 0;
    QTest::newRow("Dismiss") << 1;
  }

  void TheRestoreOfferAnsweredBothWays() {
    QFETCH(int, answer);
    SyncTestWorld w;
    w.AddAndroidUser();
    // The device holds only a database it installs by itself; the desktop
    // has one of the user's.
    w.PutDatabase(QStringLiteral("Recipes"), Pdb(w.VolumeAppFolder(), QStringLiteral("Recipes")));
    // Parts is on the desktop only and registered, which makes it the data a restore could bring
    // back.
    w.PutDatabase(QStringLiteral("Parts"), Pdb(w.UserFolder(QStringLiteral("Tab")), QStringLiteral("Parts")));
    SyncSettings(w.settings).CheckAddToRegistry("Tab", "Parts", "");
    // The alert stub answers the one question with this row's button index.
    w.alerts.answers = {answer};

    SyncSessionWindow* s = w.app->Sessions().SyncAndroidUser(QStringLiteral("Tab"));
    QVERIFY(SyncTestWorld::WaitFinished(s));
    // Exactly one question is asked, whichever answer is given.
    QCOMPARE(w.alerts.asked.size(), std::size_t(1));
    QCOMPARE(w.alerts.asked[0].title, QStringLiteral("Should we restore Desktop Data to Handheld?"));
    QCOMPARE(w.alerts.asked[0].buttons, (QStringList{"Restore Data", "Dismiss"}));
    QVERIFY(w.alerts.asked[0].text.contains(QStringLiteral("restore the desktop stored databases to your device now?")));
    QCOMPARE(s->Report().status, std::string("Complete"));
    const QString onDevice = Pdb(w.VolumeAppFolder(), QStringLiteral("Parts"));
    const QString archived = Pdb(QDir(w.UserFolder(QStringLiteral("Tab"))).filePath(QStringLiteral("Archive")),
                                 QStringLiteral("Parts"));
    // Restore Data writes Parts to the device and leaves the desktop copy in place.
    if (answer == 0) {
      QVERIFY(IsWholeDatabase(onDevice));
      QVERIFY(IsWholeDatabase(Pdb(w.UserFolder(QStringLiteral("Tab")), QStringLiteral("Parts"))));
    } else {
      // Dismissed: the session goes on, and a database the device no
      // longer has is archived.
      QVERIFY(!QFileInfo::exists(onDevice));
      QVERIFY(IsWholeDatabase(archived));
    }
  }

  void TheMountedDeviceQuestions_data() {
    // Each row says whether the volume is identified as the user's device, which button index is
    // pressed, which question title is expected and whether Parts should reach the desktop.
    QTest::addColumn<bool>("connected");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("fetched");
    // With the device connected, answer 0 ("Sync Anyway") fetches Parts and 1 ("Cancel") does not;
    // an unknown device gets only OK and nothing is fetched.
    QTest::newRow("running, Sync Anyway") << true << 0 << QStringLiteral("Corvane is Still Running") << true;
    QTest::newRow("running, Cancel") << true << 1 << QStringLiteral("Corvane is Still Running") << false;
    QTest::newRow("not connected") << false << 0 << QStringLiteral("Unable to Connect to Android device") << false;
  }

  void TheMountedDeviceQuestions() {
    QFETCH(bool, connected);
    QFETCH(int, answer);
    QFETCH(QString, title);
    QFETCH(bool, fetched);
    SyncTestWorld w;
    w.AddAndroidUser();
    w.PutDatabase(QStringLiteral("Parts"), Pdb(w.VolumeAppFolder(), QStringLiteral("Parts")));
    // The running-status file is written in every row; only when the identity matches does the
    // Still Running question follow.
    QVERIFY(WriteBytes(w.VolumeAppFolder() + QStringLiteral("/Info/runningstatus.txt"), "1"));
    // A different identity means the volume is not this user's device.
    if (!connected) w.WriteIdentity("ANOTHER-DEVICE\n");
    w.alerts.answers = {answer};
    SyncSessionWindow* s = w.app->Sessions().SyncAndroidUser(QStringLiteral("Tab"));
    QVERIFY(SyncTestWorld::WaitFinished(s));
    // Exactly one question is asked per row.
    QCOMPARE(w.alerts.Titles(), QStringList{title});
    const QStringList buttons = connected ? QStringList{"Sync Anyway", "Cancel"} : QStringList{"OK"};
    QCOMPARE(w.alerts.asked[0].buttons, buttons);
    // Neither way is an error: the summary says "Complete".
    QCOMPARE(s->Report().status, std::string("Complete"));
    // fetched says whether the session went on to copy Parts to the desktop.
    QCOMPARE(QFileInfo::exists(Pdb(w.UserFolder(QStringLiteral("Tab")), QStringLiteral("Parts"))), fetched);
  }

  void ErrorsOfferTheLogAndTheViewerShowsIt() {
    SyncTestWorld w;
    w.AddAndroidUser();
    // A database in a mode that needs a desktop copy which is not there.
    SyncSettingsParams p;
    // Missing is registered as one-way from desktop to handheld while only the device has a copy,
    // which the session reports as an error.
    SetDefaultKey(p, "Tab");
    p.DBName = "Missing";
    p.SyncMode = kOneWayDesktopToHandheld;
    SyncSettings(w.settings).CheckAddWithSettingsToRegistry("Tab", "Missing", "", p, true);
    w.PutDatabase(QStringLiteral("Missing"), Pdb(w.VolumeAppFolder(), QStringLiteral("Missing")));
    w.alerts.answers = {0};  // "View Log"

    SyncSessionWindow* s = w.app->Sessions().SyncAndroidUser(QStringLiteral("Tab"));
    QVERIFY(SyncTestWorld::WaitFinished(s));
    // The status becomes "with Errors", and the errors question is the only one asked.
    QCOMPARE(s->Report().status, std::string("with Errors"));
    QCOMPARE(w.alerts.Titles(), QStringList{QStringLiteral("There were errors during the sync")});
    QCOMPARE(w.alerts.asked[0].buttons, (QStringList{"View Log", "Dismiss"}));
    LogViewer* viewer = nullptr;
    // The viewer opens after the answer, so the test polls for it among the visible top-level
    // widgets.
    QTRY_VERIFY((viewer = findChildViewer()) != nullptr);
    QCOMPARE(viewer->windowTitle(), QStringLiteral("Synchronization Log File for Tab"));
    // The log holds the line about the missing desktop copy.
    QVERIFY(viewer->Text()->toPlainText().contains(QStringLiteral("does not exist on Desktop and is needed")));

    // Deleting the log asks first; "Cancel" keeps it, "Delete Log" empties it.
    w.alerts.answers = {1};
    // Answer 1 picks Cancel, leaving the log file and the viewer's text in place.
    viewer->DeleteLog();
    QCOMPARE(w.alerts.asked.back().title, QStringLiteral("Delete all logging from the Sync Log file?"));
    QCOMPARE(w.alerts.asked.back().buttons, (QStringList{"Delete Log", "Cancel"}));
    QVERIFY(!viewer->ShowsEmptyState());
    w.alerts.answers = {0};
    // Answer 0 picks Delete Log: the file is removed and the viewer switches to its empty-state
    // text.
    viewer->DeleteLog();
    QVERIFY(viewer->ShowsEmptyState());
    QCOMPARE(viewer->Text()->toPlainText(),
             QStringLiteral("No Log File Found.  Make sure you have done a sync before attempting to view the log!"));
    QVERIFY(!QFileInfo::exists(QDir(w.UserFolder(QStringLiteral("Tab"))).filePath(QStringLiteral("CorvaneSync.log"))));
    QVERIFY(EscapeCloses(viewer));
  }

  // A session of the same user run by another process (here: a lock held
  // as that process would hold it) stops this one at once, and the window
  // says which session runs.
  void ASessionOfTheUserInAnotherProcessStopsThisOne() {
    SyncTestWorld w;
    w.AddAndroidUser();
    w.PutDatabase(QStringLiteral("Parts"), Pdb(w.VolumeAppFolder(), QStringLiteral("Parts")));
    // The lock lives in the user's folder, which must exist before the lock is taken.
    const std::filesystem::path folder = w.UserFolder(QStringLiteral("Tab")).toStdString();
    std::filesystem::create_directories(folder);
    // The holder's process id, start time and command are the details that the refused session
    // quotes in its status text.
    SessionHolder other;
    other.pid = 4242;
    other.started = "2026-12-13 19:40:02";
    other.what = "corvane-cli sync Tab";
    // The lock is taken here as the other process would take it, and Held confirms it.
    SessionLock running(folder, "Tab", other);
    QVERIFY(running.Held());

    SyncSessionWindow* s = w.app->Sessions().SyncAndroidUser(QStringLiteral("Tab"));
    QVERIFY(s);
    QVERIFY(SyncTestWorld::WaitFinished(s));
    // The session is refused before any work: nothing is fetched and no alert is asked.
    QVERIFY(s->Report().refused);
    QCOMPARE(s->Report().status, std::string("Refused"));
    QCOMPARE(s->HeadlineLabel()->text(), QStringLiteral("Synchronization Not Started: Tab"));
    QCOMPARE(s->StatusLabel()->text(),
             QStringLiteral("Another sync session of Tab is running: corvane-cli sync Tab (process 4242, started "
                            "2026-12-13 19:40:02). This session did not start; sync again when that one has "
                            "finished."));
    QCOMPARE(s->CancelButton()->text(), QStringLiteral("Close"));
    QVERIFY(!QFile::exists(Pdb(w.UserFolder(QStringLiteral("Tab")), QStringLiteral("Parts"))));
    QVERIFY(w.alerts.asked.empty());  // nothing of its own to show in a log
    // On a refused window PressCancel acts as Close.
    s->PressCancel();

    // Once the lock is released, a new session for the same user runs to completion and fetches
    // Parts.
    running.Release();
    SyncSessionWindow* again = w.app->Sessions().SyncAndroidUser(QStringLiteral("Tab"));
    QVERIFY(again);
    QVERIFY(SyncTestWorld::WaitFinished(again));
    QCOMPARE(again->Report().status, std::string("Complete"));
    QVERIFY(IsWholeDatabase(Pdb(w.UserFolder(QStringLiteral("Tab")), QStringLiteral("Parts"))));
  }

  void OneSessionPerUserAndQuittingAsksFirst() {
    SyncTestWorld w;
    w.AddAndroidUser();
    w.PutDatabase(QStringLiteral("Parts"), Pdb(w.VolumeAppFolder(), QStringLiteral("Parts")));
    SyncSessionWindow* s = w.app->Sessions().SyncAndroidUser(QStringLiteral("Tab"));
    bool checked = false;
    // BlockingQueuedConnection keeps the worker waiting on its first "Database: " status line
    // while the checks below run, so the session is known to be mid-run.
    connect(&s->Worker(), &SyncWorker::statusChanged, this,
            [&](const QString& line) {
              if (checked || !line.startsWith(QStringLiteral("Database: "))) return;
              checked = true;
              // The session is held here, mid-run.
              QCOMPARE(w.app->Sessions().SyncAndroidUser(QStringLiteral("Tab")), s);
              QCOMPARE(w.app->Sessions().Windows().size(), 1);
              QVERIFY(w.app->Sessions().AnyRunning());
              w.alerts.answers = {0};  // "Cancel": not quitting
              // QuitCheck asks because a session runs; the answer Cancel refuses to quit and the
              // answer Quit accepts.
              QVERIFY(!w.app->QuitCheck(nullptr));
              QCOMPARE(w.alerts.asked.back().title, QStringLiteral("A synchronization is in progress."));
              w.alerts.answers = {1};  // "Quit"
              QVERIFY(w.app->QuitCheck(nullptr));
            },
            Qt::BlockingQueuedConnection);
    QVERIFY(SyncTestWorld::WaitFinished(s));
    QVERIFY(checked);
    // Earlier questions are cleared so the last check can show that none is asked once nothing
    // runs.
    w.alerts.asked.clear();
    QVERIFY(w.app->QuitCheck(nullptr));  // nothing runs: no question
    QVERIFY(w.alerts.asked.empty());
  }

  void AnOpenDocumentOfASyncedFileReloads() {
    SyncTestWorld w;
    w.AddAndroidUser();
    const QString desktop = Pdb(w.UserFolder(QStringLiteral("Tab")), QStringLiteral("Parts"));
    // Parts is on the desktop, registered and set to HandheldOverwritesDesktop, so the device's
    // copy replaces it.
    w.PutDatabase(QStringLiteral("Parts"), desktop);
    SyncSettings(w.settings).CheckAddToRegistry("Tab", "Parts", "");
    SyncSettingsParams p;
    SetDefaultKey(p, "Tab");
    p.DBName = "Parts";
    p.SyncMode = kHandheldOverwritesDesktop;
    SyncSettings(w.settings).SaveDatabaseSettingsKey("Tab@@Parts", p);
    // The device's copy has one record more.
    TestDatabase more = PartsDatabase();
    // The added row makes the device copy one record longer than the desktop copy.
    more.rows.push_back({"damson", "1", "2.00", "0", "No Time", "h4", ""});
    QVERIFY(WriteTestDatabase(more, Pdb(w.VolumeAppFolder(), QStringLiteral("Parts"))));
    // The document is opened from the desktop file before the sync and shows its three records.
    Corvane3DatabaseWindow* doc = w.app->OpenPath(desktop, std::nullopt, nullptr);
    QVERIFY(doc);
    QCOMPARE(doc->Document().Engine().RecordCount(), 3);

    SyncSessionWindow* s = w.app->Sessions().SyncAndroidUser(QStringLiteral("Tab"));
    QVERIFY(SyncTestWorld::WaitFinished(s));
    QCOMPARE(s->Report().status, std::string("Complete"));
    // QTRY waits for the open document to reload the replaced file and show the fourth record.
    QTRY_COMPARE(doc->Document().Engine().RecordCount(), 4);
  }

 private:
  // Returns the first visible LogViewer among the top-level windows, or null while none is shown;
  // hidden viewers are skipped.
  static LogViewer* findChildViewer() {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* v = qobject_cast<LogViewer*>(top); v && v->isVisible()) return v;
    return nullptr;
  }
};

// QTEST_MAIN supplies main and runs each private slot, with every _data slot feeding its test's
// rows.
QTEST_MAIN(SyncSessionWindowTest)
#include "SyncSessionWindowTest.moc"
