/*
 * Edits one field's popup list in place while hiding the deleted slots kept for synchronisation.
 * LiveIndexes maps the visible positions callers use to stored slot numbers, and each public
 * change first asks MayChange. New placement, Indent, Outdent, Sort and Move compute a permutation
 * of visible positions, and optionally new levels, then hand them to Reorder, which rebuilds the
 * stored vector. Rename and Delete work on one stored slot through the store. Delete also clears
 * the item from every readable record that held it in a Popup field.
 */
#include "engine/DocumentPopups.h"

#include <algorithm>

#include "engine/NumberText.h"
#include "engine/PopupOrder.h"
#include "storage/PopupList.h"
#include "storage/RecordLayout.h"
#include "storage/Schema.h"

namespace corvane {

std::string PopupListEdit::FieldName() const { return corvane::FieldName(field_, doc_.database().GetMasterRecord()); }

// Visible positions in stored order, skipping empty slots; a field without a list gives an empty
// vector.
std::vector<int> PopupListEdit::LiveIndexes() const {
  std::vector<int> live;
  if (const PopupField* list = doc_.database().GetPopupList(field_))
    for (int i = 0; i < list->numpopups(); ++i)
      if (!list->items[static_cast<std::size_t>(i)].emptySlot) live.push_back(i);
  return live;
}

// The list pointer is only dereferenced inside the loop, which runs only when LiveIndexes found a
// list.
std::vector<PopupListEdit::Item> PopupListEdit::Items() const {
  std::vector<Item> items;
  const PopupField* list = doc_.database().GetPopupList(field_);
  for (int i : LiveIndexes()) {
    const PopupItem& item = list->items[static_cast<std::size_t>(i)];
    items.push_back({item.text, item.header.level});
  }
  return items;
}

std::vector<int> PopupListEdit::Levels() const {
  std::vector<int> levels;
  for (const Item& e : Items()) levels.push_back(e.level);
  return levels;
}

int PopupListEdit::Count() const { return static_cast<int>(LiveIndexes().size()); }

Result PopupListEdit::MayChange() const { return doc_.MayChangePopupList(field_); }

// The message counts from 1: index 2 reads as "item 3".
Result PopupListEdit::NoSuchItem(int index) const {
  return Result::Fail(kNoSuchRecord, "the popup list of field '" + FieldName() + "' has no item " +
                                         std::to_string(index + 1));
}

// Each order[k] is a visible position, and levels, when given, has one entry per entry of order.
// For example, stored slots [A, x(empty), B, C] give live = [0, 2, 3]; order [2, 0, 1] stores [x,
// C, A, B].
void PopupListEdit::Reorder(const std::vector<int>& order, const std::vector<int>* levels) {
  Database& db = doc_.database();
  PopupField* list = db.Store().GetPopupList(field_);
  if (!list) return;
  // Deleted slots kept by a synchronisation go first; they are never shown.
  std::vector<PopupItem> items;
  for (const PopupItem& item : list->items)
    if (item.emptySlot) items.push_back(item);
  const std::vector<int> live = LiveIndexes();
  for (std::size_t k = 0; k < order.size(); ++k) {
    PopupItem item = list->items[static_cast<std::size_t>(live[static_cast<std::size_t>(order[k])])];
    // A new nesting is a change of the item: it gets a new stamp.
    if (levels && item.header.level != (*levels)[k]) {
      item.header.level = static_cast<std::uint8_t>((*levels)[k]);
      UpdatePopupHeader(item.header, db.GetClock());
    }
    items.push_back(std::move(item));
  }
  list->items = std::move(items);
  db.Store().SetPopupModified(field_);
  db.Store().SetDBChanged(true);
}

Result PopupListEdit::New(int selected, int* index) {
  if (Result ok = MayChange(); !ok) return ok;
  Database& db = doc_.database();
  // Count covers visible items only, so hidden slots do not use up the 60.
  if (Count() >= kMaxPopupListItems)
    return Result::Fail(kRecordLimit, "the popup list of field '" + FieldName() + "' already holds the most items it can (60)");
  // Taken before the append: the older items keep their positions, and the new one becomes
  // position `last`.
  const std::vector<int> levelsBefore = Levels();
  if (db.Store().AddPopupValue(kNewPopupItemText, field_) < 0)
    return Result::Fail(kRecordNotStored, "the popup list of field '" + FieldName() + "' could not take a new item");
  db.Store().SetPopupModified(field_);
  const int last = Count() - 1;
  // Without a selection among the older items, the new item simply stays last.
  if (selected < 0 || selected >= last) {
    if (index) *index = last;
    return Result::Ok();
  }
  // After the selected item's block, at its level.
  const int to = EndOfPopupBlock(levelsBefore, selected);
  std::vector<int> order;
  // For example, with 4 older items (last = 4) and to = 2, order becomes [0, 1, 4, 2, 3], putting
  // the new item at visible place 2.
  for (int i = 0; i < last; ++i) {
    if (i == to) order.push_back(last);
    order.push_back(i);
  }
  // When the block runs to the end of the list, the new item is appended after all the others.
  if (to >= last) order.push_back(last);
  std::vector<int> levels;
  // The new item takes the selected item's level, and the others keep theirs, so Reorder restamps
  // at most the new item.
  for (int old : order)
    levels.push_back(old == last ? levelsBefore[static_cast<std::size_t>(selected)]
                                 : levelsBefore[static_cast<std::size_t>(old)]);
  Reorder(order, &levels);
  if (index) *index = to;
  return Result::Ok();
}

Result PopupListEdit::Rename(int index, std::string_view text, bool* changed) {
  if (changed) *changed = false;
  if (Result ok = MayChange(); !ok) return ok;
  const std::vector<int> live = LiveIndexes();
  if (index < 0 || index >= static_cast<int>(live.size())) return NoSuchItem(index);
  Database& db = doc_.database();
  const int slot = live[static_cast<std::size_t>(index)];
  const std::string before = db.GetPopupList(field_)->items[static_cast<std::size_t>(slot)].text;
  // The cut counts bytes, which for these single-byte texts are characters.
  const std::string after(text.substr(0, std::min(text.size(), static_cast<std::size_t>(kMaxPopupItemText))));
  // An identical text changes nothing: no store call, and *changed stays false.
  if (before == after) return Result::Ok();
  db.Store().SetPopupValue(after, field_, slot, true);
  db.Store().SetPopupModified(field_);
  db.Store().SetDBChanged(true);
  if (changed) *changed = true;
  return Result::Ok();
}

bool PopupListEdit::HoldsItem(int record, const VeskGUID& identity) const {
  const Database& db = doc_.database();
  const ByteView stored = db.GetRawRecord(record);
  // An empty record or one holding the field enciphered is treated as not holding the item, so it
  // is neither counted nor cleared.
  if (stored.empty() || IsFieldEncryptedByPtr(stored, field_, db.GetMasterRecord())) return false;
  const ByteView slotBytes = RecordSlot(field_, stored);
  if (slotBytes.size() < kGuidSize) return false;
  VeskGUID held;
  ReadPopupValueIntoStruct(slotBytes.data(), held);
  return CompareGUIDs(held, identity) == 0;
}

// Returns 0 for a bad index or a non-Popup field before any record is read.
int PopupListEdit::RecordsUsing(int index) const {
  const std::vector<int> live = LiveIndexes();
  if (index < 0 || index >= static_cast<int>(live.size())) return 0;
  const Database& db = doc_.database();
  if (db.GetMasterRecord().Fields[static_cast<std::size_t>(field_)].fieldtype != kFieldPopup) return 0;
  const VeskGUID identity =
      PopupIdentity(db.GetPopupList(field_)->items[static_cast<std::size_t>(live[static_cast<std::size_t>(index)])].header);
  int count = 0;
  for (int r = 0; r < db.GetNumRecords(); ++r)
    if (HoldsItem(r, identity)) ++count;
  return count;
}

Result PopupListEdit::Delete(int index, int* cleared) {
  if (cleared) *cleared = 0;
  if (Result ok = MayChange(); !ok) return ok;
  const std::vector<int> live = LiveIndexes();
  if (index < 0 || index >= static_cast<int>(live.size())) return NoSuchItem(index);
  Database& db = doc_.database();
  const int slot = live[static_cast<std::size_t>(index)];
  const VeskGUID identity = PopupIdentity(db.GetPopupList(field_)->items[static_cast<std::size_t>(slot)].header);
  const MasterRecord& m = db.GetMasterRecord();
  int count = 0;
  // Only a Popup field stores an item's identity in records; for other types only the list entry
  // goes.
  if (m.Fields[static_cast<std::size_t>(field_)].fieldtype == kFieldPopup) {
    VeskGUID none;
    SetNoValue(none);
    // The no-value identity is serialised once and then written into each record that held the
    // item.
    std::uint8_t noValue[kGuidSize]{};
    ReadPopupValueIntoMemory(none, noValue);
    for (int r = 0; r < db.GetNumRecords(); ++r) {
      if (!HoldsItem(r, identity)) continue;
      auto working = db.ReadRecord(r);
      if (!working) continue;
      SetField(field_, noValue, *working, m);
      // SaveRecord takes the record number by pointer. Records that cannot be read, or whose save
      // fails, are not counted.
      int number = r;
      // The record changed because the person deleted its value: stamped.
      if (db.SaveRecord(&number, *working, false, true)) ++count;
    }
    // Nothing is recalculated here: calculations that read this field keep
    // their values until their record is next edited or the person asks for
    // the recalculation.
  }
  // The slot is deleted only after the records are cleared, because the identity was read from
  // this slot.
  db.Store().DeletePopupItem(slot, field_, false);
  db.Store().SetPopupModified(field_);
  db.Store().SetDBChanged(true);
  // Record values changed, so the filter table is rebuilt.
  db.CreateFilterTable();
  if (cleared) *cleared = count;
  return Result::Ok();
}

Result PopupListEdit::Indent(int index) {
  if (Result ok = MayChange(); !ok) return ok;
  // The identity order keeps every item in place; only this item's level changes, so only it is
  // restamped.
  std::vector<int> levels = Levels();
  if (!CanIndentPopup(levels, index))
    return Result::Fail(kOperationDenied, "this item cannot go one level deeper");
  ++levels[static_cast<std::size_t>(index)];
  std::vector<int> order(levels.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  Reorder(order, &levels);
  return Result::Ok();
}

Result PopupListEdit::Outdent(int index) {
  if (Result ok = MayChange(); !ok) return ok;
  // The same as Indent, one level shallower, with CanOutdentPopup deciding what is allowed.
  std::vector<int> levels = Levels();
  if (!CanOutdentPopup(levels, index)) return Result::Fail(kOperationDenied, "this item is at the top level");
  --levels[static_cast<std::size_t>(index)];
  std::vector<int> order(levels.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  Reorder(order, &levels);
  return Result::Ok();
}

Result PopupListEdit::Sort() {
  if (Result ok = MayChange(); !ok) return ok;
  const Database& db = doc_.database();
  const PopupField* list = db.GetPopupList(field_);
  if (!list) return Result::Ok();
  const int type = db.GetMasterRecord().Fields[static_cast<std::size_t>(field_)].fieldtype;
  // Integer and Float texts are parsed with the database's display formats; every other type
  // compares bytes.
  const bool numeric = type == kFieldInteger || type == kFieldFloat;
  std::vector<std::string> texts;
  for (int i : LiveIndexes()) texts.push_back(list->items[static_cast<std::size_t>(i)].text);
  const DisplayFormats& formats = db.Formats();
  // Given two visible positions a and b, this says whether a sorts after b. For example, "b"
  // against "a" gives true, and "é" (0xE9) sorts after "z" (0x7A) because the bytes are compared
  // unsigned.
  const auto greater = [&](int a, int b) {
    const std::string& x = texts[static_cast<std::size_t>(a)];
    const std::string& y = texts[static_cast<std::size_t>(b)];
    if (numeric) return convertatof(x, formats) > convertatof(y, formats);
    // Byte-wise, as unsigned bytes.
    return std::lexicographical_compare(y.begin(), y.end(), x.begin(), x.end(), [](char p, char q) {
      return static_cast<unsigned char>(p) < static_cast<unsigned char>(q);
    });
  };
  const std::vector<int> order = SortedPopupOrder(Levels(), greater);
  // Levels are not passed, so no item's nesting or stamp changes.
  Reorder(order, nullptr);
  return Result::Ok();
}

Result PopupListEdit::Move(int from, int to, int* at) {
  if (Result ok = MayChange(); !ok) return ok;
  std::vector<int> levels = Levels();
  // Only `from` is checked here; `to` is left to MovePopupItem.
  if (from < 0 || from >= static_cast<int>(levels.size())) return NoSuchItem(from);
  std::vector<int> order;
  // MovePopupItem fills the order, adjusts the levels in place, and returns the item's new place.
  const int place = MovePopupItem(levels, from, to, order);
  Reorder(order, &levels);
  if (at) *at = place;
  return Result::Ok();
}

}  // namespace corvane
