// Working every window with the keyboard alone: each Alt+letter has one
// owner (menus included), labels with a letter have a control to go to,
// Tab walks the controls in reading order and comes back to the start,
// the record form starts on its first field, and the database window's
// documented shortcuts reach their commands.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>
#include <functional>
#include <memory>

#include "AppFixture.h"
#include "AppTestSupport.h"
#include "FormTestSupport.h"
#include "app/application/Corvane3LaunchWindow.h"
#include "app/databasewindow/DatabaseTableModel.h"
#include "app/databasewindow/FindPanel.h"
#include "app/databasewindow/ImportNewDatabasePanel.h"
#include "app/databasewindow/SortPanel.h"
#include "app/document/Corvane3DatabaseDocument.h"
#include "app/document/DocumentUndo.h"
#include "app/preferences/PreferencesWindow.h"
#include "app/properties/DatabasePropertiesWindow.h"
#include "app/recordform/PopupListEditor.h"
#include "app/recordform/RecordForm.h"
#include "app/sync/ConnectWindow.h"
#include "app/sync/PartnershipWizard.h"
#include "storage/FieldTypes.h"

using namespace corvane;
using namespace corvane::app;
using namespace corvane::app::test;

namespace {

// Declared ahead so MakeWindow can take a Fixture before the struct is defined.
struct Fixture;
using MakeWindow = std::function<QWidget*(Fixture&)>;
// Most Tab presses TabChain may follow; a chain that reaches this length is treated as Tab never
// returning to the start.
constexpr int kTabLimit = 80;

// True when `expected` appears in `chain` in this order (other controls
// may come between).
bool InOrder(const QStringList& chain, const QStringList& expected) {
  // Each name is searched for after the previous match. For chain {A, X, B}, expected {A, B} finds
  // A at 0 and B at 2, giving true; expected {B, A} finds B at 2, then no A from index 3, giving
  // false. An empty `expected` is always true.
  qsizetype at = 0;
  for (const QString& name : expected) {
    at = chain.indexOf(name, at);
    if (at < 0) return false;
    ++at;
  }
  return true;
}

// The app, with the windows a test makes itself (closed before the app).
struct Fixture : AppFixture {
  // Starts the app as AppFixture does by default.
  Fixture() = default;
  // Starts the app at once in the given locale, for the German rows.
  explicit Fixture(const QLocale& locale) : AppFixture(Start::kNow, locale) {}
  // Members of the derived struct are destroyed before the AppFixture base, so these windows go
  // before the app does.
  std::vector<std::unique_ptr<QWidget>> owned;
  // Takes ownership and hands back the same pointer, so a table lambda can return it directly.
  QWidget* Own(QWidget* w) {
    owned.emplace_back(w);
    return w;
  }
};

Corvane3DatabaseWindow* OpenParts(Fixture& f) { return f.Open(PartsDatabase()); }

// Counts every action under `window` carrying `key` among its shortcuts and returns the last one
// found, so a caller can detect a key given to two actions. With no match it returns null and sets
// the count to 0.
QAction* ActionWithShortcut(QWidget* window, const QKeySequence& key, int* count) {
  QAction* found = nullptr;
  *count = 0;
  for (QAction* a : window->findChildren<QAction*>())
    if (a->shortcuts().contains(key)) {
      found = a;
      ++*count;
    }
  return found;
}

// The preferences window opened by a shortcut is reached only through the top-level widgets; the
// first visible one is returned, or null.
PreferencesWindow* ShownPreferences() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* p = qobject_cast<PreferencesWindow*>(w); p && p->isVisible()) return p;
  return nullptr;
}

}  // namespace

// Lets QTest data columns hold a MakeWindow.
Q_DECLARE_METATYPE(MakeWindow)

class KeyboardTest : public QObject {
  Q_OBJECT

 private:
  // Each window of the app, made in a running app; the names Tab must
  // visit, in this order.
  static void WindowTable() {
    // Shared by three data functions: each row builds one window in a running app. An empty order
    // list places no demand on the Tab order, since InOrder accepts it.
    QTest::addColumn<MakeWindow>("make");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("database window")
        << MakeWindow([](Fixture& f) -> QWidget* { return OpenParts(f); })
        << QStringList{"Records", "New record", "Sort", "Find", "Quick search"};
    QTest::newRow("record form") << MakeWindow([](Fixture& f) -> QWidget* {
      auto* w = OpenParts(f);
      // A failed open yields null, which the slot's QVERIFY(window) reports.
      return w ? w->OpenRecordForm(0, false) : nullptr;
    }) << QStringList{"Name", "Count", "Price", "Save", "Cancel", "Delete", "New"};
    QTest::newRow("properties window") << MakeWindow([](Fixture& f) -> QWidget* {
      auto* w = OpenParts(f);
      return w ? ShowDatabaseProperties(*w, f.alerts) : nullptr;
    }) << QStringList{"Fields"};
    QTest::newRow("preferences") << MakeWindow([](Fixture& f) -> QWidget* {
      // Windows made here are owned by the fixture.
      return f.Own(new PreferencesWindow(f.app, f.app.Ui(), f.app.Settings()));
    }) << QStringList{"Date format", "Time format", "Decimal separator", "Delimiter"};
    QTest::newRow("launch window")
        << MakeWindow([](Fixture& f) -> QWidget* { return f.app.LaunchWindow(); })
        << QStringList{"The users of the selected kind of device", "Database files", "Browse for a database file",
                       "Preferences\u2026", "Quit"};
    QTest::newRow("new database panel") << MakeWindow([](Fixture& f) -> QWidget* {
      return f.Own(new ImportNewDatabasePanel(f.app, f.alerts, f.settings));
    }) << QStringList{"Database name", "Text file", "Browse\u2026", "First line has field names", "Import\u2026", "Cancel"};
    QTest::newRow("find panel") << MakeWindow([](Fixture& f) -> QWidget* {
      auto* w = OpenParts(f);
      return w ? w->Finder() : nullptr;
    }) << QStringList{"Find text", "Search all fields", "Case sensitive", "Field begins with the text"};
    QTest::newRow("sort panel") << MakeWindow([](Fixture& f) -> QWidget* {
      auto* w = OpenParts(f);
      if (!w) return nullptr;
      // The sort panel is returned only after it has been shown.
      w->ShowSortPanel();
      return w->Sorter();
    }) << QStringList{};
    QTest::newRow("popup list editor") << MakeWindow([](Fixture& f) -> QWidget* {
      const QString path = f.File("Lists.pdb");
      // A one-field popup database with two items; a failed write or open yields null.
      if (!WritePopupDatabase(path, kFieldPopup, {{"Red", 0}, {"Blue", 0}})) return nullptr;
      auto* w = f.app.OpenPath(path, std::nullopt);
      return w ? f.Own(new PopupListEditor(w->Document().Engine(), 0, &w->Undo(), f.alerts, w)) : nullptr;
    }) << QStringList{};
    QTest::newRow("partnership wizard") << MakeWindow([](Fixture& f) -> QWidget* {
      return f.Own(new PartnershipWizard(f.app, f.app.Ui(), f.app.Settings(), PartnershipWizard::Kind::kIPhone));
    }) << QStringList{};
    QTest::newRow("connect window") << MakeWindow([](Fixture& f) -> QWidget* {
      return f.Own(new ConnectWindow(f.app.Ui(), f.app.Settings()));
    }) << QStringList{"Device address"};
  }

 private:
  // The window of the current row, in an app with `locale`: each Alt letter
  // has one owner and each label with a letter a buddy.
  static void LettersHaveOneOwner(const QLocale& locale) {
    // QFETCH works here because the helper is only called from data-driven slots, during their
    // current row.
    QFETCH(MakeWindow, make);
    // A fresh app per row and locale, so mnemonics of one window never mix with another row's.
    Fixture f(locale);
    QWidget* window = make(f);
    QVERIFY(window);
    const QStringList repeated = RepeatedMnemonics(window);
    // Joining the offending entries puts each repeated letter on its own line of the failure
    // message.
    QVERIFY2(repeated.isEmpty(), qPrintable(repeated.join(QLatin1Char('\n'))));
    const QStringList literal = LabelsWithoutBuddy(window);
    QVERIFY2(literal.isEmpty(), qPrintable(literal.join(QLatin1Char('\n'))));
  }

 private Q_SLOTS:
  void EachAltLetterHasOneOwner_data() { WindowTable(); }
  // The C locale keeps the untranslated texts.
  void EachAltLetterHasOneOwner() { LettersHaveOneOwner(QLocale::c()); }

  // The same in German: the translation gives each letter one owner too.
  void EachAltLetterHasOneOwnerInGerman_data() { WindowTable(); }
  // The same windows with the German texts, where letters can collide differently.
  void EachAltLetterHasOneOwnerInGerman() { LettersHaveOneOwner(QLocale(QLocale::German, QLocale::Germany)); }

  void DialogsStartOnTheirFirstFieldAndCloseOnEscape_data() {
    QTest::addColumn<MakeWindow>("make");
    QTest::addColumn<QString>("first");  // the control that has the focus when the window opens
    QTest::addColumn<int>("tab");        // the properties window's page shown (-1: none)
    // Reused by three rows that differ only in the page shown; the properties window always starts
    // on "Fields".
    const MakeWindow properties = [](Fixture& f) -> QWidget* {
      auto* w = OpenParts(f);
      return w ? ShowDatabaseProperties(*w, f.alerts) : nullptr;
    };
    QTest::newRow("properties window, Fields") << properties << "Fields" << 0;
    QTest::newRow("properties window, Views") << properties << "Fields" << 1;
    QTest::newRow("properties window, Protection") << properties << "Fields" << 2;
    QTest::newRow("sort panel") << MakeWindow([](Fixture& f) -> QWidget* {
      auto* w = OpenParts(f);
      if (!w) return nullptr;
      w->ShowSortPanel();
      return w->Sorter();
    }) << "Primary sort field" << -1;
    QTest::newRow("partnership wizard") << MakeWindow([](Fixture& f) -> QWidget* {
      return f.Own(new PartnershipWizard(f.app, f.app.Ui(), f.app.Settings(), PartnershipWizard::Kind::kIPhone));
    }) << "Continue" << -1;
    QTest::newRow("connect window") << MakeWindow([](Fixture& f) -> QWidget* {
      return f.Own(new ConnectWindow(f.app.Ui(), f.app.Settings()));
    }) << "Device address" << -1;
  }
  // The window opens on its first field; every label naming a field (one
  // ending in ":") goes to it; the properties window's pages each have
  // a control to start on; Escape closes the window.
  void DialogsStartOnTheirFirstFieldAndCloseOnEscape() {
    QFETCH(MakeWindow, make);
    QFETCH(QString, first);
    QFETCH(int, tab);
    Fixture f;
    QWidget* window = make(f);
    QVERIFY(window);
    // Only the first stop of the Tab walk is needed; an empty chain means the window never became
    // active.
    const QStringList chain = TabChain(window, 1);
    QVERIFY2(!chain.isEmpty(), "the window did not become active");
    QCOMPARE(chain.first(), first);
    // For a page row, the chosen page must hold at least one visible, enabled widget that takes
    // Tab focus.
    if (tab >= 0) {
      auto* tabs = window->findChild<QTabWidget*>();
      QVERIFY(tabs);
      tabs->setCurrentIndex(tab);
      QWidget* page = tabs->currentWidget();
      bool reachable = false;
      for (QWidget* w : page->findChildren<QWidget*>())
        if (w->isVisibleTo(page) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) reachable = true;
      QVERIFY2(reachable, qPrintable(tabs->tabText(tab)));
    }
    // Mnemonic ampersands and surrounding spaces are stripped before the ':' check; labels of
    // other windows and hidden labels are skipped.
    for (const QLabel* l : window->findChildren<QLabel*>()) {
      const QString text = QString(l->text()).remove(QLatin1Char('&')).trimmed();
      if (l->window() == window && l->isVisibleTo(window) && text.endsWith(QLatin1Char(':')))
        QVERIFY2(l->buddy(), qPrintable(QStringLiteral("no buddy: ") + text));
    }
    QVERIFY(EscapeCloses(window));
  }

  void TabWalksTheControlsAndComesBack_data() { WindowTable(); }
  void TabWalksTheControlsAndComesBack() {
    QFETCH(MakeWindow, make);
    QFETCH(QStringList, order);
    Fixture f;
    QWidget* window = make(f);
    QVERIFY(window);
    // Walks at most kTabLimit steps and logs the chain, so the order is visible even when the test
    // passes.
    const QStringList chain = TabChain(window, kTabLimit);
    const QString shown = chain.join(QStringLiteral(" > "));
    qInfo("%s: %s", QTest::currentDataTag(), qPrintable(shown));
    QVERIFY2(!chain.isEmpty(), "the window did not become active");
    // A single entry means Tab never moved off the first control.
    QVERIFY2(chain.size() > 1, qPrintable(QStringLiteral("Tab goes nowhere: ") + shown));
    QVERIFY2(chain.size() <= kTabLimit, qPrintable(QStringLiteral("Tab never comes back: ") + shown));
    QVERIFY2(!chain.contains(QStringLiteral("(no focus)")), qPrintable(shown));
    // Doubling the chain lets an expected order that wraps past the starting control still match.
    QVERIFY2(InOrder(chain + chain, order), qPrintable(shown));
  }

  // The focus starts where typing begins: the table of the database
  // window, the first field of the record form.
  void TheFirstFieldTakesTheFocus() {
    // Opens the window and the form with activation, since focus is only given to an active
    // window.
    Fixture f;
    auto* w = OpenParts(f);
    QVERIFY(w);
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // The table is found by its object name.
    QCOMPARE(QApplication::focusWidget(), w->findChild<QTableView*>(QStringLiteral("databaseTableView")));

    RecordForm* form = w->OpenRecordForm(0, false);
    QVERIFY(form);
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    const RecordForm::Row* name = form->RowOfField(0);
    QVERIFY(name && name->text);
    // Retries until the focus reaches the name field or the timeout passes.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(name->text));
  }

  void TabLeavesTheTable() {
    Fixture f;
    auto* w = OpenParts(f);
    QVERIFY(w);
    auto* table = w->findChild<QTableView*>(QStringLiteral("databaseTableView"));
    QVERIFY(table);
    // Tab key navigation inside the table must be off, or Tab would move between cells and never
    // leave.
    QVERIFY(!table->tabKeyNavigation());
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != table);
    // Shift+Tab from wherever Tab went must come straight back to the table.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(table));
  }

  void ReturnOnARowOpensItsRecord() {
    Fixture f;
    auto* w = OpenParts(f);
    QVERIFY(w);
    auto* table = w->findChild<QTableView*>(QStringLiteral("databaseTableView"));
    QVERIFY(table);
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    table->setFocus();
    // Row 1, not row 0, so opening the first record by default cannot pass.
    table->setCurrentIndex(w->Model().index(1, 0));
    QVERIFY(!w->Form());
    QTest::keyClick(table, Qt::Key_Return);
    QTRY_VERIFY(w->Form());
    // The form's name field shows the same text as column 0 of the chosen row.
    QCOMPARE(w->Form()->RowOfField(0)->text->toPlainText(), w->Model().index(1, 0).data().toString());
  }

  // The shortcuts the user guide lists: one action each, enabled, with
  // the command it names.
  void DatabaseWindowShortcuts_data() {
    // Each row checks that one key reaches one action; Ctrl+G and F3 both reach Find Again, which
    // is allowed because the count is per key. Undo and Redo start disabled since a document just
    // opened has nothing to undo.
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("enabled");  // on a database just opened
    QTest::newRow("Ctrl+Shift+N") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N) << "New &Database" << true;
    QTest::newRow("Ctrl+O") << QKeySequence(Qt::CTRL | Qt::Key_O) << "&Open\u2026" << true;
    QTest::newRow("Ctrl+S") << QKeySequence(Qt::CTRL | Qt::Key_S) << "&Save" << true;
    QTest::newRow("Ctrl+Shift+S") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S) << "Save &As\u2026" << true;
    QTest::newRow("Ctrl+W") << QKeySequence(Qt::CTRL | Qt::Key_W) << "&Close" << true;
    QTest::newRow("Ctrl+Q") << QKeySequence(Qt::CTRL | Qt::Key_Q) << "&Quit" << true;
    QTest::newRow("Ctrl+F") << QKeySequence(Qt::CTRL | Qt::Key_F) << "&Find\u2026" << true;
    QTest::newRow("Ctrl+G") << QKeySequence(Qt::CTRL | Qt::Key_G) << "Find &Again" << true;
    QTest::newRow("F3") << QKeySequence(Qt::Key_F3) << "Find &Again" << true;
    QTest::newRow("Ctrl+N") << QKeySequence(Qt::CTRL | Qt::Key_N) << "&New Record" << true;
    QTest::newRow("Del") << QKeySequence(Qt::Key_Delete) << "&Delete Record" << true;
    QTest::newRow("F2") << QKeySequence(Qt::Key_F2) << "&Edit Cell" << true;
    QTest::newRow("Ctrl+Alt+S") << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S) << "&Sort\u2026" << true;
    QTest::newRow("Ctrl+Shift+F") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F) << "&Quick Search" << true;
    QTest::newRow("Ctrl+P") << QKeySequence(Qt::CTRL | Qt::Key_P) << "&Print\u2026" << true;
    QTest::newRow("Ctrl+,") << QKeySequence(Qt::CTRL | Qt::Key_Comma) << "Pr&eferences\u2026" << true;
    QTest::newRow("Ctrl+Z") << QKeySequence(Qt::CTRL | Qt::Key_Z) << "&Undo" << false;
    QTest::newRow("Ctrl+Shift+Z") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z) << "&Redo" << false;
    QTest::newRow("Ctrl+E") << QKeySequence(Qt::CTRL | Qt::Key_E) << "&Open Record\u2026" << true;
    QTest::newRow("Ctrl+I") << QKeySequence(Qt::CTRL | Qt::Key_I) << "Database &Properties\u2026" << true;
    QTest::newRow("Ctrl+Shift+L") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L) << "Show &Launch Window" << true;
    QTest::newRow("F1") << QKeySequence(Qt::Key_F1) << "Corvane Desktop &Help" << true;
  }
  void DatabaseWindowShortcuts() {
    QFETCH(QKeySequence, key);
    QFETCH(QString, action);
    QFETCH(bool, enabled);
    Fixture f;
    auto* w = OpenParts(f);
    QVERIFY(w);
    int count = 0;
    // A count above 1 would mean the key is claimed by two actions.
    QAction* a = ActionWithShortcut(w, key, &count);
    QVERIFY2(a, qPrintable(key.toString()));
    QCOMPARE(count, 1);
    QCOMPARE(a->text(), action);
    QCOMPARE(a->isEnabled(), enabled);
  }

  // Keys pressed in the window, as a person would: the command runs.
  void SaveAsAndPreferencesOpenTheirWindows() {
    // Presses the keys on the window itself and checks each command's window appears.
    Fixture f;
    auto* w = OpenParts(f);
    QVERIFY(w);
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));

    // The save panel opens modal: it is noted and cancelled once it shows.
    QString saveTitle;
    // The save panel is modal, so keyClick does not return until it closes; the timer fires every
    // 20 ms from inside the dialog's event loop, notes its title, stops itself and rejects it.
    QTimer closer;
    closer.setInterval(20);
    connect(&closer, &QTimer::timeout, &closer, [&saveTitle, &closer] {
      if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
        saveTitle = dialog->windowTitle();
        closer.stop();
        dialog->reject();
      }
    });
    closer.start();
    QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    // Stops the timer even if no dialog appeared, so it cannot fire later.
    closer.stop();
    QCOMPARE(saveTitle, QStringLiteral("Save database as"));
    // Reactivated so the next key reaches the database window, not whatever the dialog left
    // active.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));

    QVERIFY(!ShownPreferences());
    QTest::keyClick(w, Qt::Key_Comma, Qt::ControlModifier);
    // Waits up to 2000 ms for the preferences window to show.
    QVERIFY(QTest::qWaitFor([] { return ShownPreferences() != nullptr; }, 2000));
    ShownPreferences()->close();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));

    QTest::keyClick(w, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(QTest::qWaitFor([w] { return w->Finder() && w->Finder()->isVisible(); }, 2000));
  }

  void LaunchWindowSyncsTheSelectedDeviceWithCtrlY() {
    Fixture f;
    Corvane3LaunchWindow* launch = f.app.LaunchWindow();
    QVERIFY(launch);
    int count = 0;
    // Ctrl+Y must belong to exactly one action, and Ctrl+O to one as well.
    QAction* a = ActionWithShortcut(launch, QKeySequence(Qt::CTRL | Qt::Key_Y), &count);
    QVERIFY(a);
    QCOMPARE(count, 1);
    QCOMPARE(a->text(), QStringLiteral("&Sync Selected Device"));
    QVERIFY(ActionWithShortcut(launch, QKeySequence(Qt::CTRL | Qt::Key_O), &count));
    QCOMPARE(count, 1);
  }

  // The helper itself: a menu title and a button sharing a letter, and
  // two items of one menu, are both found; items of different menus are not.
  void RepeatedMnemonicsSeesMenus() {
    QMainWindow window;
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Import"));
    file->addAction(QStringLiteral("&Install"));
    QMenu* edit = window.menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->addAction(QStringLiteral("&Open"));
    file->addAction(QStringLiteral("&Open"));
    auto* central = new QWidget(&window);
    new QPushButton(QStringLiteral("&Find"), central);
    // A label with a mnemonic and no buddy is reported by its text.
    auto* label = new QLabel(QStringLiteral("&Name:"), central);
    window.setCentralWidget(central);
    const QStringList repeated = RepeatedMnemonics(&window);
    QCOMPARE(repeated, (QStringList{"f: &Find | &File", "File menu: i: &Import | &Install"}));
    QCOMPARE(LabelsWithoutBuddy(&window), QStringList{"&Name:"});
    // Any buddy satisfies the helper, even the central widget.
    label->setBuddy(central);
    QVERIFY(LabelsWithoutBuddy(&window).isEmpty());
  }
};

QTEST_MAIN(KeyboardTest)
#include "KeyboardTest.moc"
