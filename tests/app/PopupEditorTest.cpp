// The popup list editor: the tree from the levels, new items (60 at most),
// renaming, deleting (records that used the item lose it), indent and
// outdent with their rules, sorting, moving with level repair, undo and
// redo, and the record form's titles after Done.
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "AppFixture.h"
#include "AppTestSupport.h"
#include "FormTestSupport.h"
#include "app/recordform/PopupListEditor.h"
#include "app/recordform/RecordForm.h"
#include "app/application/Corvane3Application.h"
#include "app/document/Corvane3DatabaseDocument.h"
#include "app/databasewindow/Corvane3DatabaseWindow.h"
#include "app/document/DocumentUndo.h"
#include "platform/MemorySettingsStore.h"
#include "storage/FieldTypes.h"

using namespace corvane;
using namespace corvane::app;
using namespace corvane::app::test;

namespace {

using Items = std::vector<std::pair<std::string, int>>;

// Writes a one-field popup database of the given type to the fixture's folder, opens it and builds
// the editor on field 0 with the window's undo stack. If writing or opening fails, window or
// editor stays null, which the first test checks.
struct Fixture : AppFixture {
  QString path;
  Corvane3DatabaseWindow* window = nullptr;
  std::unique_ptr<PopupListEditor> editor;

  // Gives each record one value in records, read as an index into items: in the deletion test, 1
  // reads back as Green and 2 as Blue. With no records given, the database holds none.
  Fixture(int type, const Items& items, const std::vector<int>& records = {}) {
    path = dir.filePath(QStringLiteral("Lists.pdb"));
    // Returning here leaves window and editor null.
    if (!WritePopupDatabase(path, type, items, records)) return;
    window = app.OpenPath(path, std::nullopt);
    // The fixture's alerts go to the editor so that tests can answer its questions in advance.
    if (window)
      editor = std::make_unique<PopupListEditor>(window->Document().Engine(), 0, &window->Undo(), alerts, window);
  }
  // Flattens the editor's list, in order, into text and level pairs, so that a whole list can be
  // checked in one QCOMPARE.
  Items Shown() {
    Items items;
    for (const PopupEntry& e : editor->List().Items()) items.emplace_back(e.text.toStdString(), e.level);
    return items;
  }
  // Saves through the window and reads the file back, so checks see what was written and not the
  // editor's own state. The result of ReadDatabase is dereferenced unchecked.
  FileRecords Saved() {
    window->SaveDocument();
    return *ReadDatabase(path);
  }
};

// Builds count top-level items, "item 0" to "item count-1". Fifty-nine leaves room for exactly one
// more.
Items Numbered(int count) {
  Items items;
  for (int i = 0; i < count; ++i) items.emplace_back("item " + std::to_string(i), 0);
  return items;
}

}  // namespace

class PopupEditorTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void TreeFromTheLevels() {
    Fixture f(kFieldText, {{"A", 0}, {"A1", 1}, {"A1a", 2}, {"A2", 1}, {"B", 0}});
    QVERIFY(f.editor);
    QTreeWidget* tree = f.editor->Tree();
    QCOMPARE(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* a = tree->topLevelItem(0);
    QCOMPARE(a->text(0), QStringLiteral("A"));
    QCOMPARE(a->childCount(), 2);
    QCOMPARE(a->child(0)->child(0)->text(0), QStringLiteral("A1a"));
    QVERIFY(a->isExpanded());
    QCOMPARE(tree->topLevelItem(1)->text(0), QStringLiteral("B"));
  }

  // With nothing selected, the new item is appended at level 0 and selected (index 3). With A (0)
  // selected, it lands at index 2, after A1, at level 0. With A1 (1) selected, it lands at index 2
  // at level 1, since A1 has no sub-items.
  void NewItemGoesAfterTheSelection() {
    Fixture f(kFieldText, {{"A", 0}, {"A1", 1}, {"B", 0}});
    f.editor->NewPopup();
    QCOMPARE(f.Shown().back(), (std::pair<std::string, int>{"New Value", 0}));
    QCOMPARE(f.editor->Selected(), 3);
    // After the selected item and its sub-items, at its level.
    f.editor->Select(0);
    f.editor->NewPopup();
    QCOMPARE(f.Shown(), (Items{{"A", 0}, {"A1", 1}, {"New Value", 0}, {"B", 0}, {"New Value", 0}}));
    f.editor->Select(1);
    f.editor->NewPopup();
    QCOMPARE(f.Shown()[2], (std::pair<std::string, int>{"New Value", 1}));
    QCOMPARE(f.editor->Selected(), 2);
  }

  // 59 plus one makes 60 and disables New. The second NewPopup still leaves 60, so the method
  // keeps the limit itself and not only the button.
  void SixtyItemsAtMost() {
    Fixture f(kFieldText, Numbered(59));
    QVERIFY(f.editor->NewButton()->isEnabled());
    f.editor->NewPopup();
    QCOMPARE(f.editor->List().Count(), 60);
    QVERIFY(!f.editor->NewButton()->isEnabled());
    f.editor->NewPopup();
    QCOMPARE(f.editor->List().Count(), 60);
  }

  // Renaming to 100 characters stores only 80. Item 0's stamp is unchanged and only the renamed
  // item's stamp is set.
  void RenameCutsAndStamps() {
    Fixture f(kFieldText, {{"A", 0}, {"B", 0}});
    f.editor->RenameItem(1, QString(100, QLatin1Char('x')));
    const FileRecords saved = f.Saved();
    QCOMPARE(saved.PopupItems(0)[1].first, std::string(80, 'x'));
    const auto stamps = saved.PopupStamps(0);
    QCOMPARE(stamps[0], (std::array<std::uint8_t, 3>{0, 0, 0}));
    QVERIFY(stamps[1] != (std::array<std::uint8_t, 3>{0, 0, 0}));
  }

  // Records 0 and 2 held Green (index 1), so after the delete their slot holds the cleared value.
  // Records 1 and 4 still read Red and Blue, although Blue moved from index 2 to 1. Record 3 (-1)
  // and record 1 are byte-identical to before.
  void DeletingClearsTheRecordsThatUsedIt() {
    Fixture f(kFieldPopup, {{"Red", 0}, {"Green", 0}, {"Blue", 0}}, {1, 0, 1, -1, 2});
    const FileRecords before = *ReadDatabase(f.path);
    f.editor->Select(1);
    f.alerts.answers = {1};  // Delete, when asked about the records that use it
    f.editor->DeletePopup();
    QCOMPARE(f.Shown(), (Items{{"Red", 0}, {"Blue", 0}}));
    const FileRecords saved = f.Saved();
    const std::vector<std::uint8_t> none{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0};
    QCOMPARE(saved.Slot(0, 0), none);
    QCOMPARE(saved.Slot(2, 0), none);
    QCOMPARE(saved.Text(1, 0), std::string("Red"));
    QCOMPARE(saved.Text(4, 0), std::string("Blue"));
    QCOMPARE(saved.records[3], before.records[3]);
    QCOMPARE(saved.records[1], before.records[1]);
    QCOMPARE(saved.PopupItems(0).size(), std::size_t{2});
  }

  // Integer and float lists sort by value (9 < 10 < 100). Text sorts as strings, so "10" < "100" <
  // "9".
  void SortOrders_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("sorted");
    QTest::newRow("integer") << int{kFieldInteger} << QStringList{"9", "10", "100"};
    QTest::newRow("float") << int{kFieldFloat} << QStringList{"9", "10", "100"};
    QTest::newRow("text") << int{kFieldText} << QStringList{"10", "100", "9"};
  }
  void SortOrders() {
    QFETCH(int, type);
    QFETCH(QStringList, sorted);
    Fixture f(type, {{"10", 0}, {"9", 0}, {"100", 0}});
    f.editor->SortPopups();
    QStringList texts;
    for (const auto& [text, level] : f.Shown()) texts << QString::fromStdString(text);
    QCOMPARE(texts, sorted);
  }

  // Each level sorts on its own, and sub-items travel with their parent: x and y are sorted under
  // b, and Z comes before a by byte order.
  void SortIsPerLevelWithSubItems() {
    Fixture f(kFieldText, {{"b", 0}, {"y", 1}, {"x", 1}, {"a", 0}, {"Z", 0}});
    f.editor->SortPopups();
    // Byte-wise: capitals first.
    QCOMPARE(f.Shown(), (Items{{"Z", 0}, {"a", 0}, {"b", 0}, {"x", 1}, {"y", 1}}));
  }

  // A, the first item, cannot indent, and at level 0 it cannot outdent. C at level 1 is already
  // one deeper than B, so it can only go left. B at level 0 can go to level 1 under A and back.
  void IndentAndOutdentButtons() {
    Fixture f(kFieldText, {{"A", 0}, {"B", 0}, {"C", 1}});
    f.editor->Select(0);
    QVERIFY(!f.editor->RightButton()->isEnabled());
    QVERIFY(!f.editor->LeftButton()->isEnabled());
    f.editor->Select(2);
    QVERIFY(!f.editor->RightButton()->isEnabled());  // already deeper than B
    QVERIFY(f.editor->LeftButton()->isEnabled());
    f.editor->Select(1);
    QVERIFY(f.editor->RightButton()->isEnabled());
    f.editor->RightClick();
    QCOMPARE(f.Shown(), (Items{{"A", 0}, {"B", 1}, {"C", 1}}));
    QCOMPARE(f.editor->Selected(), 1);
    f.editor->LeftClick();
    QCOMPARE(f.Shown(), (Items{{"A", 0}, {"B", 0}, {"C", 1}}));
    // Down to level 4, no deeper.
    Fixture deep(kFieldText, {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 4}});
    // Item 5 already sits at level 4, the deepest allowed, so indenting is off.
    deep.editor->Select(5);
    QVERIFY(!deep.editor->RightButton()->isEnabled());
  }

  // MoveItem(0, 2) moves A alone to before C; B would be left without a parent, so it becomes
  // level 0. The selection follows A to index 1.
  void DraggingRepairsTheLevels() {
    Fixture f(kFieldText, {{"A", 0}, {"B", 1}, {"C", 0}, {"D", 1}});
    // The first item dropped below its child: only it moves, B becomes a
    // top item.
    f.editor->MoveItem(0, 2);
    QCOMPARE(f.Shown(), (Items{{"B", 0}, {"A", 0}, {"C", 0}, {"D", 1}}));
    QCOMPARE(f.editor->Selected(), 1);
    Fixture g(kFieldText, {{"A", 0}, {"B", 1}, {"C", 2}, {"D", 0}});
    // Moving B to the end puts it under D at level 1. C, left after A, is cut from level 2 to
    // level 1, one below A.
    g.editor->MoveItem(1, 4);
    QCOMPARE(g.Shown(), (Items{{"A", 0}, {"C", 1}, {"D", 0}, {"B", 1}}));
  }

  // DropTarget gives the list index the dragged item takes, with the list's count (4) passed in.
  // On A or below A it lands after A's last sub-item (3). Below B or on the viewport, it lands at
  // the count.
  void DropPositions() {
    Fixture f(kFieldText, {{"A", 0}, {"A1", 1}, {"A2", 1}, {"B", 0}});
    PopupTree* tree = f.editor->Tree();
    QTreeWidgetItem* a = tree->topLevelItem(0);
    QTreeWidgetItem* b = tree->topLevelItem(1);
    QCOMPARE(tree->DropTarget(a, PopupTree::DropAt::kOn, 4), 3);       // after A2
    QCOMPARE(tree->DropTarget(a, PopupTree::DropAt::kBelow, 4), 3);    // before B
    QCOMPARE(tree->DropTarget(b, PopupTree::DropAt::kAbove, 4), 3);
    QCOMPARE(tree->DropTarget(b, PopupTree::DropAt::kBelow, 4), 4);    // the last plus one
    QCOMPARE(tree->DropTarget(a->child(1), PopupTree::DropAt::kBelow, 4), 3);
    QCOMPARE(tree->DropTarget(nullptr, PopupTree::DropAt::kViewport, 4), 4);
  }

  // The rename, the indent and the new item are three undo steps. Two undos drop the new item and
  // the indent, and the redo brings back the indent. Undoing the indent and the rename empties the
  // history and clears the edited flag, so the saved file matches the original apart from its
  // dates.
  void UndoAndRedoOfListChanges() {
    Fixture f(kFieldText, {{"A", 0}, {"B", 0}});
    const QByteArray original = FileWithoutDates(f.path);
    f.editor->RenameItem(0, QStringLiteral("Apple"));
    f.editor->Select(1);
    f.editor->RightClick();
    f.editor->NewPopup();
    QCOMPARE(f.Shown(), (Items{{"Apple", 0}, {"B", 1}, {"New Value", 1}}));
    DocumentUndo& undo = f.window->Undo();
    undo.Undo();
    undo.Undo();
    QCOMPARE(f.editor->List().Items().size(), std::size_t{2});
    QCOMPARE(f.Shown(), (Items{{"Apple", 0}, {"B", 0}}));
    undo.Redo();
    QCOMPARE(f.Shown(), (Items{{"Apple", 0}, {"B", 1}}));
    undo.Undo();
    undo.Undo();
    QVERIFY(!undo.CanUndo());
    QVERIFY(!f.window->Document().IsEdited());
    f.window->SaveDocument();
    QCOMPARE(FileWithoutDates(f.path), original);
  }

  // The fixture's editor is dropped first, so that only the form's editor is visible.
  // ShowEditPopupsScreen blocks, so the zero-time timer runs inside it, renames Green (record 0's
  // value 1) and presses Done, and the form then shows Lime.
  void DoneRefreshesTheFormsTitles() {
    Fixture f(kFieldPopup, {{"Red", 0}, {"Green", 0}}, {1});
    f.editor.reset();
    RecordForm* form = f.window->OpenRecordForm(0, false);
    QCOMPARE(form->RowOfField(0)->popup->text(), QStringLiteral("Green"));
    QTimer::singleShot(0, [] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* editor = qobject_cast<PopupListEditor*>(w); editor && editor->isVisible()) {
          editor->RenameItem(1, QStringLiteral("Lime"));
          editor->DoneClick();
        }
    });
    form->ShowEditPopupsScreen(0);
    QCOMPARE(form->RowOfField(0)->popup->text(), QStringLiteral("Lime"));
    // Renaming the item is no edit of the record.
    QVERIFY(!form->Engine().Edited());
  }
};

QTEST_MAIN(PopupEditorTest)
#include "PopupEditorTest.moc"
