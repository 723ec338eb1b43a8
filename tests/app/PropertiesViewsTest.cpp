// The Views page of the Database Properties window: a view's filters made
// and changed in the filter window (every kind of test, NOT, AND/OR and
// parentheses) and its full list of sort keys, each change through the
// engine, undoable, and read back from the saved file.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QUndoStack>
#include <QtTest>

#include "AppFixture.h"
#include "AppTestSupport.h"
#include "app/properties/DatabasePropertiesWindow.h"
#include "app/databasewindow/DatabaseTableModel.h"
#include "app/properties/FilterDialog.h"
#include "app/properties/PropertiesViewsPage.h"
#include "app/properties/ViewFiltersBox.h"
#include "app/properties/ViewSortBox.h"
#include "app/document/Corvane3DatabaseDocument.h"
#include "app/databasewindow/Corvane3DatabaseWindow.h"
#include "engine/DateTimeText.h"
#include "engine/Database.h"
#include "engine/Filters.h"
#include "engine/Views.h"
#include "engine/design/DesignFields.h"
#include "engine/Document.h"
#include "storage/FileCheck.h"
#include "text/FilterWords.h"

using namespace corvane;
using namespace corvane::app;
using namespace corvane::app::test;

namespace {

using Fixture = AppFixture;

// Name, Count, Price, Done, At as in the parts database, a Date and a
// Popup, four records and one view that is active.
TestDatabase ViewsDatabase() {
  // The rows hold values only for the first five fields; the date and popup rows of the test table
  // expect no record to pass.
  TestDatabase d;
  d.fields = {{"Name", kFieldText, 40, 80}, {"Count", kFieldInteger, 0, 30}, {"Price", kFieldFloat, 2, 40},
              {"Done", kFieldCheckbox, 0, 20}, {"At", kFieldTime, 0, 40}, {"Due", kFieldDate, 0, 50},
              {"Kind", kFieldPopup, 0, 50}};
  // Rows, in order, read apple, Banana, cherry, grape in the database window; the expected lists
  // depend on that order and on these values.
  d.rows = {{"apple", "3", "1.50", "1", "08:30:00"},
            {"Banana", "-5", "10.25", "0", "No Time"},
            {"cherry", "12", "0.75", "1", "00:00:00"},
            {"grape", "20", "2.00", "0", "11:00:00"}};
  d.views = {{"All", 0, 255}};
  return d;
}

struct Opened {
  // Each pointer stays null when OpenViews stops before reaching it, so callers check the last one
  // they need.
  Corvane3DatabaseWindow* window = nullptr;
  DatabasePropertiesWindow* properties = nullptr;
  ViewFiltersBox* filters = nullptr;
  ViewSortBox* sorts = nullptr;
};

Opened OpenViews(Fixture& f) {
  Opened o;
  o.window = f.Open(ViewsDatabase());
  // Returns early, leaving the remaining members null.
  if (!o.window) return o;
  o.properties = ShowDatabaseProperties(*o.window, f.alerts);
  if (!o.properties) return o;
  o.properties->ViewsPage()->SelectView(0);
  o.filters = o.properties->ViewsPage()->Filters();
  o.sorts = o.properties->ViewsPage()->Sorts();
  // The popup gets its items through the engine, as the Fields page adds them.
  o.properties->Apply(QStringLiteral("Popup Items"), [](Database& db, design::DesignReport& r) {
    return design::AddPopupItems(db, 6, {"Fruit", "Nut"}, r);
  });
  // Clearing the stack removes the popup step, so each test counts only its own undo steps.
  o.properties->UndoStack()->clear();
  return o;
}

// Reads the live master record each time, so a test sees every change made through the engine as
// soon as it happens.
const ViewType& View0(Corvane3DatabaseWindow* w) { return w->Document().Engine().EngineDocument().database().GetMasterRecord().views[0]; }

QStringList ShownNames(Corvane3DatabaseWindow* w) {
  QStringList names;
  // Column 0 is Name, read in the order the window's model shows its rows, after filtering and
  // sorting.
  for (int r = 0; r < w->Model().rowCount(); ++r) names << w->Model().index(r, 0).data().toString();
  return names;
}

void ChooseField(FilterDialog* d, const QString& name) {
  const int i = d->FieldBox()->findText(name);
  // On failure the missing field's name is printed.
  QVERIFY2(i >= 0, qPrintable(name));
  d->FieldBox()->setCurrentIndex(i);
}

// Fills the filter window by the field's kind of test.
void Fill(FilterDialog* d, const QString& field, const QString& low, const QString& high, int preset, int count) {
  ChooseField(d, field);
  // A nonzero preset selects a date range by preset and count; low and high are then unused.
  if (preset) {
    d->DateRangeButton()->setChecked(true);
    d->PresetBox()->setCurrentIndex(d->PresetBox()->findData(preset));
    d->CountBox()->setValue(count);
  } else if (d->ChoiceBox()->isVisibleTo(d)) {
    d->ChoiceBox()->setCurrentIndex(d->ChoiceBox()->findText(low));
  } else if (d->ContainsText()->isVisibleTo(d)) {
    d->ContainsText()->setText(low);
  } else if (d->DateLowText()->isVisibleTo(d)) {
    d->DateBetweenButton()->setChecked(true);
    d->DateLowText()->setText(low);
    d->DateHighText()->setText(high);
  } else {
    d->LowText()->setText(low);
    d->HighText()->setText(high);
  }
}

}  // namespace

class PropertiesViewsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void EveryKindOfTestIsMadeAndReadBack_data() {
    // Per row: the field, what is typed or chosen, a preset and its count for date ranges, the
    // words the engine gives for the stored filter, and the names the active view should show.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("low");
    QTest::addColumn<QString>("high");
    QTest::addColumn<int>("preset");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("contains") << "Name" << "AN" << "" << 0 << 0 << "contains \"AN\" (ignoring case)" << QStringList{"Banana"};
    QTest::newRow("empty") << "Name" << "" << "" << 0 << 0 << "is empty" << QStringList{};
    // Bounds include both ends: Banana at -5 and apple at 3 pass.
    QTest::newRow("whole numbers") << "Count" << "-5" << "3" << 0 << 0 << "is between -5 and 3" << QStringList{"apple", "Banana"};
    // grape at 2.00 passes on the upper bound, Banana at 10.25 fails.
    QTest::newRow("decimals") << "Price" << "0.5" << "2" << 0 << 0 << "is between 0.5 and 2" << QStringList{"apple", "cherry", "grape"};
    // cherry at 00:00:00 is outside the range, and Banana holds no time.
    QTest::newRow("times") << "At" << "08:00:00" << "12:00:00" << 0 << 0 << "is between 08:00:00 and 12:00:00"
                           << QStringList{"apple", "grape"};
    QTest::newRow("checked") << "Done" << "checked" << "" << 0 << 0 << "is checked" << QStringList{"apple", "cherry"};
    QTest::newRow("not checked") << "Done" << "not checked" << "" << 0 << 0 << "is not checked" << QStringList{"Banana", "grape"};
    QTest::newRow("popup item") << "Kind" << "Nut" << "" << 0 << 0 << "is \"Nut\"" << QStringList{};
    QTest::newRow("date range") << "Due" << "" << "" << int(kPresetToday) << 1 << "is today" << QStringList{};
    QTest::newRow("date range of n") << "Due" << "" << "" << int(kPresetPastNDays) << 30
                                     << "is between 30 days ago and today" << QStringList{};
    // The dates row leaves its values empty; the test fills them in.
    QTest::newRow("dates") << "Due" << "" << "" << 0 << 0 << "" << QStringList{};
  }
  void EveryKindOfTestIsMadeAndReadBack() {
    QFETCH(QString, field);
    QFETCH(QString, low);
    QFETCH(QString, high);
    QFETCH(int, preset);
    QFETCH(int, count);
    QFETCH(QString, words);
    QFETCH(QStringList, shown);
    Fixture f;
    Opened o = OpenViews(f);
    QVERIFY(o.filters);
    const Database& db = o.window->Document().Engine().EngineDocument().database();
    if (field == QStringLiteral("Due") && !preset) {  // dates as the database writes them
      // Dates are formed by Date2Str in the database's formats, so the typed text is in the form
      // the filter window parses, and the expected words are built from the same texts.
      low = QString::fromStdString(Date2Str(db.Formats(), 3, 14, 2024));
      high = QString::fromStdString(Date2Str(db.Formats(), 4, 1, 2024));
      words = QStringLiteral("is between %1 and %2").arg(low, high);
    }
    QPointer<FilterDialog> dialog = o.filters->AddFilter();
    QVERIFY(dialog);
    Fill(dialog, field, low, high, preset, count);
    dialog->accept();
    // An accepted filter closes the dialog or deletes it, which QPointer turns into null; on
    // failure the problem label's text is printed.
    QVERIFY2(dialog.isNull() || !dialog->isVisible(), qPrintable(dialog ? dialog->ProblemLabel()->text() : QString()));
    QCOMPARE(o.properties->UndoStack()->count(), 1);
    QCOMPARE(o.filters->Table()->rowCount(), 1);
    // The first filter slot of view 0 must now be enabled and hold the new test.
    const FilterType stored = View0(o.window).Filters[0];
    QVERIFY(stored.enabled);
    QCOMPARE(QString::fromStdString(text::FilterTestText(db, stored)), words);
    // The view is active: the database window shows what passes.
    QCOMPARE(ShownNames(o.window).join(QLatin1Char(',')), shown.join(QLatin1Char(',')));

    // Opened again, the window shows the filter as it was made; accepted
    // unchanged it is no change.
    dialog = o.filters->ChangeFilter();
    QVERIFY(dialog);
    QCOMPARE(dialog->FieldBox()->currentText(), field);
    if (preset) {
      QVERIFY(dialog->DateRangeButton()->isChecked());
      QCOMPARE(dialog->PresetBox()->currentData().toInt(), preset);
      QCOMPARE(dialog->CountBox()->value(), count);
    }
    dialog->accept();
    // Accepting without a change pushes nothing, so the count stays at 1.
    QCOMPARE(o.properties->UndoStack()->count(), 1);
  }

  void RefusedEntriesKeepTheWindowOpenWithTheReason_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("low");
    QTest::addColumn<QString>("high");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not a number") << "Count" << "x" << "5" << "'x' is not a whole number";
    // An empty low value is refused as not a time.
    QTest::newRow("not a time") << "At" << "" << "10:00:00" << "'' is not a time";
    // The reason fragment is all this row checks about the typed character.
    QTest::newRow("not stored") << "Name" << QStringLiteral("\u4e2d") << "" << "a database cannot store";
  }
  void RefusedEntriesKeepTheWindowOpenWithTheReason() {
    QFETCH(QString, field);
    QFETCH(QString, low);
    QFETCH(QString, high);
    QFETCH(QString, reason);
    Fixture f;
    Opened o = OpenViews(f);
    QVERIFY(o.filters);
    QPointer<FilterDialog> dialog = o.filters->AddFilter();
    Fill(dialog, field, low, high, 0, 0);
    dialog->accept();
    // A refused entry keeps the dialog open and visible.
    QVERIFY(dialog && dialog->isVisible());
    QVERIFY2(dialog->ProblemLabel()->text().contains(reason), qPrintable(dialog->ProblemLabel()->text()));
    QCOMPARE(o.properties->UndoStack()->count(), 0);
    // Filter slot 0 stays disabled, so the engine's view is unchanged.
    QVERIFY(!View0(o.window).Filters[0].enabled);
    dialog->reject();
  }

  // Name contains "e" AND (Count between 1 and 5 OR NOT Done is checked):
  // apple (3, checked) and grape (20, not checked) pass; left to right
  // without the parentheses Banana would pass too.
  void FiltersWithAndOrNotAndParenthesesReadBackFromTheFile() {
    Fixture f;
    Opened o = OpenViews(f);
    QVERIFY(o.filters);
    // QVERIFY inside the lambda returns from the lambda only; the failure is still recorded.
    auto add = [&](const QString& field, const QString& low, const QString& high, auto&& more) {
      QPointer<FilterDialog> d = o.filters->AddFilter();
      QVERIFY(d);
      Fill(d, field, low, high, 0, 0);
      more(d.data());
      d->accept();
      QVERIFY(d.isNull() || !d->isVisible());
    };
    add(QStringLiteral("Name"), QStringLiteral("e"), QString(), [](FilterDialog* d) {
      // The first filter has nothing before it to join, so OR is disabled.
      QVERIFY(!d->OrButton()->isEnabled());  // the first filter joins nothing
    });
    add(QStringLiteral("Count"), QStringLiteral("1"), QStringLiteral("5"), [](FilterDialog* d) {
      // AND is the default join.
      QVERIFY(d->AndButton()->isChecked());
      // An opening parenthesis before the Count test; the Done test below closes it.
      d->OpenBox()->setChecked(true);
    });
    add(QStringLiteral("Done"), QStringLiteral("checked"), QString(), [](FilterDialog* d) {
      d->OrButton()->setChecked(true);
      d->NotBox()->setChecked(true);
      d->CloseBox()->setChecked(true);
    });
    // cherry has an e, but its Count of 12 is outside the range and its ticked Done makes NOT
    // fail, so it is shown no more than Banana, which has no e.
    QCOMPARE(ShownNames(o.window), (QStringList{"apple", "grape"}));
    QCOMPARE(o.filters->Table()->rowCount(), 3);
    // Column 0 holds the join and column 1 the test, with the closing parenthesis attached.
    QCOMPARE(o.filters->Table()->item(2, 0)->text(), QStringLiteral("OR"));
    QCOMPARE(o.filters->Table()->item(2, 1)->text(), QStringLiteral("NOT Done is checked)"));
    QCOMPARE(o.filters->WordsLabel()->text(),
             QStringLiteral("Shows the records where Name contains \"e\" (ignoring case) AND "
                            "(Count is between 1 and 5 OR NOT Done is checked)."));
    QCOMPARE(o.properties->UndoStack()->count(), 3);

    // Saved and read back through the engine: the view holds the three
    // filters and, made active, shows the same records.
    QVERIFY(o.window->SaveDocument());
    const QString path = o.window->Document().FilePath();
    // An empty result from the file check means no problem was found in the file.
    QVERIFY(CheckDatabaseFile(path.toStdString()).empty());
    EngineContext context;
    Database back(context);
    QVERIFY(back.OpenFile(path.toStdString()).ok());
    const ViewType& v = back.GetMasterRecord().views[0];
    // Slot 0 tests field 0; slot 1 opens the parenthesis; slot 2 is both negated and joined by OR
    // and closes it; slot 3 is unused.
    QCOMPARE(v.Filters[0].whichfield, 0);
    QCOMPARE(int(v.Filters[1].parenthesis), int(kFilterOpenParen));
    QCOMPARE(int(v.Filters[2].filtermode), int(kFilterNegate | kFilterOr));
    QCOMPARE(int(v.Filters[2].parenthesis), int(kFilterCloseParen));
    QVERIFY(!v.Filters[3].enabled);
    // The view is made active in the reopened database and its filter table is built, so the row
    // count checks the stored filters themselves.
    QCOMPARE(SetViewActive(0, back), 0);
    back.CreateFilterTable();
    QCOMPARE(back.View().NumFilteredRows(), 2);

    // Moved, changed and removed, each one step back.
    o.filters->SelectFilter(0);
    o.filters->MoveFilter(1);
    QCOMPARE(o.filters->SelectedFilter(), 1);
    QCOMPARE(View0(o.window).Filters[0].whichfield, 1);
    o.filters->SelectFilter(2);
    QPointer<FilterDialog> d = o.filters->ChangeFilter();
    QVERIFY(d->NotBox()->isChecked() && d->OrButton()->isChecked() && d->CloseBox()->isChecked());
    d->NotBox()->setChecked(false);
    d->accept();
    // Only the negate bit is checked; OR stays set.
    QVERIFY(!(View0(o.window).Filters[2].filtermode & kFilterNegate));
    o.filters->SelectFilter(0);
    // Removing the first filter leaves two rows and empties slot 2.
    o.filters->RemoveFilter();
    QCOMPARE(o.filters->Table()->rowCount(), 2);
    QVERIFY(!View0(o.window).Filters[2].enabled);
    // Saving evidently emptied the stack, as the count of exactly three steps here shows: the
    // move, the change and the remove.
    QCOMPARE(o.properties->UndoStack()->count(), 3);
    // Three undos bring back the order, the NOT and the removed filter.
    o.properties->UndoStack()->undo();
    o.properties->UndoStack()->undo();
    o.properties->UndoStack()->undo();
    QCOMPARE(o.filters->Table()->rowCount(), 3);
    QCOMPARE(ShownNames(o.window), (QStringList{"apple", "grape"}));
    QCOMPARE(View0(o.window).Filters[0].whichfield, 0);
    // Six filters at most.
    for (int i = 0; i < 3; ++i) add(QStringLiteral("Name"), QStringLiteral("a"), QString(), [](FilterDialog*) {});
    QCOMPARE(o.filters->Table()->rowCount(), 6);
    // With all six slots used, AddFilter opens no window and returns null.
    QVERIFY(!o.filters->AddFilter());
  }

  // Three keys added, changed, reordered and removed; the records follow
  // the active view; the file holds the keys.
  void SortKeysAreAFullList() {
    Fixture f;
    Opened o = OpenViews(f);
    QVERIFY(o.sorts);
    QCOMPARE(o.sorts->Table()->rowCount(), 0);
    o.sorts->AddKey();
    o.sorts->AddKey();
    o.sorts->AddKey();
    QCOMPARE(o.sorts->Table()->rowCount(), 3);
    // A fourth key is ignored.
    o.sorts->AddKey();  // three at most
    QCOMPARE(o.sorts->Table()->rowCount(), 3);
    // Key 1: Done descending; key 2: Count; key 3: Name.
    auto choose = [&](int row, const QString& field, int order) {
      QComboBox* box = o.sorts->FieldBox(row);
      const int i = box->findText(field);
      QVERIFY2(i >= 0, qPrintable(field));
      box->setCurrentIndex(i);
      Q_EMIT box->activated(i);
      o.sorts->OrderBox(row)->setCurrentIndex(order);
      Q_EMIT o.sorts->OrderBox(row)->activated(order);
    };
    choose(0, QStringLiteral("Done"), 1);
    choose(1, QStringLiteral("Count"), 0);
    choose(2, QStringLiteral("Name"), 0);
    // Done descending puts apple and cherry, both ticked, first; within each group Count orders
    // them: 3 before 12, and -5 before 20.
    QCOMPARE(ShownNames(o.window), (QStringList{"apple", "cherry", "Banana", "grape"}));
    const auto& sorts = View0(o.window).Sorts;
    // Done is field 3 and is stored with direction 0; Count is field 1 and Name field 0.
    QCOMPARE(int(sorts[0].whichfield), 3);
    QCOMPARE(int(sorts[0].direction), 0);
    QCOMPARE(int(sorts[1].whichfield), 1);
    QCOMPARE(int(sorts[2].whichfield), 0);
    // Count first, then Done; Name removed.
    o.sorts->SelectKey(1);
    o.sorts->MoveKey(-1);
    QCOMPARE(o.sorts->SelectedKey(), 0);
    QCOMPARE(o.sorts->FieldBox(0)->currentText(), QStringLiteral("Count"));
    o.sorts->SelectKey(2);
    o.sorts->RemoveKey();
    QCOMPARE(o.sorts->Table()->rowCount(), 2);
    // Count ascending alone decides the order: -5, 3, 12, 20.
    QCOMPARE(ShownNames(o.window), (QStringList{"Banana", "apple", "cherry", "grape"}));
    QCOMPARE(QString::fromStdString(text::SortText(o.window->Document().Engine().EngineDocument().database(), View0(o.window).Sorts)),
             QStringLiteral("Count ascending, then Done descending"));

    QVERIFY(o.window->SaveDocument());
    EngineContext context;
    Database back(context);
    QVERIFY(back.OpenFile(o.window->Document().FilePath().toStdString()).ok());
    const auto& saved = back.GetMasterRecord().views[0].Sorts;
    QCOMPARE(int(saved[0].whichfield), 1);
    QCOMPARE(int(saved[1].whichfield), 3);
    QCOMPARE(int(saved[1].direction), 0);
    // The third slot holds kNoField, which marks it unused.
    QCOMPARE(int(saved[2].whichfield), int(kNoField));

    // Undo goes back to the save, not further.
    QVERIFY(!o.properties->UndoStack()->canUndo());
    o.sorts->SelectKey(0);
    // After the first removal row 0 stays selected, so the second call removes the other key.
    o.sorts->RemoveKey();
    o.sorts->RemoveKey();
    QCOMPARE(o.sorts->Table()->rowCount(), 0);
    // Two undos restore both keys in their places, with Done still descending in row 1.
    o.properties->UndoStack()->undo();
    o.properties->UndoStack()->undo();
    QCOMPARE(o.sorts->Table()->rowCount(), 2);
    QCOMPARE(o.sorts->FieldBox(1)->currentText(), QStringLiteral("Done"));
    QCOMPARE(o.sorts->OrderBox(1)->currentText(), QStringLiteral("Descending"));
  }

  void WithoutAViewTheBoxesWait() {
    Fixture f;
    TestDatabase d = ViewsDatabase();
    // No view at all, so both boxes are disabled.
    d.views.clear();
    auto* w = f.Open(d);
    auto* p = ShowDatabaseProperties(*w, f.alerts);
    QVERIFY(p);
    QVERIFY(!p->ViewsPage()->Filters()->isEnabled());
    QVERIFY(!p->ViewsPage()->Sorts()->isEnabled());
    // No filter window opens, and adding a key pushes no step.
    QVERIFY(!p->ViewsPage()->Filters()->AddFilter());
    p->ViewsPage()->Sorts()->AddKey();
    QCOMPARE(p->UndoStack()->count(), 0);
  }
};

QTEST_MAIN(PropertiesViewsTest)
#include "PropertiesViewsTest.moc"
