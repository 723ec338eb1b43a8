/*
 * Shows a field's popup list as a tree and rebuilds that tree from PopupListEdits after every
 * change. Each tree item carries its flat list index under kIndexRole, so selection, renames and
 * drops all turn back into list indexes. Each command first ends a running rename with FinishEdit,
 * runs its change through Change so that it can be undone, and then calls RefreshView with the
 * index to reselect. PopupTree works out where a drop lands, and the result reaches MoveItem
 * queued, after the drag has ended.
 */
#include "app/recordform/PopupListEditor.h"

#include <QApplication>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <vector>

#include "app/common/Alerts.h"
#include "app/document/DocumentUndo.h"
#include "engine/PopupOrder.h"

namespace corvane::app {
namespace {

// The role that holds an item's place in the flat list, set by RefreshView.
constexpr int kIndexRole = Qt::UserRole + 1;

// Gives -1 for no item.
int IndexOf(const QTreeWidgetItem* item) { return item ? item->data(0, kIndexRole).toInt() : -1; }

// The flat index of the last item in the subtree of `item`'s children
// (the item itself when it has none).
const QTreeWidgetItem* LastChild(const QTreeWidgetItem* item) {
  return item->childCount() > 0 ? item->child(item->childCount() - 1) : item;
}

}  // namespace

PopupTree::PopupTree(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setColumnCount(1);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::InternalMove);
  setDefaultDropAction(Qt::MoveAction);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::SelectedClicked);
  setAccessibleName(tr("Popup list"));
}

// Commits the text of the focused editor inside the tree and closes that editor. It does nothing
// unless the tree is editing and the focus is within the tree.
void PopupTree::FinishEdit() {
  if (state() != QAbstractItemView::EditingState) return;
  QWidget* editor = QApplication::focusWidget();
  if (!editor || !isAncestorOf(editor)) return;
  commitData(editor);
  closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// Above an item gives that item's index. Below gives the index just past the item among its
// siblings. On gives the place after its last child. No item, or the empty area, gives count, the
// end. With A(0) holding B(1), then C(2): a drop below A gives C's index, 2; a drop below B, the
// last child, gives 1 + 1 = 2.
int PopupTree::DropTarget(QTreeWidgetItem* at, DropAt where, int count) const {
  if (!at || where == DropAt::kViewport) return count;
  switch (where) {
    case DropAt::kAbove:
      return IndexOf(at);
    case DropAt::kBelow: {
      // Just after the item: its next sibling, or the last child plus one.
      QTreeWidgetItem* parent = at->parent();
      const int row = parent ? parent->indexOfChild(at) : indexOfTopLevelItem(at);
      const int siblings = parent ? parent->childCount() : topLevelItemCount();
      if (row + 1 < siblings) return IndexOf(parent ? parent->child(row + 1) : topLevelItem(row + 1));
      return IndexOf(at) + 1;
    }
    case DropAt::kOn:
      // Into the item, after its last child.
      return IndexOf(LastChild(at)) + 1;
    default:
      return count;
  }
}

void PopupTree::dropEvent(QDropEvent* event) {
  // Only the tree's own items are dropped; the editor moves the list item
  // and builds the tree again.
  if (event->source() != this) {
    event->ignore();
    return;
  }
  QTreeWidgetItem* dragged = currentItem();
  QTreeWidgetItem* at = itemAt(event->position().toPoint());
  int count = 0;
  // Counts every item, nested ones included; the total is the end index.
  for (QTreeWidgetItemIterator it(this); *it; ++it) ++count;
  const DropAt where = dropIndicatorPosition() == AboveItem   ? DropAt::kAbove
                       : dropIndicatorPosition() == BelowItem ? DropAt::kBelow
                       : dropIndicatorPosition() == OnItem    ? DropAt::kOn
                                                              : DropAt::kViewport;
  const int to = DropTarget(at, where, count);
  // Accepting the drop with no action means the view neither moves nor removes its own items. Only
  // MoveItem changes the list.
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
  if (dragged) Q_EMIT moveRequested(IndexOf(dragged), to);
}

PopupListEditor::PopupListEditor(DocumentDatabase& engine, int field, DocumentUndo* undo, Alerts& alerts,
                                 QWidget* parent)
    : QDialog(parent), list_(engine, field), undo_(undo), alerts_(alerts) {
  setObjectName(QStringLiteral("EditPopups"));
  setWindowTitle(tr("Edit Popup List: %1").arg(list_.FieldName()));
  auto* layout = new QVBoxLayout(this);
  auto* hint = new QLabel(tr("Double-click an item to rename it; drag items to reorder them."), this);
  hint->setWordWrap(true);
  layout->addWidget(hint);
  tree_ = new PopupTree(this);
  layout->addWidget(tree_, 1);

  auto* bar = new QHBoxLayout();
  newButton_ = new QPushButton(tr("&New"), this);
  deleteButton_ = new QPushButton(tr("&Delete"), this);
  sortButton_ = new QPushButton(tr("&Sort"), this);
  leftButton_ = new QToolButton(this);
  leftButton_->setArrowType(Qt::LeftArrow);
  leftButton_->setToolTip(tr("Outdent: one level up (Ctrl+Left)"));
  leftButton_->setAccessibleName(tr("Outdent"));
  leftButton_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Left));
  rightButton_ = new QToolButton(this);
  rightButton_->setArrowType(Qt::RightArrow);
  rightButton_->setToolTip(tr("Indent: under the item above (Ctrl+Right)"));
  rightButton_->setAccessibleName(tr("Indent"));
  rightButton_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Right));
  doneButton_ = new QPushButton(tr("Done"), this);
  doneButton_->setDefault(true);
  for (QWidget* w : std::initializer_list<QWidget*>{newButton_, deleteButton_, sortButton_, leftButton_, rightButton_})
    bar->addWidget(w);
  bar->addStretch(1);
  bar->addWidget(doneButton_);
  layout->addLayout(bar);
  // Return then goes to the default Done button rather than to a focused New, Delete or Sort
  // button.
  newButton_->setAutoDefault(false);
  deleteButton_->setAutoDefault(false);
  sortButton_->setAutoDefault(false);

  connect(newButton_, &QPushButton::clicked, this, &PopupListEditor::NewPopup);
  connect(deleteButton_, &QPushButton::clicked, this, &PopupListEditor::DeletePopup);
  connect(sortButton_, &QPushButton::clicked, this, &PopupListEditor::SortPopups);
  connect(leftButton_, &QToolButton::clicked, this, &PopupListEditor::LeftClick);
  connect(rightButton_, &QToolButton::clicked, this, &PopupListEditor::RightClick);
  connect(doneButton_, &QPushButton::clicked, this, &PopupListEditor::DoneClick);
  connect(tree_, &QTreeWidget::itemSelectionChanged, this, &PopupListEditor::UpdateButtons);
  // setText inside RefreshView also emits itemChanged; rebuilding_ keeps those signals from being
  // taken as renames.
  connect(tree_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
    if (!rebuilding_) RenameItem(IndexOf(item), item->text(0));
  });
  // After the drag has finished: the move rebuilds the tree.
  connect(tree_, &PopupTree::moveRequested, this, &PopupListEditor::MoveItem, Qt::QueuedConnection);
  resize(380, 440);
  RefreshView(-1);
}

// Without an undo the change simply runs. Each lambda returns whether anything changed.
bool PopupListEditor::Change(const QString& text, const std::function<bool()>& change) {
  return undo_ ? undo_->Record(text, change) : change();
}

int PopupListEditor::Selected() const {
  const QList<QTreeWidgetItem*> items = tree_->selectedItems();
  // The tree allows a single selection, so the first selected item is the only one.
  return items.isEmpty() ? -1 : IndexOf(items.first());
}

// Finds the item by its stored index. An index with no item, such as -1, clears the selection.
void PopupListEditor::Select(int index) {
  for (QTreeWidgetItemIterator it(tree_); *it; ++it)
    if (IndexOf(*it) == index) {
      tree_->setCurrentItem(*it);
      (*it)->setSelected(true);
      return;
    }
  tree_->clearSelection();
}

void PopupListEditor::RefreshView(int select) {
  // Clearing and filling the tree emits item signals, so the flag stays set until the tree is
  // complete.
  rebuilding_ = true;
  tree_->clear();
  const std::vector<PopupEntry> items = list_.Items();
  // Parents by level: an item goes under the nearest item before it with a
  // smaller level.
  std::vector<std::pair<int, QTreeWidgetItem*>> parents;
  // With levels 0, 1, 1, 0: item 0 is top level and item 1 goes under it. Item 2 pops item 1 (1 >=
  // 1) and also goes under item 0. Item 3 pops both and is top level again.
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    const PopupEntry& e = items[static_cast<std::size_t>(i)];
    while (!parents.empty() && parents.back().first >= e.level) parents.pop_back();
    auto* node = parents.empty() ? new QTreeWidgetItem(tree_) : new QTreeWidgetItem(parents.back().second);
    node->setText(0, e.text);
    node->setData(0, kIndexRole, i);
    node->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
                   Qt::ItemIsDropEnabled);
    parents.emplace_back(e.level, node);
  }
  tree_->expandAll();
  rebuilding_ = false;
  Select(select);
  UpdateButtons();
}

void PopupListEditor::UpdateButtons() {
  const int selected = Selected();
  const std::vector<int> levels = list_.Levels();
  // New needs the count to stay below kMaxPopupItems, and Sort needs at least two items. Indent
  // and outdent follow the popup order rules for the selected index.
  newButton_->setEnabled(static_cast<int>(levels.size()) < kMaxPopupItems);
  deleteButton_->setEnabled(selected >= 0);
  sortButton_->setEnabled(levels.size() > 1);
  rightButton_->setEnabled(CanIndentPopup(levels, selected));
  leftButton_->setEnabled(CanOutdentPopup(levels, selected));
}

void PopupListEditor::NewPopup() {
  // Ending a running rename first makes that rename its own undo step, ahead of the new item.
  tree_->FinishEdit();
  if (list_.Count() >= kMaxPopupItems) return;
  const int selected = Selected();
  int added = -1;
  Change(tr("New Popup Item"), [&] {
    added = list_.New(selected);
    return added >= 0;
  });
  // When New gives no index, nothing is rebuilt.
  if (added < 0) return;
  RefreshView(added);
  // The new item opens for renaming at once.
  if (QTreeWidgetItem* item = tree_->currentItem()) tree_->editItem(item, 0);
}

void PopupListEditor::DeletePopup() {
  tree_->FinishEdit();
  const int selected = Selected();
  if (selected < 0) return;
  // Records holding the item lose their value: the person decides first.
  if (const int users = list_.RecordsUsing(selected); users > 0) {
    const QString item = list_.Items()[static_cast<std::size_t>(selected)].text;
    const QString records = users == 1 ? tr("1 record uses") : tr("%n records use", nullptr, users);
    const int answer = alerts_.Ask(
        this, tr("Delete this popup item?"),
        (users == 1
             ? tr("%1 \"%2\". Deleting the item leaves it without a value in the field \"%3\".")
             : tr("%1 \"%2\". Deleting the item leaves them without a value in the field \"%3\".", nullptr, users))
            .arg(records, item, list_.FieldName()),
        {tr("Cancel"), tr("Delete")}, 0);
    // Any answer but Delete (1) stops here.
    if (answer != 1) return;
  }
  Change(tr("Delete Popup Item"), [&] { return list_.Delete(selected) >= 0; });
  // Deleting index 2 of three items leaves two and selects index 1. Deleting the only item gives
  // -1, which clears the selection.
  RefreshView(std::min(selected, list_.Count() - 1));
}

void PopupListEditor::SortPopups() {
  tree_->FinishEdit();
  // Sorting keeps the count, so comparing texts place by place shows whether the order moved. An
  // already sorted list reports false.
  Change(tr("Sort Popup List"), [&] {
    const auto before = list_.Items();
    list_.Sort();
    const auto after = list_.Items();
    for (std::size_t i = 0; i < before.size(); ++i)
      if (before[i].text != after[i].text) return true;
    return false;
  });
  RefreshView(-1);
}

// Outdent and indent reselect the same list index once the tree is rebuilt.
void PopupListEditor::LeftClick() {
  tree_->FinishEdit();
  const int selected = Selected();
  Change(tr("Outdent Popup Item"), [&] { return list_.Outdent(selected); });
  RefreshView(selected);
}

void PopupListEditor::RightClick() {
  tree_->FinishEdit();
  const int selected = Selected();
  Change(tr("Indent Popup Item"), [&] { return list_.Indent(selected); });
  RefreshView(selected);
}

// This runs from itemChanged while the tree's editor is still committing. The rebuild is deferred
// so that the item is not deleted while its signal is still being delivered.
void PopupListEditor::RenameItem(int index, const QString& text) {
  Change(tr("Rename Popup Item"), [&] { return list_.Rename(index, text); });
  // The tree shows the stored text (cut to its length) once the edit ends.
  QTimer::singleShot(0, this, [this, index] { RefreshView(index); });
}

// A move counts as a change when the index or any level changed, since Move can repair levels
// without moving the item. The tree then reselects the item where it landed, or at from when
// nothing happened.
void PopupListEditor::MoveItem(int from, int to) {
  int at = from;
  Change(tr("Move Popup Item"), [&] {
    const std::vector<int> levels = list_.Levels();
    at = list_.Move(from, to);
    return at != from || list_.Levels() != levels;
  });
  RefreshView(at);
}

void PopupListEditor::DoneClick() {
  // Keeps a rename that is still being typed before the dialog closes.
  tree_->FinishEdit();
  accept();
}

}  // namespace corvane::app
