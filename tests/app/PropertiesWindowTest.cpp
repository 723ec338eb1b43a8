// The Database Properties window: its permission, changes made through the
// engine's design operations shown in the database window, undo back to
// the last save, and files that pass the checks.
#include <QComboBox>
#include <QTableWidget>
#include <QUndoStack>
#include <QtTest>

#include "AppFixture.h"
#include "AppTestSupport.h"
#include "app/properties/DatabasePropertiesWindow.h"
#include "app/properties/PropertiesFieldsPage.h"
#include "app/properties/PropertiesProtectionPage.h"
#include "app/properties/PropertiesViewsPage.h"
#include "app/databasewindow/DatabaseTableModel.h"
#include "app/application/Corvane3Application.h"
#include "app/document/Corvane3DatabaseDocument.h"
#include "app/databasewindow/Corvane3DatabaseWindow.h"
#include "engine/Database.h"
#include "engine/design/DesignFields.h"
#include "engine/design/DesignViews.h"
#include "engine/Document.h"
#include "platform/MemorySettingsStore.h"
#include "storage/FileCheck.h"

using namespace corvane;
using namespace corvane::app;
using namespace corvane::app::test;

namespace {

using Fixture = AppFixture;

// Reads the model's horizontal display headers from left to right. The tests use it to see each
// design change as the database window shows it.
QStringList Headers(Corvane3DatabaseWindow* w) {
  QStringList names;
  for (int c = 0; c < w->Model().columnCount(); ++c)
    names << w->Model().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  return names;
}

}  // namespace

class PropertiesWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Each row gives the two-bit properties permission value, whether the window should open, and
  // how many password windows should appear. The "password" row expects one password window even
  // though two answers are queued.
  void OpeningFollowsThePropertiesPermission_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<int>("passwordWindows");
    QTest::newRow("allowed") << 0 << true << 0;
    QTest::newRow("password") << 1 << true << 1;
    QTest::newRow("denied") << 2 << false << 0;
    QTest::newRow("view only") << 3 << false << 0;
  }
  void OpeningFollowsThePropertiesPermission() {
    QFETCH(int, value);
    QFETCH(bool, opens);
    QFETCH(int, passwordWindows);
    Fixture f;
    TestDatabase d = PartsDatabase();
    // Each permission takes two bits of the mask, so the value is shifted left by twice
    // kPermProperties.
    d.permissions = value << (2 * kPermProperties);
    d.password = "pw";
    auto* w = f.Open(d);
    QVERIFY(w);
    // Queued answers for password windows: a wrong one first, then "pw", the database's password.
    f.alerts.passwords = {QStringLiteral("wrong"), QStringLiteral("pw")};
    auto* p = ShowDatabaseProperties(*w, f.alerts);
    QCOMPARE(p != nullptr, opens);
    QCOMPARE(f.alerts.passwordWindows, passwordWindows);
    if (!opens) QCOMPARE(f.alerts.Titles(), QStringList{QStringLiteral("Access Denied")});
    if (p) QCOMPARE(ShowDatabaseProperties(*w, f.alerts), p);  // one window per database window
  }

  // The fields page lists all seven fields by name and type, and the views page lists the two
  // views added here. The quick search box shows Name, and the edit permission box starts at index
  // 0.
  void ListsFieldsViewsAndProtection() {
    Fixture f;
    TestDatabase d = PartsDatabase();
    d.views = {{"By name", 0, 0}, {"By count", 0, 1}};
    auto* w = f.Open(d);
    QVERIFY(w);
    auto* p = ShowDatabaseProperties(*w, f.alerts);
    QVERIFY(p);
    QCOMPARE(p->FieldsPage()->Table()->rowCount(), 7);
    QCOMPARE(p->FieldsPage()->Table()->item(1, 0)->text(), QStringLiteral("Count"));
    QCOMPARE(p->FieldsPage()->Table()->item(1, 1)->text(), QStringLiteral("Integer"));
    QCOMPARE(p->ViewsPage()->Table()->rowCount(), 2);
    QVERIFY(p->ViewsPage()->Table()->item(1, 2)->text().startsWith(QStringLiteral("Count")));
    QCOMPARE(p->ViewsPage()->QuickSearchField()->currentText(), QStringLiteral("Name"));
    QCOMPARE(p->ProtectionPage()->PermissionBox(kPermEdit)->currentIndex(), 0);
  }

  // Makes four undoable steps: three through Apply and one through the fields page's move. It then
  // checks that a refused change adds no step, that undoing everything restores the opened state,
  // and that a save clears the history and writes a file that passes CheckDatabaseFile.
  void ChangesShowAndUndoBackToTheSave() {
    Fixture f;
    auto* w = f.Open(PartsDatabase());
    QVERIFY(w);
    const QString path = w->Document().FilePath();
    const QByteArray saved = ReadBytes(path);
    auto* p = ShowDatabaseProperties(*w, f.alerts);
    QVERIFY(p);
    const QStringList before = Headers(w);
    // Apply runs the design operation under the given title and returns true when the engine took
    // it. Each accepted call adds one step to the page's undo stack.
    QVERIFY(p->Apply(QStringLiteral("Rename"), [](Database& db, design::DesignReport& r) {
      return design::RenameField(db, 0, "Fruit", r);
    }));
    QVERIFY(p->Apply(QStringLiteral("Retype"), [](Database& db, design::DesignReport& r) {
      return design::RetypeField(db, 1, kFieldText, -1, {}, r);
    }));
    QVERIFY(p->Apply(QStringLiteral("Add view"), [](Database& db, design::DesignReport& r) {
      return design::AddView(db, "Everything", nullptr, r);
    }));
    // Row 2 is Price. Moving it up one place puts it before Count, and that move is the fourth
    // undo step.
    p->FieldsPage()->SelectField(2);
    p->FieldsPage()->MoveField(-1);  // Price before Count
    QCOMPARE(Headers(w).first(), QStringLiteral("Fruit"));
    QCOMPARE(Headers(w).at(1), QStringLiteral("Price"));
    QCOMPARE(p->FieldsPage()->Table()->item(2, 1)->text(), QStringLiteral("Text"));
    QVERIFY(w->Document().IsEdited());
    // Three accepted Apply calls plus the move give four steps.
    QCOMPARE(p->UndoStack()->count(), 4);

    // A refused change is told and leaves no undo step.
    QVERIFY(!p->Apply(QStringLiteral("Retype"), [](Database& db, design::DesignReport& r) {
      return design::RetypeField(db, 0, kFieldInteger, -1, {}, r);
    }));
    // The refused operation's alert carries the title passed to Apply, and the engine's reason is
    // in its text.
    QCOMPARE(f.alerts.Titles().last(), QStringLiteral("Retype"));
    QVERIFY(f.alerts.asked.back().text.contains(QStringLiteral("is not a whole number")));
    QCOMPARE(p->UndoStack()->count(), 4);

    while (p->UndoStack()->canUndo()) p->UndoStack()->undo();
    QCOMPARE(Headers(w), before);
    QCOMPARE(p->ViewsPage()->Table()->rowCount(), 0);
    QCOMPARE(p->FieldsPage()->Table()->item(1, 1)->text(), QStringLiteral("Integer"));
    // Redoing replays the first step, the rename. So the save below writes a change and still has
    // history to clear.
    p->UndoStack()->redo();
    QCOMPARE(Headers(w).first(), QStringLiteral("Fruit"));

    // Saving ends the undo history; the file passes the checks.
    QVERIFY(w->SaveDocument());
    QVERIFY(!p->UndoStack()->canUndo());
    // The bytes differ from those read at open because the redone rename was written.
    QVERIFY(ReadBytes(path) != saved);
    QVERIFY(CheckDatabaseFile(path.toStdString()).empty());
  }

  // Two design operations in one Apply count as one change. When the second fails, the first must
  // be rolled back as well: no undo step, the master record's field 0 still named Name, and the
  // table, headers and edited flag as opened.
  void AChangeThatFailsHalfwayLeavesNothingChanged() {
    Fixture f;
    auto* w = f.Open(PartsDatabase());
    auto* p = ShowDatabaseProperties(*w, f.alerts);
    QVERIFY(p);
    const QStringList before = Headers(w);
    // The rename is made, then the retype refused: both are taken back.
    QVERIFY(!p->Apply(QStringLiteral("Two Steps"), [](Database& db, design::DesignReport& r) {
      // Stops at the first refused step. Here the rename succeeds, so control reaches the retype,
      // which is refused.
      if (Result a = design::RenameField(db, 0, "Fruit", r); !a) return a;
      return design::RetypeField(db, 0, kFieldInteger, -1, {}, r);
    }));
    QCOMPARE(f.alerts.Titles().last(), QStringLiteral("Two Steps"));
    QCOMPARE(p->UndoStack()->count(), 0);
    // Reads field 0's name straight from the engine's master record, so the rollback is checked
    // below the window's tables too.
    QCOMPARE(FieldName(0, w->Document().Engine().EngineDocument().database().GetMasterRecord()), std::string("Name"));
    QCOMPARE(p->FieldsPage()->Table()->item(0, 0)->text(), QStringLiteral("Name"));
    QCOMPARE(Headers(w), before);
    QVERIFY(!w->Document().IsEdited());
  }

  void DeletingAFieldAsksFirst() {
    Fixture f;
    auto* w = f.Open(PartsDatabase());
    auto* p = ShowDatabaseProperties(*w, f.alerts);
    QVERIFY(p);
    // Each queued answer is the index of the button the alert returns: 1 leaves all seven rows, 0
    // removes the field.
    p->FieldsPage()->SelectField(5);  // Hidden
    f.alerts.answers = {1};  // Cancel
    p->FieldsPage()->DeleteField();
    QCOMPARE(p->FieldsPage()->Table()->rowCount(), 7);
    f.alerts.answers = {0};  // Delete
    p->FieldsPage()->DeleteField();
    QCOMPARE(p->FieldsPage()->Table()->rowCount(), 6);
    QVERIFY(w->SaveDocument());
    QVERIFY(CheckDatabaseFile(w->Document().FilePath().toStdString()).empty());
  }

  void PermissionsAndQuickSearchFromTheirBoxes() {
    Fixture f;
    auto* w = f.Open(PartsDatabase());
    auto* p = ShowDatabaseProperties(*w, f.alerts);
    QVERIFY(p);
    // "Password required" without a permission password is refused.
    QComboBox* edit = p->ProtectionPage()->PermissionBox(kPermEdit);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand to run the page's
    // handler as a user's choice would.
    edit->setCurrentIndex(1);
    Q_EMIT edit->activated(1);
    QCOMPARE(f.alerts.Titles().last(), QStringLiteral("Permission"));
    // The refusal shows a "Permission" alert and puts the box back to index 0.
    QCOMPARE(edit->currentIndex(), 0);
    // Choosing index 2 in the delete box must store kPermNotAllowed for delete in the master
    // record.
    Q_EMIT p->ProtectionPage()->PermissionBox(kPermDelete)->activated(2);
    QCOMPARE(CheckPermissions(w->Document().Engine().EngineDocument().database().GetMasterRecord(), kPermDelete), kPermNotAllowed);
    QComboBox* quick = p->ViewsPage()->QuickSearchField();
    // Count's entry must exist and must not be the first entry of the box. Activating it stores
    // field index 1 as the quick search field.
    const int count = quick->findText(QStringLiteral("Count"));
    QVERIFY(count > 0);
    Q_EMIT quick->activated(count);
    QCOMPARE(static_cast<int>(w->Document().Engine().EngineDocument().database().GetMasterRecord().quicksearchfield), 1);
  }
};

QTEST_MAIN(PropertiesWindowTest)
#include "PropertiesWindowTest.moc"
