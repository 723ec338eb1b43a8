// What the popup list editor asks of the engine: a field's list as texts
// and levels, and every change to it (new, rename, delete with the records
// that used the item, indent and outdent, sort, move). The editor calls
// only this class, so a change of the engine's interface stays here.
#pragma once

#include <QString>
#include <vector>

#include "app/DocumentEngine.h"

namespace corvane::app {

// Items a list holds at most, and characters of an item's text.
inline constexpr int kMaxPopupItems = 60;
inline constexpr int kMaxPopupText = 80;
// The text a new item starts with.
inline constexpr char kNewPopupText[] = "New Value";

struct PopupEntry {
  QString text;
  int level = 0;
};

class PopupListEngine {
 public:
  PopupListEngine(DocumentEngine& engine, int field) : engine_(engine), field_(field) {}

  int Field() const { return field_; }
  QString FieldName() const;
  // The list in order (deleted slots left out; indexes below are places in
  // this list).
  std::vector<PopupEntry> Items() const;
  std::vector<int> Levels() const;
  int Count() const;

  // A new item "New Value" with a fresh identity, after the selected item
  // and its sub-items at the selected item's level, or last without a
  // selection (-1). Its index, or -1 when the list is full.
  int New(int selected);
  // Renames (cut to 80 characters); a changed text gets a new stamp.
  bool Rename(int index, const QString& text);
  // Deletes the item; for a Popup field every record that holds it gets no
  // value, and the records are recalculated when calculations depend on
  // the field. The number of records cleared, or -1 for no such item.
  int Delete(int index);
  bool Indent(int index);
  bool Outdent(int index);
  // Sorts numerically for Integer and Float fields, by the texts' bytes
  // otherwise, siblings with their sub-items.
  void Sort();
  // Moves one item (descendants stay) and repairs the levels; the item's
  // new index.
  int Move(int from, int to);

 private:
  std::vector<int> LiveIndexes() const;
  void Reorder(const std::vector<int>& order, const std::vector<int>* levels);

  DocumentEngine& engine_;
  int field_;
};

}  // namespace corvane::app
