// A field's popup list as the popup list editor changes it: new items,
// renaming, deleting (with the records that held the item), indent and
// outdent, sorting and moving. Every change goes through the document's
// guards first (an open, sound document whose edit permission allows it,
// and, while enciphered values are locked, no record holding the field
// enciphered), so that the list and the records it names never part.
// Texts are Windows-1252.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Document.h"
#include "base/Result.h"

namespace corvane {

// Items a list holds at most, and characters of an item's text.
inline constexpr int kMaxPopupListItems = 60;
inline constexpr int kMaxPopupItemText = 80;
// The text a new item starts with.
inline constexpr char kNewPopupItemText[] = "New Value";

class PopupListEdit {
 public:
  struct Item {
    std::string text;
    int level = 0;
  };

  PopupListEdit(Document& document, int field) : doc_(document), field_(field) {}

  int Field() const { return field_; }
  std::string FieldName() const;
  // The list in order (deleted slots kept for synchronisation are left
  // out; indexes below are places in this list).
  std::vector<Item> Items() const;
  std::vector<int> Levels() const;
  int Count() const;

  // Ok when the list may be changed now, or the refusal with the message
  // to show. Every change below asks it first and changes nothing when
  // refused.
  Result MayChange() const;

  // A new item "New Value" with a fresh identity, after the selected item
  // and its sub-items at the selected item's level, or last without a
  // selection (-1). *index receives its place; refused when the list is
  // full.
  Result New(int selected, int* index);
  // Renames (cut to 80 characters); a changed text gets a new stamp.
  // *changed tells whether the text differed.
  Result Rename(int index, std::string_view text, bool* changed = nullptr);
  // The records whose value in a Popup field is the item (records holding
  // the field enciphered are not read); 0 for other fields and for no such
  // item. Delete clears these.
  int RecordsUsing(int index) const;
  // Deletes the item; for a Popup field every record that holds it gets no
  // value (stamped as edited). *cleared receives the number of records
  // cleared.
  Result Delete(int index, int* cleared = nullptr);
  // One level deeper or shallower; refused where the nesting forbids it.
  Result Indent(int index);
  Result Outdent(int index);
  // Numerically for Integer and Float fields, by the texts' bytes
  // otherwise, siblings with their sub-items.
  Result Sort();
  // Moves one item (its descendants stay) and repairs the levels; *at
  // receives the item's new place.
  Result Move(int from, int to, int* at = nullptr);

 private:
  std::vector<int> LiveIndexes() const;
  // Whether record `record` holds `identity` as its value in the (Popup)
  // field; a record holding the field enciphered is not read.
  bool HoldsItem(int record, const VeskGUID& identity) const;
  Result NoSuchItem(int index) const;
  void Reorder(const std::vector<int>& order, const std::vector<int>* levels);

  Document& doc_;
  int field_;
};

}  // namespace corvane
