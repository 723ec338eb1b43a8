// The Protection page of the Database Properties window: the fields to
// encipher picked from a list, the password asked twice, undo, refusals
// with the engine's reason, ticks not yet applied kept through other
// changes, and the saved file read with and without the password; the
// filter window offers no enciphered field.
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QTableWidget>
#include <QUndoStack>
#include <QtTest>
#include <memory>

#include "AppFixture.h"
#include "AppTestSupport.h"
#include "app/properties/DatabasePropertiesWindow.h"
#include "app/properties/FilterDialog.h"
#include "app/properties/PropertiesFieldsPage.h"
#include "app/properties/PropertiesProtectionPage.h"
#include "app/properties/PropertiesViewsPage.h"
#include "app/properties/ViewFiltersBox.h"
#include "app/properties/ViewSortBox.h"
#include "app/document/Corvane3DatabaseDocument.h"
#include "app/databasewindow/Corvane3DatabaseWindow.h"
#include "engine/Database.h"
#include "engine/FieldText.h"
#include "engine/design/DesignFields.h"
#include "engine/design/DesignProtection.h"
#include "engine/design/DesignViews.h"
#include "engine/design/SchemaChange.h"
#include "engine/Document.h"
#include "storage/FileCheck.h"

using namespace corvane;
using namespace corvane::app;
using namespace corvane::app::test;

namespace {

using Fixture = AppFixture;

// Every value of every record as text.
std::vector<std::vector<std::string>> Values(const Database& db) {
  // Reads fields 0 to 6 of every record through GetFieldOfRecordNStr, one row of texts per record;
  // the seven matches the seven entries the Protection page lists for the parts database.
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < db.GetNumRecords(); ++i) {
    std::vector<std::string> row;
    for (int f = 0; f < 7; ++f) {
      std::string t;
      GetFieldOfRecordNStr(db, i, f, t);
      row.push_back(t);
    }
    rows.push_back(row);
  }
  return rows;
}

// The file opened as a document is: with the encryption password given
// (none: not deciphered). Null when the open is refused.
std::unique_ptr<Database> OpenWith(EngineContext& context, const QString& path, const char* password) {
  // The Database is built on the caller's context and handed back only when Open succeeds, so a
  // refused open, such as a wrong password, yields null.
  auto db = std::make_unique<Database>(context);
  OpenOptions options;
  // Without a password no callback is set, so enciphered fields are opened but not deciphered and
  // read as stored.
  if (password)
    options.passwords = [password](PasswordKind kind, SecureString& p) {
      // The callback answers only encryption prompts; any other kind of password asked for gets
      // false.
      if (kind != PasswordKind::kEncryption) return false;
      p.Assign(password);
      return true;
    };
  if (!db->Open(path.toStdString(), options).ok()) return nullptr;
  return db;
}

void Check(QListWidget* picker, const QString& name, Qt::CheckState state = Qt::Checked) {
  // The name must match exactly one item. A QCOMPARE failure inside this helper returns only from
  // the helper, so the calling test records the failure but carries on.
  const auto items = picker->findItems(name, Qt::MatchExactly);
  QCOMPARE(items.size(), 1);
  items.first()->setCheckState(state);
}

QStringList Offered(const QComboBox* box) {
  // Item texts in the order the box shows them, so a comparison checks the order as well as the
  // set.
  QStringList names;
  for (int i = 0; i < box->count(); ++i) names << box->itemText(i);
  return names;
}

void ChooseSetting(PropertiesProtectionPage* page, int setting) {
  // The entry is picked by its item data, not its position; findData gives -1 for a setting the
  // box lacks, which leaves nothing selected.
  page->EncryptionSetting()->setCurrentIndex(page->EncryptionSetting()->findData(setting));
}

}  // namespace

class PropertiesProtectionTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void EncipheringTwoPickedFields() {
    Fixture f;
    TestDatabase d = PartsDatabase();
    // A single view, index 0, so the Views page has a view whose sort keys can be checked further
    // on.
    d.views = {{"All", 0, 255}};
    auto* w = f.Open(d);
    QVERIFY(w);
    const QString path = w->Document().FilePath();
    EngineContext context;
    // The file as first saved, opened with no password and nothing yet enciphered, gives the clear
    // values every later read is compared with.
    const auto clear = Values(*OpenWith(context, path, nullptr));
    auto* p = ShowDatabaseProperties(*w, f.alerts);
    QVERIFY(p);
    PropertiesProtectionPage* page = p->ProtectionPage();
    QCOMPARE(page->FieldPicker()->count(), 7);
    QVERIFY(!page->FieldPicker()->isEnabled());  // whole records need no fields
    // Switching to deciphering all at once is what enables the picker.
    page->EncryptionSetting()->setCurrentIndex(page->EncryptionSetting()->findData(design::kEncipherFieldsAtOnce));
    QVERIFY(page->FieldPicker()->isEnabled());
    Check(page->FieldPicker(), QStringLiteral("Name"));
    Check(page->FieldPicker(), QStringLiteral("Price"));
    // Picked fields come back as field indexes in field order: Name is 0 and Price is 2.
    QCOMPARE(page->PickedFields(), (std::vector<int>{0, 2}));
    // Applies the setting, the ticks and the password together; the later undo to "No encryption"
    // shows they form one step.
    QVERIFY(page->EncipherWith(QStringLiteral("s3cret")));
    QCOMPARE(page->EncryptionLabel()->text(), QStringLiteral("Enciphered: Name, Price (deciphered all at once)"));
    // Column 1 of the Fields page shows each field's type, marked for an enciphered field and
    // plain for the others.
    QCOMPARE(p->FieldsPage()->Table()->item(0, 1)->text(), QStringLiteral("Text (enciphered)"));
    QCOMPARE(p->FieldsPage()->Table()->item(1, 1)->text(), QStringLiteral("Integer"));
    QCOMPARE(page->PickedFields(), (std::vector<int>{0, 2}));
    // An enciphered field is no sort key: the first key offered is Count.
    p->ViewsPage()->SelectView(0);
    p->ViewsPage()->Sorts()->AddKey();
    QCOMPARE(p->ViewsPage()->Sorts()->FieldBox(0)->currentText(), QStringLiteral("Count"));
    QVERIFY(p->ViewsPage()->Sorts()->FieldBox(0)->findText(QStringLiteral("Name")) < 0);
    // Takes back the sort key just added, so the next undo reaches the encryption.
    p->UndoStack()->undo();

    // Undone and done again.
    p->UndoStack()->undo();
    QCOMPARE(page->EncryptionLabel()->text(), QStringLiteral("No encryption"));
    // After the undo no field is ticked, because the page shows the database's ticks again.
    QCOMPARE(page->PickedFields(), std::vector<int>{});
    QCOMPARE(p->FieldsPage()->Table()->item(0, 1)->text(), QStringLiteral("Text"));
    p->UndoStack()->redo();
    QCOMPARE(page->PickedFields(), (std::vector<int>{0, 2}));

    QVERIFY(w->SaveDocument());
    // An empty list from the file check means the saved file holds no problem.
    QVERIFY(CheckDatabaseFile(path.toStdString()).empty());
    // Without the password the two fields stay enciphered, the others read.
    auto locked = OpenWith(context, path, nullptr);
    QVERIFY(locked);
    QVERIFY(design::AnyRecordHeldEnciphered(*locked));
    const MasterRecord& m = locked->GetMasterRecord();
    QCOMPARE(int(m.encryptionsetting), design::kEncipherFieldsAtOnce);
    // Only fields 0 and 2 carry the encrypt flag in the master record.
    for (int field = 0; field < 7; ++field) QCOMPARE(m.Fields[static_cast<std::size_t>(field)].encrypt != 0, field == 0 || field == 2);
    const auto without = Values(*locked);
    // Row by row against the clear values: Name and Price must differ, every other column must
    // read the same.
    for (std::size_t r = 0; r < clear.size(); ++r)
      for (std::size_t c = 0; c < 7; ++c) {
        if (c == 0 || c == 2) QVERIFY(without[r][c] != clear[r][c]);
        else QCOMPARE(without[r][c], clear[r][c]);
      }
    // With it every value reads as before; a wrong one is refused.
    QVERIFY(!OpenWith(context, path, "wrong"));
    auto open = OpenWith(context, path, "s3cret");
    QVERIFY(open);
    // Opened with the right password, no record is left enciphered and every value equals the
    // clear one.
    QVERIFY(!design::AnyRecordHeldEnciphered(*open));
    QVERIFY(Values(*open) == clear);
  }

  void RefusalsTellTheReasonAndChangeNothing_data() {
    // Each row gives a setting, a password and a fragment that the refusal's text must contain.
    QTest::addColumn<int>("setting");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("reason");
    // Deciphering on demand with no field ticked is refused even with a usable password.
    QTest::newRow("no field picked") << design::kEncipherFieldsOnDemand << "pw" << "name the fields to encipher";
    // Deciphering whole records needs no ticks, so this row is refused only because of the
    // characters in the password.
    QTest::newRow("password not stored") << design::kEncipherWholeRecords << QStringLiteral("\u5bc6\u7801")
                                         << "a character that a database cannot store";
  }
  void RefusalsTellTheReasonAndChangeNothing() {
    QFETCH(int, setting);
    QFETCH(QString, password);
    QFETCH(QString, reason);
    Fixture f;
    TestDatabase d = PartsDatabase();
    // Adds a heading field after the parts database's fields, so the picker has something to leave
    // out.
    d.fields.push_back({"Section", kFieldHeading, 0, 0});
    auto* w = f.Open(d);
    auto* p = ShowDatabaseProperties(*w, f.alerts);
    QVERIFY(p);
    PropertiesProtectionPage* page = p->ProtectionPage();
    // A heading holds nothing to encipher.
    QCOMPARE(page->FieldPicker()->findItems(QStringLiteral("Section"), Qt::MatchExactly).size(), 0);
    page->EncryptionSetting()->setCurrentIndex(page->EncryptionSetting()->findData(setting));
    // EncipherWith returns false when the engine refuses.
    QVERIFY(!page->EncipherWith(password));
    // The refusal comes as exactly one alert, titled as the encryption password prompt.
    QCOMPARE(f.alerts.Titles(), QStringList{QStringLiteral("Encryption Password")});
    // On failure the alert's whole text is printed, so the engine's actual reason can be seen.
    QVERIFY2(f.alerts.asked.back().text.contains(reason), qPrintable(f.alerts.asked.back().text));
    // A refusal pushes no undo step and leaves the engine's setting at no encryption.
    QCOMPARE(p->UndoStack()->count(), 0);
    QCOMPARE(int(w->Document().Engine().EngineDocument().database().GetMasterRecord().encryptionsetting), design::kNoEncryption);
  }

  // A field that orders or filters the records of a view is not enciphered:
  // the refusal names the views, nothing changes and the ticks stay.
  void EncipheringAFieldThatSortsOrFiltersIsRefused() {
    Fixture f;
    TestDatabase d = PartsDatabase();
    d.views = {{"All", 0, 255}};
    auto* w = f.Open(d);
    auto* p = ShowDatabaseProperties(*w, f.alerts);
    QVERIFY(p);
    // Apply runs the lambda against the engine's database as one undoable step under the given
    // title; this one makes field 0, Name, a sort key of view 0.
    QVERIFY(p->Apply(QStringLiteral("Sort Keys"), [](Database& db, design::DesignReport& r) {
      return design::SetViewSort(db, 0, {{0, true}}, r);
    }));
    QVERIFY(p->Apply(QStringLiteral("Add Filter"), [](Database& db, design::DesignReport& r) {
      design::FilterSpec wanted;
      // Field 1 is Count, tested between 1 and 5.
      wanted.field = 1;
      wanted.test = design::FilterTest::kBetween;
      wanted.text = "1";
      wanted.high = "5";
      FilterType filter;
      std::string why;
      // A filter that BuildFilter cannot make turns into a failed Result carrying its reason.
      if (!design::BuildFilter(db, wanted, filter, why)) return Result::Fail(0, why);
      return design::SetViewFilter(db, 0, 0, filter, r);
    }));
    PropertiesProtectionPage* page = p->ProtectionPage();
    ChooseSetting(page, design::kEncipherFieldsAtOnce);
    // Name and Count stand in a view's way, Price does not, so the refusal should name just the
    // first two.
    for (const char* name : {"Name", "Count", "Price"}) Check(page->FieldPicker(), QString::fromLatin1(name));
    QVERIFY(!page->EncipherWith(QStringLiteral("pw")));
    QCOMPARE(f.alerts.Titles(), QStringList{QStringLiteral("Encryption Password")});
    QCOMPARE(f.alerts.asked.back().text,
             QStringLiteral("'Name' is a sort key of view 'All'; 'Count' is tested by a filter of view 'All'. An "
                            "enciphered field can be neither a sort key nor tested by a filter: first remove them "
                            "from those sort keys and filters"));
    // Two steps: the sort key and the filter. The refused encryption added none.
    QCOMPARE(p->UndoStack()->count(), 2);
    QCOMPARE(int(w->Document().Engine().EngineDocument().database().GetMasterRecord().encryptionsetting), design::kNoEncryption);
    // The refused ticks and setting stay on the page, so the user can adjust them and try again.
    QCOMPARE(page->PickedFields(), (std::vector<int>{0, 1, 2}));
    QCOMPARE(page->EncryptionSetting()->currentData().toInt(), design::kEncipherFieldsAtOnce);
    // Price alone is in no view's way.
    Check(page->FieldPicker(), QStringLiteral("Name"), Qt::Unchecked);
    Check(page->FieldPicker(), QStringLiteral("Count"), Qt::Unchecked);
    // With only Price ticked, the same password is now taken.
    QVERIFY(page->EncipherWith(QStringLiteral("pw")));
    QCOMPARE(page->EncryptionLabel()->text(), QStringLiteral("Enciphered: Price (deciphered all at once)"));
  }

  // The filter window leaves enciphered fields out; a filter a view already
  // holds on one (a file made elsewhere) opens on another field, saying why.
  void TheFilterWindowOffersNoEncipheredField() {
    Fixture f;
    TestDatabase d = PartsDatabase();
    d.views = {{"All", 0, 255}};
    auto* w = f.Open(d);
    auto* p = ShowDatabaseProperties(*w, f.alerts);
    QVERIFY(p);
    PropertiesProtectionPage* page = p->ProtectionPage();
    // The on-demand setting also keeps its ticked fields out of the filter window.
    ChooseSetting(page, design::kEncipherFieldsOnDemand);
    Check(page->FieldPicker(), QStringLiteral("Name"));
    Check(page->FieldPicker(), QStringLiteral("Price"));
    QVERIFY(page->EncipherWith(QStringLiteral("pw")));
    p->ViewsPage()->SelectView(0);
    ViewFiltersBox* filters = p->ViewsPage()->Filters();
    QPointer<FilterDialog> dialog = filters->AddFilter();
    QVERIFY(dialog);
    // Name and Price are left out; the others keep field order. The heading is not in this
    // database.
    QCOMPARE(Offered(dialog->FieldBox()), (QStringList{"Count", "Done", "At", "Hidden", "Notes"}));
    // isVisibleTo checks the label against the dialog, which gives the answer even while the
    // dialog is not on screen.
    QVERIFY(!dialog->ProblemLabel()->isVisibleTo(dialog));
    dialog->reject();

    // Writes straight into the engine's master record, with no undo step, to give view 0 a filter
    // on field 0, Name, as a file made elsewhere could hold.
    MasterRecord& m = w->Document().Engine().EngineDocument().database().GetMasterRecord();
    m.views[0].Filters[0] = EnabledFilter(0);
    // Refresh makes the page read the changed master record before the filter is opened.
    p->Refresh();
    filters->SelectFilter(0);
    dialog = filters->ChangeFilter();
    QVERIFY(dialog);
    // The stored field cannot be offered, so the window falls back to the first offered field,
    // Count.
    QCOMPARE(dialog->FieldBox()->currentText(), QStringLiteral("Count"));
    QCOMPARE(dialog->ProblemLabel()->text(),
             QStringLiteral("\u201cName\u201d is enciphered; a filter cannot test it. Choose another field."));
    dialog->reject();
  }

  // Ticks and the setting not yet applied outlive other changes to the
  // database; a field that goes away takes its tick with it, and one that
  // comes back (undone) is as the database holds it.
  void TicksNotYetAppliedOutliveOtherChanges() {
    Fixture f;
    auto* w = f.Open(PartsDatabase());
    auto* p = ShowDatabaseProperties(*w, f.alerts);
    QVERIFY(p);
    PropertiesProtectionPage* page = p->ProtectionPage();
    // The ticks on Name, Price and Notes, fields 0, 2 and 6, are not applied yet; only the steps
    // below reach the engine.
    ChooseSetting(page, design::kEncipherFieldsOnDemand);
    Check(page->FieldPicker(), QStringLiteral("Name"));
    Check(page->FieldPicker(), QStringLiteral("Price"));
    Check(page->FieldPicker(), QStringLiteral("Notes"));
    // Renaming field 0 keeps its tick; the picker shows the new name in the same row.
    QVERIFY(p->Apply(QStringLiteral("Rename Field"), [](Database& db, design::DesignReport& r) {
      return design::RenameField(db, 0, "Title", r);
    }));
    QVERIFY(p->Apply(QStringLiteral("Permission"), [](Database& db, design::DesignReport& r) {
      return design::SetPermission(db, kPermDelete, kPermNotAllowed, r);
    }));
    QCOMPARE(page->PickedFields(), (std::vector<int>{0, 2, 6}));
    QCOMPARE(page->FieldPicker()->item(0)->text(), QStringLiteral("Title"));
    QCOMPARE(page->EncryptionSetting()->currentData().toInt(), design::kEncipherFieldsOnDemand);
    QVERIFY(page->FieldPicker()->isEnabled());

    // Deleting field 2, Price, takes its tick away and keeps the others.
    QVERIFY(p->Apply(QStringLiteral("Delete Field"), [](Database& db, design::DesignReport& r) {
      return design::DeleteField(db, 2, {}, r);
    }));
    QCOMPARE(page->PickedFields(), (std::vector<int>{0, 6}));
    // Undoing brings the field back as the database holds it, not enciphered and so unticked.
    p->UndoStack()->undo();
    QCOMPARE(page->FieldPicker()->count(), 7);
    QCOMPARE(page->PickedFields(), (std::vector<int>{0, 6}));

    // Applied, the ticks are the database's; an untick not yet applied
    // stays, and undoing the encryption shows the database's again.
    QVERIFY(page->EncipherWith(QStringLiteral("pw")));
    // Unticking Notes is not applied; the permission change that follows must leave it as it is.
    Check(page->FieldPicker(), QStringLiteral("Notes"), Qt::Unchecked);
    QVERIFY(p->Apply(QStringLiteral("Permission"), [](Database& db, design::DesignReport& r) {
      return design::SetPermission(db, kPermAdd, kPermNotAllowed, r);
    }));
    // Title alone: the untick survived the unrelated step.
    QCOMPARE(page->PickedFields(), std::vector<int>{0});
    // Two undos take back the permission and then the encryption, so the page shows the database's
    // state of no ticks and no encryption.
    p->UndoStack()->undo();
    p->UndoStack()->undo();
    QCOMPARE(page->PickedFields(), std::vector<int>{});
    QCOMPARE(page->EncryptionLabel()->text(), QStringLiteral("No encryption"));
  }

  // Set Password asks for the new password twice: the same twice sets it;
  // two different ones, a cancel or an empty first one change nothing.
  void ANewPasswordIsAskedTwice_data() {
    // When encryption is true the encryption password is set, otherwise the permission password.
    QTest::addColumn<bool>("encryption");
    // Typed answers are consumed in order, one per prompt.
    QTest::addColumn<QStringList>("typed");  // "<cancel>" cancels
    // The number of prompts expected before the request ends.
    QTest::addColumn<int>("asked");
    // The text of the last alert, empty when none was shown.
    QTest::addColumn<QString>("told");
    QTest::addColumn<bool>("set");
    QTest::newRow("the same twice") << false << QStringList{"open sesame", "open sesame"} << 2 << "" << true;
    QTest::newRow("two different") << false << QStringList{"open sesame", "open sesam"} << 2
                                   << "The two passwords differ; nothing was changed." << false;
    QTest::newRow("cancelled first") << false << QStringList{"<cancel>"} << 1 << "" << false;
    QTest::newRow("cancelled again") << false << QStringList{"open sesame", "<cancel>"} << 2 << "" << false;
    // An empty first answer ends the request after one prompt without changing anything.
    QTest::newRow("empty") << false << QStringList{""} << 1 << "" << false;
    QTest::newRow("encryption, the same twice") << true << QStringList{"s3cret", "s3cret"} << 2 << "" << true;
    QTest::newRow("encryption, two different") << true << QStringList{"s3cret", "S3cret"} << 2
                                               << "The two passwords differ; nothing was changed." << false;
  }
  void ANewPasswordIsAskedTwice() {
    QFETCH(bool, encryption);
    QFETCH(QStringList, typed);
    QFETCH(int, asked);
    QFETCH(QString, told);
    QFETCH(bool, set);
    Fixture f;
    auto* w = f.Open(PartsDatabase());
    auto* p = ShowDatabaseProperties(*w, f.alerts);
    QVERIFY(p);
    for (const QString& t : typed)
      f.alerts.entered.push_back(t == QStringLiteral("<cancel>") ? std::nullopt : std::optional<QString>(t));
    const QString title = encryption ? QStringLiteral("Encryption Password") : QStringLiteral("Permission Password");
    if (encryption) p->ProtectionPage()->SetEncryptionPassword();
    else p->ProtectionPage()->SetPermissionPassword();
    // The first prompt asks for the new password and the second for the same again; mid(0, asked)
    // keeps only as many labels as were expected, so one prompt means only the first.
    const QStringList labels{title + QStringLiteral(": New password:"), title + QStringLiteral(": The same again:")};
    QCOMPARE(f.alerts.enteredLabels, labels.mid(0, asked));
    // When no alert was shown the expected text is an empty string.
    QCOMPARE(f.alerts.asked.empty() ? QString() : f.alerts.asked.back().text, told);
    // A password that is set makes exactly one undo step; any other outcome makes none.
    QCOMPARE(p->UndoStack()->count(), set ? 1 : 0);
    const MasterRecord& m = w->Document().Engine().EngineDocument().database().GetMasterRecord();
    if (encryption) {
      // When set from no encryption, the engine's setting becomes whole records.
      QCOMPARE(int(m.encryptionsetting), set ? design::kEncipherWholeRecords : design::kNoEncryption);
    } else {
      // FixedText reads the stored permission password, which must be the typed one when set and
      // empty otherwise.
      QCOMPARE(QString::fromStdString(FixedText(m.Password)), set ? typed.first() : QString());
    }
  }
};

QTEST_MAIN(PropertiesProtectionTest)
#include "PropertiesProtectionTest.moc"
