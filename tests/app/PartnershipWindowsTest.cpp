// The partnership wizards (both kinds, with their checks and the first
// sync at step 4), the users windows (list, last-sync line, delete with its
// question) and the connect window, against a folder volume and the
// simulated handheld; every change checked in the settings store.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "SyncTestWorld.h"
#include "app/sync/ConnectWindow.h"
#include "app/sync/PartnershipWizard.h"
#include "app/sync/SyncSessionWindow.h"
#include "app/sync/SyncSessions.h"
#include "app/sync/UsersWindow.h"
#include "app/application/Corvane3LaunchWindow.h"
#include "sync/SyncSettings.h"
#include "sync/SyncUsers.h"

using namespace corvane;
using namespace corvane::app;
using namespace corvane::app::test;

// Each test builds a SyncTestWorld of its own and checks the outcome through that world's settings
// store, the alerts it records and the sync session windows the app opens.
class PartnershipWindowsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void TheAndroidWizardMakesAPartnershipAndSyncs() {
    SyncTestWorld w;
    // Ana is an iPhone user, yet step 2 below refuses Ana for this Android partnership, so names
    // are unique across both kinds of device.
    w.AddIPhoneUser(QStringLiteral("Ana"));
    auto* wizard = new PartnershipWizard(*w.app, w.app->Ui(), w.app->Settings(), PartnershipWizard::Kind::kAndroid);
    QCOMPARE(wizard->StepTitle()->text(), QStringLiteral("Step 1 - Instructions"));
    QVERIFY(wizard->StepText()->text().startsWith(QStringLiteral("Connect your Android phone via its USB connection")));
    // Step 1 gives instructions only, so the name field stays hidden until step 2.
    QVERIFY(!wizard->Field()->isVisibleTo(wizard));

    // No device on the volumes.
    wizard->PressContinue();
    // Step() counts from zero while the titles count from one; a failed device search leaves the
    // wizard on step 0 and records an alert titled Error.
    QCOMPARE(w.alerts.asked.back().title, QStringLiteral("Error"));
    QVERIFY(w.alerts.asked.back().text.startsWith(QStringLiteral("Could not locate any connected drive letters")));
    QCOMPARE(wizard->Step(), 0);

    // With an identity on the volume, Continue finds a device; this identity is what is later
    // stored as the user's pin.
    w.WriteIdentity(w.identity);
    wizard->PressContinue();
    QCOMPARE(wizard->Step(), 1);
    QCOMPARE(wizard->StepTitle()->text(), QStringLiteral("Step 2 - Create a Name for your device"));
    QCOMPARE(wizard->CancelButton()->text(), QStringLiteral("Cancel"));
    QVERIFY(wizard->Field()->isVisibleTo(wizard));

    struct Refused {
      const char* name;
      const char* title;
      const char* text;
    };
    // The three names cover empty text, spaces only (so the name is trimmed before it is checked)
    // and a name already taken; each is refused, leaving the wizard on step 1.
    for (const Refused& r : {Refused{"", "Incorrect Format for User Name", "Please enter a valid and unique User Name"},
                             Refused{"  ", "Incorrect Format for User Name", "Please enter a valid and unique User Name"},
                             Refused{"Ana", "Error", "The name you entered is already used for a device."}}) {
      wizard->Field()->setText(QString::fromUtf8(r.name));
      wizard->PressContinue();
      QCOMPARE(w.alerts.asked.back().title, QString::fromUtf8(r.title));
      QVERIFY2(w.alerts.asked.back().text.startsWith(QString::fromUtf8(r.text)), r.name);
      QCOMPARE(wizard->Step(), 1);
    }
    // The "0" default shows that no refused name left a user count behind.
    QCOMPARE(w.settings.StringOr("NumAndroidUsers", "0"), std::string("0"));

    // A database is put in the volume's app folder before naming so that the first sync at step 4
    // has something to bring over.
    w.PutDatabase(QStringLiteral("Parts"), QDir(w.VolumeAppFolder()).filePath(QStringLiteral("Parts.PDB")));
    // The "!" is dropped: the device line below and the stored name both read "My Tab".
    wizard->Field()->setText(QStringLiteral("My Tab!"));
    wizard->PressContinue();
    QCOMPARE(wizard->Step(), 2);
    QCOMPARE(wizard->StepTitle()->text(), QStringLiteral("Step 3 - Connecting to Android device"));
    QVERIFY(wizard->GotIt());
    QVERIFY(wizard->StepText()->text().endsWith(QStringLiteral("\n\nDevice: My Tab")));
    QCOMPARE(wizard->CancelButton()->text(), QStringLiteral("Close"));
    // Android users are stored under numbered keys that start at 1, with the count kept in
    // NumAndroidUsers.
    QCOMPARE(w.settings.StringOr("NumAndroidUsers", ""), std::string("1"));
    QCOMPARE(w.settings.StringOr("NameForAndroidUser1", ""), std::string("My Tab"));
    QCOMPARE(w.settings.StringOr("PinForAndroidUser1", ""), w.identity);
    QCOMPARE(w.settings.StringOr("DriveForAndroidUser1", ""), w.volume.toStdString());
    // Making the partnership also creates Archive, Backup and Install folders in the user's
    // folder.
    for (const char* sub : {"Archive", "Backup", "Install"})
      QVERIFY(QFileInfo(QDir(w.UserFolder(QStringLiteral("My Tab"))).filePath(QString::fromUtf8(sub))).isDir());

    // Step 4: the first sync.
    wizard->PressContinue();
    // Moving to step 4 opens exactly one sync session window, which runs the first sync.
    QCOMPARE(wizard->Step(), 3);
    QCOMPARE(wizard->StepTitle()->text(), QStringLiteral("Step 4 - Perform First Sync"));
    QCOMPARE(wizard->StepText()->text(),
             QStringLiteral("A Partnership has been created between this Android device and this computer.\n\n"
                            "Device: My Tab"));
    QCOMPARE(wizard->CancelButton()->text(), QStringLiteral("Close"));
    QCOMPARE(w.app->Sessions().Windows().size(), 1);
    SyncSessionWindow* s = w.app->Sessions().Windows().first();
    QVERIFY(SyncTestWorld::WaitFinished(s));
    QCOMPARE(s->Report().status, std::string("Complete"));
    // The sync is checked by its report status and by the database arriving whole in the user's
    // folder.
    QVERIFY(IsWholeDatabase(QDir(w.UserFolder(QStringLiteral("My Tab"))).filePath(QStringLiteral("Parts.PDB"))));
    // QPointer goes null when the wizard is deleted; QTRY_VERIFY keeps the event loop running
    // until then, so an accepted wizard deletes itself.
    QPointer<PartnershipWizard> alive(wizard);
    wizard->PressContinue();
    QCOMPARE(wizard->result(), int(QDialog::Accepted));
    QTRY_VERIFY(alive.isNull());

    // The same device again: it has a partnership already.
    auto* again = new PartnershipWizard(*w.app, w.app->Ui(), w.app->Settings(), PartnershipWizard::Kind::kAndroid);
    // The identity is still on the volume, so step 1's check finds the existing partnership and
    // the wizard stays on step 0; it is closed by hand since it was never accepted.
    again->PressContinue();
    QVERIFY(w.alerts.asked.back().text.startsWith(QStringLiteral("The device connected already has a partnership set up.")));
    QCOMPARE(again->Step(), 0);
    again->close();
  }

  // Every step of the wizard is worked from the keyboard: its letters
  // are its own, the focus is in the field where the step asks for one and
  // on Continue where it does not, and Escape closes it at the end.
  void TheWizardIsWorkedFromTheKeyboardAtEveryStep() {
    SyncTestWorld w;
    w.WriteIdentity(w.identity);
    w.PutDatabase(QStringLiteral("Parts"), QDir(w.VolumeAppFolder()).filePath(QStringLiteral("Parts.PDB")));
    auto* wizard = new PartnershipWizard(*w.app, w.app->Ui(), w.app->Settings(), PartnershipWizard::Kind::kAndroid);
    // Focus checks need the wizard shown and active, or QApplication::focusWidget() stays null.
    wizard->show();
    wizard->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(wizard));
    const auto check = [wizard](int step) {
      QCOMPARE(wizard->Step(), step);
      const QStringList repeated = RepeatedMnemonics(wizard);
      QVERIFY2(repeated.isEmpty(), qPrintable(repeated.join(QLatin1Char('\n'))));
      QVERIFY(LabelsWithoutBuddy(wizard).isEmpty());
      // The widget expected to have focus is the field when the step shows it and Continue
      // otherwise.
      QWidget* expected = wizard->Field()->isVisibleTo(wizard) ? static_cast<QWidget*>(wizard->Field())
                                                                : static_cast<QWidget*>(wizard->ContinueButton());
      // QTRY_COMPARE waits because focus moves through the event loop after a step change.
      QTRY_COMPARE(QApplication::focusWidget(), expected);
    };
    check(0);
    wizard->PressContinue();
    check(1);
    // keyClicks types the letters T, a, b as the device name; it does not press the Tab key.
    QTest::keyClicks(wizard->Field(), QStringLiteral("Tab"));
    QTest::keyClick(wizard->Field(), Qt::Key_Return);  // Continue, from the keyboard
    check(2);
    // At step 3 focus is on Continue, so Space presses it and moves to step 4, starting the sync.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    check(3);
    // value(0) gives null when no session window exists, and the null is checked before waiting.
    SyncSessionWindow* s = w.app->Sessions().Windows().value(0);
    QVERIFY(s && SyncTestWorld::WaitFinished(s));
    // Closing the session window moves activation away, so the wizard is activated again before
    // focus is checked.
    s->close();
    wizard->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(wizard));
    check(3);
    QVERIFY(EscapeCloses(wizard));
  }

  void TheIPhoneWizardMakesAPartnershipAndSyncs() {
    SyncTestWorld w;
    const QString address = w.StartSimulator("Ana's iPhone");
    // The iPhone kind takes its databases from the network folder rather than the volume.
    w.PutDatabase(QStringLiteral("Parts"), QDir(w.NetworkFolder()).filePath(QStringLiteral("Parts.PDB")));
    auto* wizard = new PartnershipWizard(*w.app, w.app->Ui(), w.app->Settings(), PartnershipWizard::Kind::kIPhone);
    QCOMPARE(wizard->StepTitle()->text(), QStringLiteral("Step 1 - Instructions"));
    wizard->PressContinue();
    QCOMPARE(wizard->StepTitle()->text(), QStringLiteral("Step 2 - Connect to iPhone/iPad/iPod touch"));
    QVERIFY(wizard->Field()->isVisibleTo(wizard));

    // Empty text, an address without a scheme and one with another scheme are each refused with
    // the same alert, leaving the wizard on step 1.
    for (const char* bad : {"", "192.168.1.20:8080", "ftp://192.168.1.20"}) {
      wizard->Field()->setText(QString::fromUtf8(bad));
      wizard->PressContinue();
      QCOMPARE(w.alerts.asked.back().title, QStringLiteral("Incorrect Format for Wayfold"));
      QCOMPARE(wizard->Step(), 1);
    }
    // The address that works is accepted even in capitals.
    wizard->Field()->setText(address.toUpper());  // "http://" in any letter case
    wizard->PressContinue();
    QCOMPARE(wizard->Step(), 2);
    QVERIFY(!wizard->Field()->isVisibleTo(wizard));
    QCOMPARE(wizard->StepTitle()->text(), QStringLiteral("Step 3 - Connecting to iPhone/iPad/iPod touch"));
    QVERIFY(wizard->StepText()->text().startsWith(
        QStringLiteral("A Partnership has been created between this iPhone/iPad/iPod touch and this computer.  Now")));
    // The user is named by the device, filtered to letters, digits and spaces.
    QCOMPARE(wizard->UserName(), QStringLiteral("Anas iPhone"));
    // The filtered name is also the one stored in the settings as the only iPhone user.
    QCOMPARE(SyncUsers(w.settings).IPhoneUsers(), std::vector<std::string>{"Anas iPhone"});

    wizard->PressContinue();
    QCOMPARE(wizard->StepTitle()->text(), QStringLiteral("Step 4 - Perform First Sync"));
    SyncSessionWindow* s = w.app->Sessions().Windows().value(0);
    QVERIFY(SyncTestWorld::WaitFinished(s));
    QCOMPARE(s->Report().status, std::string("Complete"));
    QVERIFY(IsWholeDatabase(QDir(w.UserFolder(QStringLiteral("Anas iPhone"))).filePath(QStringLiteral("Parts.PDB"))));
    wizard->PressContinue();
    QCOMPARE(wizard->result(), int(QDialog::Accepted));
    // Accepting sets RescanUsers to YES; CheckRescanFlags then reads it, and the launch window's
    // device list gains the new user.
    QCOMPARE(w.settings.StringOr("RescanUsers", ""), std::string("YES"));
    w.app->LaunchWindow()->CheckRescanFlags();
    QVERIFY(w.app->LaunchWindow()->Devices().size() == 1);
    QCOMPARE(w.app->LaunchWindow()->Devices()[0].description(), QStringLiteral("Anas iPhone : (iPhone/iPad/iPod touch)"));

    // The same device cannot be partnered twice.
    auto* again = new PartnershipWizard(*w.app, w.app->Ui(), w.app->Settings(), PartnershipWizard::Kind::kIPhone);
    // A second wizard given the same address fails at step 3 with an alert and a failure text;
    // Continue then rejects it, and the user count stays at one.
    again->PressContinue();
    again->Field()->setText(address);
    again->PressContinue();
    QCOMPARE(w.alerts.asked.back().title, QStringLiteral("Error: New User Can't be Created"));
    QCOMPARE(again->StepText()->text(), QStringLiteral("A New Partnership could not be created."));
    again->PressContinue();
    QCOMPARE(again->result(), int(QDialog::Rejected));
    QCOMPARE(SyncUsers(w.settings).IPhoneUsers().size(), std::size_t(1));
  }

  void ADeviceThatDoesNotAnswerMakesNoPartnership() {
    SyncTestWorld w;
    auto* wizard = new PartnershipWizard(*w.app, w.app->Ui(), w.app->Settings(), PartnershipWizard::Kind::kIPhone);
    wizard->PressContinue();
    // Nothing answers on port 1 of the local host, so step 3 reports no response and GotIt() stays
    // false.
    wizard->Field()->setText(QStringLiteral("http://127.0.0.1:1"));
    wizard->PressContinue();
    QCOMPARE(wizard->StepText()->text(),
             QStringLiteral("A New Partnership could not be created because the iPhone/iPad/iPod touch did not respond "
                            "at the address given."));
    QVERIFY(!wizard->GotIt());
    wizard->PressContinue();
    QCOMPARE(wizard->result(), int(QDialog::Rejected));
    QVERIFY(SyncUsers(w.settings).IPhoneUsers().empty());
  }

  void TheUsersWindowListsAndDeletesPartnerships() {
    SyncTestWorld w;
    w.AddAndroidUser(QStringLiteral("First"));
    // The second user is added directly with a name, a pin ending in a newline and a drive, so the
    // move to slot 1 below can be checked value by value.
    SyncUsers(w.settings).AddAndroidUser({"Second", "SECOND\n", "/media/second"});
    // Registering Parts for First creates the per-user keys that deleting First must remove.
    SyncSettings(w.settings).CheckAddToRegistry("First", "Parts", "");
    SyncSettings(w.settings).SetAndroidLastSyncInfo("12/01/2026 10:00:00 Second: Complete");
    UsersWindow* users = w.app->ShowAndroidUsers();
    QCOMPARE(users->windowTitle(), QStringLiteral("Android Users"));
    QCOMPARE(users->UserList()->count(), 2);
    QCOMPARE(users->LastSyncLabel()->text(), QStringLiteral("Last Sync: 12/01/2026 10:00:00 Second: Complete"));

    users->SelectUser(QStringLiteral("First"));
    // Answers are button indexes in the order the alert lists them, so 1 picks Cancel and the list
    // keeps both users.
    w.alerts.answers = {1};  // "Cancel"
    users->DeleteUser();
    QCOMPARE(w.alerts.asked.back().title, QStringLiteral("Delete Partnership between this Mac and First"));
    QCOMPARE(w.alerts.asked.back().buttons, (QStringList{"Delete Partnership", "Cancel"}));
    QCOMPARE(users->UserList()->count(), 2);

    // Index 0 picks Delete Partnership.
    w.alerts.answers = {0};
    users->DeleteUser();
    QCOMPARE(users->UserList()->count(), 1);
    QCOMPARE(users->UserList()->item(0)->text(), QStringLiteral("Second"));
    // The second user moved down with its own identity and volume.
    QCOMPARE(w.settings.StringOr("NumAndroidUsers", ""), std::string("1"));
    QCOMPARE(w.settings.StringOr("PinForAndroidUser1", ""), std::string("SECOND\n"));
    QCOMPARE(w.settings.StringOr("DriveForAndroidUser1", ""), std::string("/media/second"));
    // Deleting a user also removes its database list and its per-database entries from the
    // settings.
    QVERIFY(!w.settings.Contains("First::Databases"));
    QVERIFY(!w.settings.Contains("First@@Parts"));
    QVERIFY(QFileInfo(w.UserFolder(QStringLiteral("First"))).isDir());  // the folder stays
    // The launch window sees the deletion after checking its rescan flags, leaving one device.
    w.app->LaunchWindow()->CheckRescanFlags();
    QCOMPARE(w.app->LaunchWindow()->Devices().size(), std::size_t(1));
  }

  void TheConnectWindowAsksTheDeviceItsName() {
    SyncTestWorld w;
    const QString address = w.StartSimulator("Ana");
    SyncSettings(w.settings).SetLastIPAddress("http://10.0.0.9:8080");
    ConnectWindow connect(w.app->Ui(), w.app->Settings());
    // The window opens with the last address stored in the settings.
    QCOMPARE(connect.AddressField()->text(), QStringLiteral("http://10.0.0.9:8080"));

    // An address without the http scheme is refused before any device is asked.
    connect.AddressField()->setText(QStringLiteral("10.0.0.9"));
    QVERIFY(!connect.Continue());
    QCOMPARE(w.alerts.asked.back().title, QStringLiteral("Incorrect Format for Wayfold"));

    // A device without a partnership starts no session.
    connect.AddressField()->setText(address);
    QVERIFY(!connect.Continue());
    QCOMPARE(w.alerts.asked.back().text,
             QStringLiteral("Device ID does not have an active partnership.  Please create one now"));
    // The address is stored as the last one even though no partnership matched, because the device
    // did answer.
    QCOMPARE(w.settings.StringOr("LastIPAddress", ""), address.toStdString());

    // Once a user with the device's own name exists, Continue succeeds and the window gives that
    // name and the address.
    w.AddIPhoneUser(QStringLiteral("Ana"));
    QVERIFY(connect.Continue());
    QCOMPARE(connect.UserName(), QStringLiteral("Ana"));
    QCOMPARE(connect.Address(), address);
  }
};

// QTEST_MAIN supplies main(), and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(PartnershipWindowsTest)
#include "PartnershipWindowsTest.moc"
