// What a person expects of the database and launch windows: a click on a
// column header sorts (the indicator shows how, a second click reverses,
// Undo takes it back, records keep their bytes), an empty views popup says
// "No views", the quick search box without a quick search field is off and
// says why, deleting a record or a popup item that records use asks first
// (with "Do not ask again" and the preference that brings the question
// back), and Sync without a device says why nothing happens.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QUndoStack>
#include <QtTest>
#include <algorithm>

#include "AppFixture.h"
#include "AppTestSupport.h"
#include "FormTestSupport.h"
#include "app/application/Corvane3LaunchWindow.h"
#include "app/databasewindow/DatabaseTableModel.h"
#include "app/databasewindow/RecordCommands.h"
#include "app/databasewindow/SortPanel.h"
#include "app/document/Corvane3DatabaseDocument.h"
#include "app/document/DocumentUndo.h"
#include "app/preferences/Preferences.h"
#include "app/preferences/PreferencesWindow.h"
#include "app/recordform/PopupListEditor.h"
#include "app/sync/SyncSessions.h"
#include "storage/FieldTypes.h"

using namespace corvane;
using namespace corvane::app;
using namespace corvane::app::test;

namespace {

// These are field numbers, not view columns. ClickHeader and the Indicator checks turn them into
// columns through ColumnForField.
constexpr int kNameField = 0;
constexpr int kCountField = 1;

// Reads the order shown on screen from column 0 of each model row, top to bottom. Before any sort,
// PartsDatabase gives apple, Banana, cherry.
QStringList Names(Corvane3DatabaseWindow* w) {
  QStringList names;
  for (int r = 0; r < w->Model().rowCount(); ++r) names << w->Model().index(r, 0).data().toString();
  return names;
}

// Clicks the header of the column showing `field`, as a person would.
void ClickHeader(Corvane3DatabaseWindow* w, int field) {
  // Clicks the middle of the section in viewport coordinates, which is its viewport position plus
  // half its width, at half the header's height. The click goes through the header's own handling
  // and does not call the sort directly.
  QHeaderView* header = w->Table()->horizontalHeader();
  const int column = w->Model().ColumnForField(field);
  const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// The indicator as (column, ascending); column -1 when none is shown.
std::pair<int, bool> Indicator(Corvane3DatabaseWindow* w) {
  // When no indicator is shown, the section may be -1 or past the model's columns. Both become -1,
  // and the ascending flag means nothing then.
  const QHeaderView* header = w->Table()->horizontalHeader();
  const int section = header->sortIndicatorSection();
  return {section >= 0 && section < w->Model().columnCount() ? section : -1,
          header->sortIndicatorOrder() == Qt::AscendingOrder};
}

// Returns null for a failed open and for a window that never becomes exposed, so one QVERIFY(w)
// catches both. The header-click tests open their windows through this.
Corvane3DatabaseWindow* Shown(Corvane3DatabaseWindow* w) {
  if (!w) return nullptr;
  w->show();
  return QTest::qWaitForWindowExposed(w) ? w : nullptr;
}

// Sorting the raw record byte vectors makes the comparison blind to record order. Two files match
// when they hold the same record bytes in any order. The result is empty when the file cannot be
// read.
std::vector<std::vector<std::uint8_t>> SortedRecords(const QString& path) {
  const auto file = ReadDatabase(path);
  if (!file) return {};
  auto records = file->records;
  std::sort(records.begin(), records.end());
  return records;
}

}  // namespace

// Each test builds its own AppFixture. f.alerts records the questions and alerts instead of
// showing them, and f.settings holds the preferences the app writes.
class EverydayCommandsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // ---- header sort --------------------------------------------------------
  void HeaderClicksSortReverseAndUndo() {
    AppFixture f;
    auto* w = Shown(f.Open(PartsDatabase()));
    QVERIFY(w);
    QCOMPARE(Names(w), (QStringList{"apple", "Banana", "cherry"}));
    QCOMPARE(Indicator(w).first, -1);  // nothing sorted yet

    // Ascending by Count sorts -5, 3, 12, which puts Banana first even though the names were in
    // another order.
    ClickHeader(w, kCountField);  // 3, -5, 12
    QCOMPARE(Names(w), (QStringList{"Banana", "apple", "cherry"}));
    QCOMPARE(Indicator(w), std::make_pair(w->Model().ColumnForField(kCountField), true));
    // A header sort is an edit to the document, not just a change of view.
    QVERIFY(w->Document().IsEdited());

    // A second click on the same field reverses the order: 12, 3, -5 gives cherry, apple, Banana.
    ClickHeader(w, kCountField);
    QCOMPARE(Names(w), (QStringList{"cherry", "apple", "Banana"}));
    QCOMPARE(Indicator(w), std::make_pair(w->Model().ColumnForField(kCountField), false));

    // The Sort command's panel shows what the header chose.
    w->Sorter()->Rebuild(w->Document().Engine());
    // The first key's popup holds the field number as its item data, not the column.
    QCOMPARE(w->Sorter()->FieldPopup(0)->currentData().toInt(), kCountField);
    QVERIFY(w->Sorter()->ReverseButton(0)->isChecked());

    // Each click is one step of Undo, with the Sort command's name.
    QCOMPARE(w->Undo().Stack()->undoText(), QStringLiteral("Sort"));
    // The first undo takes back only the reversal, and the indicator goes back to ascending. The
    // second undo leaves no sort and no unsaved changes.
    w->Undo().Stack()->undo();
    QCOMPARE(Names(w), (QStringList{"Banana", "apple", "cherry"}));
    QCOMPARE(Indicator(w), std::make_pair(w->Model().ColumnForField(kCountField), true));
    w->Undo().Stack()->undo();
    QCOMPARE(Names(w), (QStringList{"apple", "Banana", "cherry"}));
    QCOMPARE(Indicator(w).first, -1);
    QVERIFY(!w->Document().IsEdited());
  }

  // Count is clicked twice (descending), then Name. Name becomes key 0 going forward, Count moves
  // down to key 1 and keeps its reversed direction, and key 2 stays empty (-1).
  void AnotherHeaderBecomesTheFirstKey() {
    AppFixture f;
    auto* w = Shown(f.Open(PartsDatabase()));
    QVERIFY(w);
    ClickHeader(w, kCountField);
    ClickHeader(w, kCountField);  // Count, reversed
    ClickHeader(w, kNameField);
    const auto keys = w->Document().Engine().SortKeys();
    QCOMPARE(keys[0].field, kNameField);
    QVERIFY(keys[0].forward);
    QCOMPARE(keys[1].field, kCountField);
    QVERIFY(!keys[1].forward);
    QCOMPARE(keys[2].field, -1);
    QCOMPARE(Indicator(w), std::make_pair(w->Model().ColumnForField(kNameField), true));
  }

  // A field that cannot be a sort key (one marked for encryption): the
  // header says why and nothing changes (no order, no indicator, no undo
  // step, no unsaved changes).
  void AFieldThatCannotBeSortedSaysWhy() {
    AppFixture f;
    auto* w = Shown(f.Open(PartsDatabase()));
    QVERIFY(w);
    // The flag is set straight on the engine's master record, so it adds no undo step or edit. The
    // later checks therefore show that the click itself added none.
    w->Document().Engine().EngineDocument().database().GetMasterRecord().Fields[kCountField].encrypt = 1;
    ClickHeader(w, kCountField);
    QCOMPARE(f.alerts.Titles(), QStringList{QStringLiteral("The records were not sorted.")});
    QVERIFY(f.alerts.asked[0].warning);
    QCOMPARE(f.alerts.asked[0].text,
             QStringLiteral("This field (Count) is flagged for encrypted, and therefore cannot be sorted!"));
    QCOMPARE(Names(w), (QStringList{"apple", "Banana", "cherry"}));
    QCOMPARE(Indicator(w).first, -1);
    QCOMPARE(w->Undo().Stack()->count(), 0);
    QVERIFY(!w->Document().IsEdited());
  }

  // Each row gives the current first key and its direction, then the second and third key fields,
  // the clicked field, and the expected three fields and direction of the first key. "Others
  // follow": keys 1, 2, 3 with 5 clicked give 5, 1, 2, and 3 drops off. "Moves up from second":
  // clicking 2 gives 2, 1, 3 with no duplicate.
  void HeaderSortKeys_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<bool>("firstForward");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("third");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<QList<int>>("fields");
    QTest::addColumn<bool>("forward");
    QTest::newRow("unsorted") << -1 << true << -1 << -1 << 4 << QList<int>{4, -1, -1} << true;
    QTest::newRow("same field reverses") << 4 << true << 2 << -1 << 4 << QList<int>{4, 2, -1} << false;
    QTest::newRow("reversed turns forward") << 4 << false << -1 << -1 << 4 << QList<int>{4, -1, -1} << true;
    QTest::newRow("others follow") << 1 << true << 2 << 3 << 5 << QList<int>{5, 1, 2} << true;
    QTest::newRow("moves up from second") << 1 << true << 2 << 3 << 2 << QList<int>{2, 1, 3} << true;
  }
  void HeaderSortKeys() {
    QFETCH(int, first);
    QFETCH(bool, firstForward);
    QFETCH(int, second);
    QFETCH(int, third);
    QFETCH(int, clicked);
    QFETCH(QList<int>, fields);
    QFETCH(bool, forward);
    // The second and third keys are always forward here, so only the new first key's direction is
    // checked.
    const std::array<SortKey, 3> current{SortKey{first, firstForward}, SortKey{second, true}, SortKey{third, true}};
    const auto keys = corvane::app::HeaderSortKeys(current, clicked);
    QCOMPARE((QList<int>{keys[0].field, keys[1].field, keys[2].field}), fields);
    QCOMPARE(keys[0].forward, forward);
  }

  // Sorting changes the order only: every record is stored with the same
  // bytes (values and stamps) after a save.
  void HeaderSortKeepsEveryRecordsBytes() {
    AppFixture f;
    auto* w = Shown(f.Open(PartsDatabase()));
    QVERIFY(w);
    const QString path = w->Document().FilePath();
    // These are the three records' bytes before the sort, ignoring order.
    const auto before = SortedRecords(path);
    QCOMPARE(before.size(), std::size_t{3});
    ClickHeader(w, kCountField);
    QVERIFY(w->SaveDocument());
    // The set of record bytes is unchanged, yet record 0 in the saved file is now Banana (Count
    // -5). The file's order changed and no record's contents did.
    QCOMPARE(SortedRecords(path), before);
    const auto saved = ReadDatabase(path);
    QVERIFY(saved);
    QCOMPARE(saved->Text(0, kNameField), std::string("Banana"));
  }

  // ---- views popup ----------------------------------------------------------
  void AnEmptyViewsPopupSaysNoViews() {
    AppFixture f;
    auto* w = f.Open(PartsDatabase());
    QVERIFY(w);
    // With no views, the popup holds a single placeholder item and is disabled, so it cannot be
    // chosen.
    QCOMPARE(w->ViewPopup()->count(), 1);
    QCOMPARE(w->ViewPopup()->currentText(), QStringLiteral("No views"));
    QVERIFY(!w->ViewPopup()->isEnabled());

    TestDatabase withViews = PartsDatabase();
    withViews.views = {{"All", 0, 255}, {"By count", 0, kCountField}};
    // The second database is opened under its own file name.
    auto* v = f.Open(withViews, QStringLiteral("Views.pdb"));
    QVERIFY(v);
    QCOMPARE(v->ViewPopup()->count(), 2);
    QCOMPARE(v->ViewPopup()->itemText(0), QStringLiteral("All"));
    QVERIFY(v->ViewPopup()->isEnabled());
  }

  // ---- quick search ----------------------------------------------------------
  void QuickSearchWithoutAFieldIsOffAndSaysWhy() {
    AppFixture f;
    TestDatabase desc = PartsDatabase();
    // The quick search field is set to 255, which the checks below show the window treats as
    // having no quick search field.
    desc.quickSearchField = 255;
    auto* w = Shown(f.Open(desc));
    QVERIFY(w);
    QLineEdit* box = w->QuickSearchBox();
    QVERIFY(!box->isEnabled());
    QVERIFY(box->toolTip().contains(QStringLiteral("no quick search field")));
    QCOMPARE(box->placeholderText(), QStringLiteral("No quick search field"));
    // Typing at it reaches nothing: no alert, no text, every record shown.
    QTest::keyClicks(box, QStringLiteral("ch"));
    QVERIFY(box->text().isEmpty());
    QVERIFY(f.alerts.asked.empty());
    QCOMPARE(w->Model().rowCount(), 3);
    // Edit > Quick Search says why instead of focusing a dead box.
    w->Searches().FocusQuickSearch();
    QCOMPARE(f.alerts.Titles(), QStringList{QStringLiteral("No Quick Search Field")});
  }

  void QuickSearchWithAFieldFilters() {
    AppFixture f;
    auto* w = Shown(f.Open(PartsDatabase()));
    QVERIFY(w);
    QLineEdit* box = w->QuickSearchBox();
    QVERIFY(box->isEnabled());
    QTest::keyClicks(box, QStringLiteral("ch"));
    // "ch" is in cherry only, so the other two rows are filtered out, and no alert is raised.
    QCOMPARE(Names(w), QStringList{QStringLiteral("cherry")});
    QVERIFY(f.alerts.asked.empty());
  }

  // ---- deleting a record -----------------------------------------------------
  void DeleteAsks_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("preference");
    // answer indexes the buttons (0 Cancel, 1 Delete), and tick is the state of the "Do not ask
    // again" box. The tick is kept only when Delete is chosen, so "cancel ignores the tick" leaves
    // the preference at YES.
    QTest::newRow("cancel keeps it") << 0 << false << 3 << "YES";
    QTest::newRow("delete deletes") << 1 << false << 2 << "YES";
    QTest::newRow("delete, do not ask again") << 1 << true << 2 << "NO";
    QTest::newRow("cancel ignores the tick") << 0 << true << 3 << "YES";
  }
  void DeleteAsks() {
    QFETCH(int, answer);
    QFETCH(bool, tick);
    QFETCH(int, rows);
    QFETCH(QString, preference);
    AppFixture f;
    auto* w = f.Open(PartsDatabase());
    QVERIFY(w);
    // The middle record is selected. The fake alerts give the scripted answer and tick to the next
    // question.
    w->SelectRow(1);
    f.alerts.answers = {answer};
    f.alerts.ticks = {tick};
    w->DeleteSelectedRecord();
    QCOMPARE(int(f.alerts.asked.size()), 1);
    QCOMPARE(f.alerts.asked[0].title, QStringLiteral("Delete this record?"));
    QCOMPARE(f.alerts.asked[0].buttons, (QStringList{"Cancel", "Delete"}));
    QCOMPARE(f.alerts.asked[0].checkBox, QStringLiteral("Do not ask again"));
    QCOMPARE(w->Model().rowCount(), rows);
    // The document counts as edited only when a record was really deleted (3 rows down to 2).
    QCOMPARE(w->Document().IsEdited(), rows == 2);
    QCOMPARE(QString::fromStdString(f.settings.StringOr(keys::kAskBeforeDeletingRecord, "")), preference);
  }

  // The real question: its check box under the text, and the state of the
  // box handed back with the button chosen.
  void TheRealQuestionHandsBackItsCheckBox_data() {
    QTest::addColumn<bool>("tick");
    QTest::addColumn<QString>("press");
    QTest::addColumn<int>("answer");
    QTest::newRow("ticked, Delete") << true << "Delete" << 1;
    QTest::newRow("not ticked, Delete") << false << "Delete" << 1;
    QTest::newRow("ticked, Cancel") << true << "Cancel" << 0;
  }
  void TheRealQuestionHandsBackItsCheckBox() {
    QFETCH(bool, tick);
    QFETCH(QString, press);
    QFETCH(int, answer);
    // WidgetAlerts shows a real modal dialog. The zero-delay timer fires inside that dialog's
    // event loop, finds the active modal widget, sets its check box and presses the named button.
    WidgetAlerts real;
    QString shownCheckBox;
    // Runs once the question is up (its event loop is running).
    QTimer::singleShot(0, [&] {
      QWidget* box = QApplication::activeModalWidget();
      if (!box) return;
      if (auto* check = box->findChild<QCheckBox*>()) {
        shownCheckBox = check->text();
        check->setChecked(tick);
      }
      for (auto* button : box->findChildren<QPushButton*>())
        if (button->text() == press) button->click();
    });
    // checked starts opposite to tick, so the final comparison proves the dialog wrote the box's
    // state back.
    bool checked = !tick;
    const int chosen = real.AskWithCheckBox(nullptr, QStringLiteral("Delete this record?"), QStringLiteral("Sure?"),
                                            {QStringLiteral("Cancel"), QStringLiteral("Delete")},
                                            QStringLiteral("Do not ask again"), &checked, 0);
    QCOMPARE(shownCheckBox, QStringLiteral("Do not ask again"));
    QCOMPARE(chosen, answer);
    QCOMPARE(checked, tick);
  }

  void ThePreferenceBringsTheQuestionBack() {
    AppFixture f;
    auto* w = f.Open(PartsDatabase());
    QVERIFY(w);
    // The first delete is confirmed with the box ticked, which stores NO. The second delete then
    // runs without a question, so the asked count stays at 1.
    w->SelectRow(0);
    f.alerts.answers = {1};
    f.alerts.ticks = {true};
    w->DeleteSelectedRecord();
    QCOMPARE(w->Model().rowCount(), 2);
    // Not asked again: the next delete happens at once.
    w->SelectRow(0);
    w->DeleteSelectedRecord();
    QCOMPARE(w->Model().rowCount(), 1);
    QCOMPARE(int(f.alerts.asked.size()), 1);

    // The preferences window works on the same settings. Checking its box writes YES at once, with
    // no OK step needed.
    PreferencesWindow prefs(f.app, f.app.Ui(), f.app.Settings());
    QVERIFY(!prefs.AskBeforeDeleteBox()->isChecked());
    prefs.AskBeforeDeleteBox()->setChecked(true);
    QCOMPARE(f.settings.StringOr(keys::kAskBeforeDeletingRecord, ""), std::string("YES"));
    w->SelectRow(0);
    w->DeleteSelectedRecord();  // asked; the script ran out: Cancel
    QCOMPARE(int(f.alerts.asked.size()), 2);
    QCOMPARE(w->Model().rowCount(), 1);
  }

  // ---- deleting a popup item ---------------------------------------------------
  void DeletingAPopupItemThatRecordsUseAsks_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("text");  // of the question; empty: not asked
    QTest::addColumn<int>("left");
    // The file below has items Red, Green, Blue and records using {0, 1, 0, -1}. Red is used by 2
    // records, Green by 1, and Blue by none. Cancel keeps all 3 items, Delete on Green leaves 2,
    // and the unused Blue goes without a question, leaving 2.
    QTest::newRow("two records, cancel") << 0 << 0
                                         << "2 records use \"Red\". Deleting the item leaves them without a value "
                                            "in the field \"Choice\"."
                                         << 3;
    QTest::newRow("one record, delete") << 1 << 1
                                        << "1 record uses \"Green\". Deleting the item leaves it without a value "
                                           "in the field \"Choice\"."
                                        << 2;
    QTest::newRow("unused: not asked") << 2 << -1 << "" << 2;
  }
  void DeletingAPopupItemThatRecordsUseAsks() {
    QFETCH(int, item);
    QFETCH(int, answer);
    QFETCH(QString, text);
    QFETCH(int, left);
    AppFixture f;
    const QString path = f.File("Lists.pdb");
    // The fourth record's -1 leaves its Choice empty.
    QVERIFY(WritePopupDatabase(path, kFieldPopup, {{"Red", 0}, {"Green", 0}, {"Blue", 0}}, {0, 1, 0, -1}));
    auto* w = f.app.OpenPath(path, std::nullopt);
    QVERIFY(w);
    // The editor works on field 0, Choice, of the opened document.
    PopupListEditor editor(w->Document().Engine(), 0, &w->Undo(), f.alerts, w);
    QCOMPARE(editor.List().RecordsUsing(item), text.isEmpty() ? 0 : (item == 0 ? 2 : 1));
    editor.Select(item);
    // An answer of -1 scripts nothing, because the unused item must not ask.
    if (answer >= 0) f.alerts.answers = {answer};
    editor.DeletePopup();
    QCOMPARE(int(f.alerts.asked.size()), text.isEmpty() ? 0 : 1);
    if (!text.isEmpty()) {
      QCOMPARE(f.alerts.asked[0].title, QStringLiteral("Delete this popup item?"));
      QCOMPARE(f.alerts.asked[0].text, text);
      QCOMPARE(f.alerts.asked[0].buttons, (QStringList{"Cancel", "Delete"}));
    }
    QCOMPARE(editor.List().Count(), left);
  }

  // ---- sync without a device -----------------------------------------------------
  void SyncWithoutADeviceSaysWhy_data() {
    QTest::addColumn<bool>("palm");
    QTest::addColumn<QString>("why");
    QTest::newRow("none set up") << false << "No handheld device is set up yet.";
    QTest::newRow("a Palm OS device") << true << "Palm OS devices receive their files at their next HotSync.";
  }
  void SyncWithoutADeviceSaysWhy() {
    QFETCH(bool, palm);
    QFETCH(QString, why);
    // Starting later lets the settings be written before the app reads them at Start.
    AppFixture f(AppFixture::Start::kLater);
    if (palm) {
      // Creates a Palm/Carl user folder and points cv3PalmUsersFolder at it, so the launch window
      // finds a Palm OS device to select.
      const QString palmUsers = f.File("Palm");
      QVERIFY(QDir().mkpath(QDir(palmUsers).filePath(QStringLiteral("Carl"))));
      f.settings.SetString("cv3PalmUsersFolder", palmUsers.toStdString());
    }
    f.app.Start(false);
    Corvane3LaunchWindow* launch = f.app.LaunchWindow();
    launch->ReloadUserList();
    QCOMPARE(launch->SelectedDevice() != nullptr, palm);
    // In both cases the Sync button is disabled, and its tooltip begins with the reason.
    QVERIFY(!launch->SyncButton()->isEnabled());
    QVERIFY(launch->SyncButton()->toolTip().startsWith(why));
    // Sync > Sync Selected Device (Ctrl+Y) is not disabled with the button:
    // it tells why nothing happens.
    launch->SyncSelected();
    QCOMPARE(f.alerts.Titles(), QStringList{QStringLiteral("Nothing to Sync")});
    QVERIFY(f.alerts.asked[0].text.startsWith(why));
    // No sync session window was opened.
    QVERIFY(f.app.Sessions().Windows().isEmpty());
  }
};

QTEST_MAIN(EverydayCommandsTest)
#include "EverydayCommandsTest.moc"
