// What the popup list editor asks of the engine: a field's list as texts
// and levels, and every change to it (new, rename, delete with the records
// that used the item, indent and outdent, sort, move), converted between
// the editor's texts and the engine's. The engine's list edit guards and
// makes every change.
#pragma once

#include <QString>
#include <vector>

#include "app/document/DocumentDatabase.h"
#include "engine/DocumentPopups.h"

namespace corvane::app {

// Items a list holds at most, and characters of an item's text.
inline constexpr int kMaxPopupItems = corvane::kMaxPopupListItems;
inline constexpr int kMaxPopupText = corvane::kMaxPopupItemText;

struct PopupEntry {
  QString text;
  int level = 0;
};

class PopupListEdits {
 public:
  PopupListEdits(DocumentDatabase& engine, int field) : engine_(engine), field_(field) {}

  int Field() const { return field_; }
  // Why the list cannot be changed now (a damaged or locked document, a
  // permission), in words for the user; empty when it can. Every change
  // below does nothing while it is refused.
  QString Refusal() const;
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
  // True when the text changed.
  bool Rename(int index, const QString& text);
  // The records that hold the item as their value (Popup fields only):
  // deleting the item clears them.
  int RecordsUsing(int index) const { return List().RecordsUsing(index); }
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
  // new index (`from` when nothing moved).
  int Move(int from, int to);

 private:
  // The list of the document held now (a reading again replaces it).
  corvane::PopupListEdit List() const { return {engine_.EngineDocument(), field_}; }

  DocumentDatabase& engine_;
  int field_;
};

}  // namespace corvane::app
