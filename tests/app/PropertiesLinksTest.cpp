// The Fields page of the Database Properties window on the fields that
// refer to another database: a parent and a child designed from their two
// windows and linked, the other database's fields offered from its schema
// (or asked for by number when it is not in the folder), the engine's
// refusals and warnings shown, each change one undo step, DB Popup and
// External fields with their sizes, and files that pass the checks.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QUndoStack>
#include <QtTest>

#include "AppFixture.h"
#include "AppTestSupport.h"
#include "app/properties/DatabasePropertiesWindow.h"
#include "app/properties/FieldDialog.h"
#include "app/properties/FieldReferenceBox.h"
#include "app/properties/PropertiesFieldsPage.h"
#include "app/document/Corvane3DatabaseDocument.h"
#include "app/databasewindow/Corvane3DatabaseWindow.h"
#include "app/document/LinkNavigation.h"
#include "engine/Database.h"
#include "engine/EngineContext.h"
#include "engine/design/DesignFields.h"
#include "engine/design/DesignLinks.h"
#include "engine/Document.h"
#include "storage/FileCheck.h"

using namespace corvane;
using namespace corvane::app;
using namespace corvane::app::test;

namespace {

using Fixture = AppFixture;

TestDatabase Customers() {
  TestDatabase d;
  d.name = "Customers";
  d.fields = {{"Name", kFieldText, 40, 80}};
  d.rows = {{"Ann"}, {"Bob"}};
  return d;
}

TestDatabase Orders() {
  TestDatabase d;
  d.name = "Orders";
  d.fields = {{"Item", kFieldText, 40, 80}, {"Qty", kFieldInteger, 0, 30}};
  d.rows = {{"Bolt", "3"}, {"Nut", "12"}};
  return d;
}

struct Opened {
  Corvane3DatabaseWindow* window = nullptr;
  DatabasePropertiesWindow* properties = nullptr;
  PropertiesFieldsPage* page = nullptr;
};

// Writes both databases into the folder.
bool WritePair(Fixture& f) {
  return WriteTestDatabase(Customers(), f.File("Customers.pdb")) && WriteTestDatabase(Orders(), f.File("Orders.pdb"));
}

// A database of the folder in a window, with its properties.
Opened OpenProperties(Fixture& f, const char* file) {
  Opened o;
  o.window = f.app.OpenPath(f.File(file), std::nullopt);
  if (!o.window) return o;
  o.properties = ShowDatabaseProperties(*o.window, f.alerts);
  if (o.properties) o.page = o.properties->FieldsPage();
  return o;
}

QStringList Items(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

const MasterRecord& Schema(const Opened& o) { return o.window->Document().Engine().EngineDocument().database().GetMasterRecord(); }

// Every used field's type and what it refers to.
QStringList Design(const Opened& o) {
  const MasterRecord& m = Schema(o);
  QStringList fields;
  for (int f = 0; f < kNumFields; ++f)
    if (FieldType(f, m) != kFieldUnused)
      fields << QStringLiteral("%1 %2 %3").arg(f).arg(QString::fromLatin1(FieldTypeName(FieldType(f, m))),
                                                QString::fromStdString(design::FieldReferenceText(m, f)));
  return fields;
}

int FieldNamed(const Opened& o, const char* name) { return design::FindFieldByName(Schema(o), name); }

// The "Settings" cell of a field's row.
QString SettingsCell(const Opened& o, int field) {
  QTableWidget* t = o.page->Table();
  for (int r = 0; r < t->rowCount(); ++r)
    if (t->item(r, 0)->data(Qt::UserRole).toInt() == field) return t->item(r, 6)->text();
  return QStringLiteral("(no row)");
}

// Fills the Add Field window and presses OK; the window when it stayed open.
QPointer<FieldDialog> AddField(Opened& o, const QString& name, const QString& type,
                                  const std::function<void(FieldReferenceBox*)>& settings = {}) {
  QPointer<FieldDialog> d = o.page->AddField();
  if (!d) return d;
  d->NameEdit()->setText(name);
  d->TypeBox()->setCurrentIndex(d->TypeBox()->findText(type));
  if (settings) settings(d->Settings());
  d->accept();
  return d && d->isVisible() ? d : QPointer<FieldDialog>();
}

bool Closed(const QPointer<FieldDialog>& d) { return d.isNull(); }

// The database as read back from its file by the engine, and its checks.
std::unique_ptr<Database> ReadBack(EngineContext& context, const QString& path) {
  const auto problems = CheckDatabaseFile(path.toStdString());
  if (!problems.empty()) {
    qWarning("%s: %s", qPrintable(path), problems.front().c_str());
    return nullptr;
  }
  auto db = std::make_unique<Database>(context);
  if (!db->OpenFile(path.toStdString()).ok()) return nullptr;
  return db;
}

}  // namespace

class PropertiesLinksTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void TheLinkingTypesAreOffered() {
    Fixture f;
    QVERIFY(WritePair(f));
    Opened o = OpenProperties(f, "Customers.pdb");
    QVERIFY(o.page);
    QPointer<FieldDialog> d = o.page->AddField();
    QVERIFY(d);
    const QStringList types = Items(d->TypeBox());
    for (const char* t : {"Link", "Linked", "DB Popup", "Relationship", "External"})
      QVERIFY2(types.contains(QString::fromLatin1(t)), t);
    // A type without these settings shows none.
    d->TypeBox()->setCurrentIndex(d->TypeBox()->findText(QStringLiteral("Text")));
    QVERIFY(!d->Settings()->DatabaseBox()->isVisibleTo(d));
    QVERIFY(!d->Settings()->SizeBox()->isVisibleTo(d));
    d->TypeBox()->setCurrentIndex(d->TypeBox()->findText(QStringLiteral("Linked")));
    QVERIFY(d->Settings()->DatabaseBox()->isVisibleTo(d));
    // The databases of the folder by their names, this one included.
    QCOMPARE(Items(d->Settings()->DatabaseBox()), (QStringList{QStringLiteral("Customers"), QStringLiteral("Orders")}));
    d->reject();
  }

  void AParentAndItsChildAreDesignedFromTheirWindows() {
    Fixture f;
    QVERIFY(WritePair(f));
    Opened customers = OpenProperties(f, "Customers.pdb");
    QVERIFY(customers.page);

    // A Link field naming Orders, which has no Linked field yet: nothing to
    // choose, and OK is refused with the engine's reason; the window stays.
    QPointer<FieldDialog> d = AddField(customers, QStringLiteral("Orders"), QStringLiteral("Link"), [](FieldReferenceBox* b) {
      b->DatabaseBox()->setCurrentText(QStringLiteral("Orders"));
      QCOMPARE(b->FieldBox()->count(), 0);
      QVERIFY(b->NoteLabel()->text().contains(QStringLiteral("has no Linked field")));
    });
    QVERIFY(d);
    QCOMPARE(f.alerts.Titles().last(), QStringLiteral("Add Field"));
    QVERIFY2(f.alerts.asked.back().text.contains(QStringLiteral("needs the child's Linked field in 'Orders'")),
             qPrintable(f.alerts.asked.back().text));
    QCOMPARE(customers.properties->UndoStack()->count(), 0);
    // Without a child for now: made, with the engine's warning shown.
    d->Settings()->DatabaseBox()->setCurrentText(QString());
    d->accept();
    QVERIFY(Closed(d) || !d->isVisible());
    const int link = FieldNamed(customers, "Orders");
    QVERIFY(link >= 0);
    QCOMPARE(Schema(customers).Fields[static_cast<std::size_t>(link)].fieldtype, kFieldLink);
    QVERIFY(customers.properties->StatusIsWarning());
    QVERIFY(customers.properties->StatusLine()->text().contains(QStringLiteral("names no child database yet")));
    QCOMPARE(SettingsCell(customers, link), QStringLiteral("no child database"));
    QVERIFY(customers.window->SaveDocument());

    // Orders' Linked field names Customers, whose Link fields are offered.
    Opened orders = OpenProperties(f, "Orders.pdb");
    QVERIFY(orders.page);
    d = AddField(orders, QStringLiteral("Customer"), QStringLiteral("Linked"), [](FieldReferenceBox* b) {
      b->DatabaseBox()->setCurrentText(QStringLiteral("Customers"));
      QCOMPARE(Items(b->FieldBox()), QStringList{QStringLiteral("Orders (field 2)")});
    });
    QVERIFY(!d);
    const int linked = FieldNamed(orders, "Customer");
    QVERIFY(linked >= 0);
    QCOMPARE(SettingsCell(orders, linked), QStringLiteral("Link field 2 of 'Customers'"));
    // The other half does not name Orders yet: said, not lost.
    QVERIFY(orders.properties->StatusIsWarning());
    QVERIFY2(orders.properties->StatusLine()->text().contains(QStringLiteral("change it to link the two")),
             qPrintable(orders.properties->StatusLine()->text()));
    QVERIFY(orders.window->SaveDocument());

    // Back in Customers the Link field is chosen and set under the table.
    customers.page->SelectField(link);
    QVERIFY(customers.page->SettingsGroup()->isVisibleTo(customers.page));
    FieldReferenceBox* box = customers.page->Settings();
    QVERIFY(!customers.page->ApplySettingsButton()->isEnabled());
    box->DatabaseBox()->setCurrentText(QStringLiteral("Orders"));
    QCOMPARE(Items(box->FieldBox()), QStringList{QStringLiteral("Customer (field 3)")});
    QVERIFY(customers.page->ApplySettingsButton()->isEnabled());
    customers.page->ApplySettingsButton()->click();
    QCOMPARE(customers.properties->UndoStack()->count(), 1);  // saving ended the history before
    QCOMPARE(SettingsCell(customers, link), QStringLiteral("Linked field 3 of 'Orders'"));
    QVERIFY2(!customers.properties->StatusIsWarning(), qPrintable(customers.properties->StatusLine()->text()));
    QVERIFY(customers.window->SaveDocument());

    // Read back through the engine: both files pass the checks and name
    // each other, and a customer's link leads to its orders.
    EngineContext context;
    auto parent = ReadBack(context, f.File("Customers.pdb"));
    auto child = ReadBack(context, f.File("Orders.pdb"));
    QVERIFY(parent && child);
    QCOMPARE(design::FieldReferenceText(parent->GetMasterRecord(), link), std::string("Linked field 3 of 'Orders'"));
    QCOMPARE(design::FieldReferenceText(child->GetMasterRecord(), linked), std::string("Link field 2 of 'Customers'"));
    QString why;
    const auto target = FollowLink(customers.window->Document().Engine(), 0, link, &why);
    QVERIFY2(target, qPrintable(why));
    QCOMPARE(QFileInfo(target->path).fileName(), QStringLiteral("Orders.pdb"));
    QVERIFY(target->filter);
    QCOMPARE(target->filter->field, linked);
  }

  void ARefusalIsShownAndChangesNothing() {
    Fixture f;
    QVERIFY(WritePair(f));
    Opened o = OpenProperties(f, "Customers.pdb");
    QVERIFY(o.page);
    QVERIFY(Closed(AddField(o, QStringLiteral("Orders"), QStringLiteral("Link"))));
    const int link = FieldNamed(o, "Orders");
    QVERIFY(o.window->SaveDocument());
    // Orders gets a Linked field elsewhere; it is offered here.
    {
      Opened orders = OpenProperties(f, "Orders.pdb");
      QVERIFY(Closed(AddField(orders, QStringLiteral("Customer"), QStringLiteral("Linked"), [](FieldReferenceBox* b) {
        b->DatabaseBox()->setCurrentText(QStringLiteral("Customers"));
      })));
      QVERIFY(orders.window->SaveDocument());
      o.page->SelectField(link);
      o.page->Settings()->DatabaseBox()->setCurrentText(QStringLiteral("Orders"));
      QCOMPARE(o.page->Settings()->FieldBox()->currentText(), QStringLiteral("Customer (field 3)"));
      // ... and then made a Text field before this change is applied.
      orders.properties->FieldsPage()->SelectField(2);
      QPointer<FieldDialog> retype = orders.page->RetypeField();
      QVERIFY(retype);
      retype->TypeBox()->setCurrentIndex(retype->TypeBox()->findText(QStringLiteral("Text")));
      retype->accept();
      QVERIFY(orders.window->SaveDocument());
    }
    const QStringList before = Design(o);
    const int steps = o.properties->UndoStack()->count();
    o.page->ApplySettingsButton()->click();
    QCOMPARE(f.alerts.Titles().last(), QStringLiteral("Field Settings"));
    QVERIFY2(f.alerts.asked.back().text.contains(QStringLiteral("field 3 of 'Orders' is 'Customer', a Text field, not a Linked field")),
             qPrintable(f.alerts.asked.back().text));
    QCOMPARE(o.properties->UndoStack()->count(), steps);
    QCOMPARE(Design(o), before);
    QCOMPARE(SettingsCell(o, link), QStringLiteral("no child database"));
    // The page shows the field as it is again.
    QCOMPARE(o.page->Settings()->DatabaseBox()->currentText(), QString());

    // A database that is not in the folder is taken by number, with a warning.
    o.page->SelectField(link);
    FieldReferenceBox* box = o.page->Settings();
    box->DatabaseBox()->setCurrentText(QStringLiteral("Invoices"));
    QVERIFY(box->FieldNumber()->isVisibleTo(box));
    QVERIFY(box->NoteLabel()->text().contains(QStringLiteral("is not in this folder")));
    box->FieldNumber()->setValue(4);
    QTest::keyClick(box->DatabaseBox()->lineEdit(), Qt::Key_Return);  // as Apply
    QCOMPARE(SettingsCell(o, link), QStringLiteral("Linked field 4 of 'Invoices'"));
    QVERIFY(o.properties->StatusIsWarning());
    QVERIFY(o.properties->StatusLine()->text().contains(QStringLiteral("'Invoices' is not in this folder")));
    // Shown again, the number stays what was set.
    QCOMPARE(o.page->Settings()->FieldNumber()->value(), 4);
  }

  void AReferenceChangeIsOneUndoStep() {
    Fixture f;
    QVERIFY(WritePair(f));
    Opened o = OpenProperties(f, "Customers.pdb");
    QVERIFY(o.page);
    QVERIFY(Closed(AddField(o, QStringLiteral("Orders"), QStringLiteral("Link"), [](FieldReferenceBox* b) {
      b->DatabaseBox()->setCurrentText(QStringLiteral("Parts"));
      b->FieldNumber()->setValue(2);
    })));
    const int link = FieldNamed(o, "Orders");
    QCOMPARE(SettingsCell(o, link), QStringLiteral("Linked field 2 of 'Parts'"));
    // A Relationship through it, by changing the type of a new Text field.
    QVERIFY(Closed(AddField(o, QStringLiteral("Lines"), QStringLiteral("Text"))));
    const int lines = FieldNamed(o, "Lines");
    o.page->SelectField(lines);
    QPointer<FieldDialog> retype = o.page->RetypeField();
    QVERIFY(retype);
    retype->TypeBox()->setCurrentIndex(retype->TypeBox()->findText(QStringLiteral("Relationship")));
    FieldReferenceBox* r = retype->Settings();
    QCOMPARE(Items(r->ThroughBox()), QStringList{QStringLiteral("Orders (field 2)")});
    QCOMPARE(r->DatabaseBox()->currentText(), QStringLiteral("Parts"));
    QVERIFY(!r->DatabaseBox()->isEnabled());
    QCOMPARE(r->FieldNumber()->value(), 2);
    retype->accept();
    QVERIFY(Closed(retype) || !retype->isVisible());
    QCOMPARE(SettingsCell(o, lines), QStringLiteral("Linked field 2 of 'Parts' through 'Orders'"));
    const int steps = o.properties->UndoStack()->count();

    // The child changes: the Relationship follows, in the same one step.
    o.page->SelectField(link);
    o.page->Settings()->DatabaseBox()->setCurrentText(QStringLiteral("Jobs"));
    o.page->Settings()->FieldNumber()->setValue(5);
    o.page->ApplySettingsButton()->click();
    QCOMPARE(o.properties->UndoStack()->count(), steps + 1);
    QCOMPARE(SettingsCell(o, link), QStringLiteral("Linked field 5 of 'Jobs'"));
    QVERIFY(SettingsCell(o, lines).contains(QStringLiteral("of 'Jobs'")));
    QVERIFY(o.window->Document().IsEdited());

    o.properties->UndoStack()->undo();
    QCOMPARE(SettingsCell(o, link), QStringLiteral("Linked field 2 of 'Parts'"));
    QCOMPARE(SettingsCell(o, lines), QStringLiteral("Linked field 2 of 'Parts' through 'Orders'"));
    QCOMPARE(o.properties->StatusLine()->text(), QString());
    // The settings shown are those of the field as it is again.
    o.page->SelectField(link);
    QCOMPARE(o.page->Settings()->DatabaseBox()->currentText(), QStringLiteral("Parts"));
    QCOMPARE(o.page->Settings()->FieldNumber()->value(), 2);
    o.properties->UndoStack()->redo();
    QCOMPARE(SettingsCell(o, link), QStringLiteral("Linked field 5 of 'Jobs'"));
    QVERIFY(o.window->SaveDocument());
    QVERIFY(CheckDatabaseFile(f.File("Customers.pdb").toStdString()).empty());
  }

  void DBPopupAndExternalFieldsWithTheirSizes() {
    Fixture f;
    QVERIFY(WritePair(f));
    Opened o = OpenProperties(f, "Orders.pdb");
    QVERIFY(o.page);
    // A DB Popup is offered the fields of Customers that hold a text.
    QVERIFY(Closed(AddField(o, QStringLiteral("Who"), QStringLiteral("DB Popup"), [](FieldReferenceBox* b) {
      b->DatabaseBox()->setCurrentText(QStringLiteral("Customers"));
      QCOMPARE(Items(b->FieldBox()), QStringList{QStringLiteral("Name (field 1)")});
      QVERIFY(b->SizeBox()->isVisibleTo(b));
      QCOMPARE(b->SizeBox()->maximum(), 244);
      b->SizeBox()->setValue(30);
    })));
    QVERIFY(Closed(AddField(o, QStringLiteral("Tag"), QStringLiteral("External"), [](FieldReferenceBox* b) {
      QVERIFY(!b->DatabaseBox()->isVisibleTo(b));
      QCOMPARE(b->SizeBox()->maximum(), 4096);
      b->SizeBox()->setValue(16);
    })));
    const int who = FieldNamed(o, "Who");
    const int tag = FieldNamed(o, "Tag");
    QCOMPARE(SettingsCell(o, who), QStringLiteral("field 1 of 'Customers'"));
    QCOMPARE(SettingsCell(o, tag), QStringLiteral("16 bytes"));
    QCOMPARE(o.properties->UndoStack()->count(), 2);

    // The External size changes under the table, one step.
    o.page->SelectField(tag);
    QVERIFY(o.page->SettingsGroup()->isVisibleTo(o.page));
    QCOMPARE(o.page->Settings()->SizeBox()->value(), 16);
    o.page->Settings()->SizeBox()->setValue(8);
    o.page->ApplySettingsButton()->click();
    QCOMPARE(o.properties->UndoStack()->count(), 3);
    QCOMPARE(SettingsCell(o, tag), QStringLiteral("8 bytes"));
    // A field without these settings shows none.
    o.page->SelectField(0);
    QVERIFY(!o.page->SettingsGroup()->isVisibleTo(o.page));

    // A DB Popup names a database: without one it is refused, the window stays open.
    QPointer<FieldDialog> d = AddField(o, QStringLiteral("Count"), QStringLiteral("DB Popup"), [](FieldReferenceBox* b) {
      b->DatabaseBox()->setCurrentText(QString());
    });
    QVERIFY(d);
    QVERIFY(f.alerts.asked.back().text.contains(QStringLiteral("needs the database")));
    d->reject();
    QCOMPARE(o.properties->UndoStack()->count(), 3);

    QVERIFY(o.window->SaveDocument());
    EngineContext context;
    auto back = ReadBack(context, f.File("Orders.pdb"));
    QVERIFY(back);
    const MasterRecord& m = back->GetMasterRecord();
    QCOMPARE(m.Fields[static_cast<std::size_t>(who)].fieldtype, kFieldDBPopup);
    QCOMPARE(m.Fields[static_cast<std::size_t>(who)].sizealloc, 30);
    QCOMPARE(design::FieldReferenceText(m, who), std::string("field 1 of 'Customers'"));
    QCOMPARE(m.Fields[static_cast<std::size_t>(tag)].fieldtype, kFieldExternal);
    QCOMPARE(m.Fields[static_cast<std::size_t>(tag)].sizealloc, 8);
    QCOMPARE(back->GetNumRecords(), 2);
  }
};

QTEST_MAIN(PropertiesLinksTest)
#include "PropertiesLinksTest.moc"
