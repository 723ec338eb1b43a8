// The popup list editor: a field's popup list as a tree (an item's level
// nests it under the item before it with a smaller level), with New,
// Delete, Sort, indent and outdent buttons, renaming in place and moving
// items by drag and drop. Every change is a step that Undo takes back.
#pragma once

#include <QDialog>
#include <QTreeWidget>

#include "app/recordform/PopupListEdits.h"

class QPushButton;
class QToolButton;

namespace corvane::app {

class Alerts;
class DocumentUndo;

// The tree: drops are handed to the editor, which moves the list item and
// rebuilds the tree from the list.
class PopupTree : public QTreeWidget {
  Q_OBJECT

 public:
  explicit PopupTree(QWidget* parent = nullptr);
  // Ends a running edit of an item's text, keeping what was typed.
  void FinishEdit();
  // Where a drop lands, relative to the item under the mouse.
  enum class DropAt { kAbove, kBelow, kOn, kViewport };
  // The list index a drop at this place puts an item at.
  int DropTarget(QTreeWidgetItem* at, DropAt where, int count) const;

 Q_SIGNALS:
  void moveRequested(int from, int to);

 protected:
  void dropEvent(QDropEvent* event) override;
};

class PopupListEditor : public QDialog {
  Q_OBJECT

 public:
  // `undo` may be null (nothing is recorded). The alerts ask before an
  // item that records use is deleted.
  PopupListEditor(DocumentDatabase& engine, int field, DocumentUndo* undo, Alerts& alerts, QWidget* parent = nullptr);

  PopupTree* Tree() const { return tree_; }
  QPushButton* NewButton() const { return newButton_; }
  QPushButton* DeleteButton() const { return deleteButton_; }
  QPushButton* SortButton() const { return sortButton_; }
  QToolButton* LeftButton() const { return leftButton_; }
  QToolButton* RightButton() const { return rightButton_; }
  QPushButton* DoneButton() const { return doneButton_; }
  PopupListEdits& List() { return list_; }

  // The list index of the selected item, or -1; selecting by index.
  int Selected() const;
  void Select(int index);

  // ---- commands --------------------------------------------------------
  void NewPopup();
  void DeletePopup();
  void SortPopups();
  void LeftClick();
  void RightClick();
  void DoneClick();
  void RenameItem(int index, const QString& text);
  void MoveItem(int from, int to);

 private:
  void RefreshView(int select);
  void UpdateButtons();
  bool Change(const QString& text, const std::function<bool()>& change);

  PopupListEdits list_;
  DocumentUndo* undo_;
  Alerts& alerts_;
  PopupTree* tree_;
  QPushButton* newButton_;
  QPushButton* deleteButton_;
  QPushButton* sortButton_;
  QToolButton* leftButton_;
  QToolButton* rightButton_;
  QPushButton* doneButton_;
  bool rebuilding_ = false;
};

}  // namespace corvane::app
