/*
 * Edits one field's popup list through the database's store, in terms of live items only: storage
 * slots marked emptySlot are hidden, so index k below always means the k-th live slot in storage
 * order. Every change that moves or renests items builds an order of live indexes and hands it to
 * Reorder, which rewrites the slot array and marks the list and database changed. Level changes
 * stamp the item's header with the database clock; Delete also clears the value from records of a
 * Popup field before removing the slot.
 */
#include "app/PopupListEngine.h"

#include <algorithm>
#include <cstring>

#include "app/PopupListOrder.h"
#include "app/TextConvert.h"
#include "engine/Calculation.h"
#include "engine/Database.h"
#include "engine/Dependencies.h"
#include "engine/NumberText.h"
#include "storage/CorvanePDB.h"
#include "storage/PopupList.h"
#include "storage/Schema.h"

namespace corvane::app {

QString PopupListEngine::FieldName() const {
  return FromEngineText(corvane::FieldName(field_, engine_.Database().GetMasterRecord()));
}

// Slot numbers of the live items in storage order; a field without a list gives an empty vector,
// so Count is then 0.
std::vector<int> PopupListEngine::LiveIndexes() const {
  std::vector<int> live;
  if (const PopupField* list = engine_.Database().GetPopupList(field_))
    for (int i = 0; i < list->numpopups(); ++i)
      if (!list->items[static_cast<std::size_t>(i)].emptySlot) live.push_back(i);
  return live;
}

// Walks LiveIndexes, so entry k is live index k.
std::vector<PopupEntry> PopupListEngine::Items() const {
  std::vector<PopupEntry> items;
  const PopupField* list = engine_.Database().GetPopupList(field_);
  for (int i : LiveIndexes()) {
    const PopupItem& item = list->items[static_cast<std::size_t>(i)];
    items.push_back({FromEngineText(item.text), item.header.level});
  }
  return items;
}

std::vector<int> PopupListEngine::Levels() const {
  std::vector<int> levels;
  for (const PopupEntry& e : Items()) levels.push_back(e.level);
  return levels;
}

int PopupListEngine::Count() const { return static_cast<int>(LiveIndexes().size()); }

// order[k] is the live index placed at position k and must name each live index once; levels, when
// given, is parallel to order, not to the old list. Example: slots 0,1,2,3 with slot 1 empty give
// live {0,2,3}; order {2,0,1} makes the array slot 1, slot 3, slot 0, slot 2. An item whose level
// is unchanged keeps its stamp.
void PopupListEngine::Reorder(const std::vector<int>& order, const std::vector<int>* levels) {
  PopupField* list = engine_.Database().Store().GetPopupList(field_);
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
      UpdatePopupHeader(item.header, engine_.Database().GetClock());
    }
    items.push_back(std::move(item));
  }
  list->items = std::move(items);
  engine_.Database().Store().SetPopupModified(field_);
  engine_.Database().Store().SetDBChanged(true);
}

int PopupListEngine::New(int selected) {
  corvane::Database& db = engine_.Database();
  // Counts only live items, so hidden empty slots do not use up the limit.
  if (Count() >= kMaxPopupItems) return -1;
  const std::vector<int> levelsBefore = Levels();
  if (db.Store().AddPopupValue(kNewPopupText, field_) < 0) return -1;
  db.Store().SetPopupModified(field_);
  const int last = Count() - 1;
  // Without a selection, or with an index past the old items, the new item stays where
  // AddPopupValue put it, as the last live item, and no reorder happens.
  if (selected < 0 || selected >= last) return last;
  // After the selected item's block, at its level.
  const int to = EndOfPopupBlock(levelsBefore, selected);
  std::vector<int> order;
  // The new item, live index last, is inserted before old index to. Example: four old items and to
  // = 3 give order {0,1,2,4,3}, and the new item takes the selected item's level; a to at or past
  // the end puts it last.
  for (int i = 0; i < last; ++i) {
    if (i == to) order.push_back(last);
    order.push_back(i);
  }
  if (to >= last) order.push_back(last);
  std::vector<int> levels;
  for (int old : order) levels.push_back(old == last ? levelsBefore[static_cast<std::size_t>(selected)]
                                                     : levelsBefore[static_cast<std::size_t>(old)]);
  Reorder(order, &levels);
  return to;
}

bool PopupListEngine::Rename(int index, const QString& text) {
  const std::vector<int> live = LiveIndexes();
  if (index < 0 || index >= static_cast<int>(live.size())) return false;
  corvane::Database& db = engine_.Database();
  const std::string before = db.GetPopupList(field_)->items[static_cast<std::size_t>(live[static_cast<std::size_t>(index)])].text;
  // The text is cut to kMaxPopupText characters before conversion; unchanged bytes return false
  // and nothing is marked changed.
  const std::string after = ToEngineTextLossy(text.left(kMaxPopupText));
  if (before == after) return false;
  db.Store().SetPopupValue(after, field_, live[static_cast<std::size_t>(index)], true);
  db.Store().SetPopupModified(field_);
  db.Store().SetDBChanged(true);
  return true;
}

int PopupListEngine::Delete(int index) {
  const std::vector<int> live = LiveIndexes();
  if (index < 0 || index >= static_cast<int>(live.size())) return -1;
  corvane::Database& db = engine_.Database();
  const int slot = live[static_cast<std::size_t>(index)];
  // The item's identity is what records store, so it is read before the slot is removed.
  const VeskGUID identity = PopupIdentity(db.GetPopupList(field_)->items[static_cast<std::size_t>(slot)].header);
  const MasterRecord& m = db.GetMasterRecord();
  int cleared = 0;
  if (m.Fields[static_cast<std::size_t>(field_)].fieldtype == kFieldPopup) {
    VeskGUID none;
    SetNoValue(none);
    std::uint8_t noValue[kGuidSize]{};
    ReadPopupValueIntoMemory(none, noValue);
    for (int r = 0; r < db.GetNumRecords(); ++r) {
      const ByteView stored = db.GetRawRecord(r);
      // Records with no stored bytes, with this field enciphered, with a slot too short for an
      // identity, or holding another item are left as they are.
      if (stored.empty() || IsFieldEncryptedByPtr(stored, field_, m)) continue;
      const ByteView slotBytes = RecordSlot(field_, stored);
      if (slotBytes.size() < kGuidSize) continue;
      VeskGUID held;
      ReadPopupValueIntoStruct(slotBytes.data(), held);
      if (CompareGUIDs(held, identity) != 0) continue;
      auto working = db.ReadRecord(r);
      if (!working) continue;
      // The no-value identity is written through a working copy of the record so the record is
      // saved the usual way.
      SetField(field_, noValue, *working, m);
      int number = r;
      // The record changed because the person deleted its value: stamped.
      if (db.SaveRecord(&number, *working, false, true)) ++cleared;
    }
    // Nothing is recalculated here: calculations that read this field keep
    // their values until their record is next edited or the person asks for
    // the recalculation.
  }
  // For field types other than Popup the item is removed without touching any record, and the
  // result is 0.
  db.Store().DeletePopupItem(slot, field_, false);
  db.Store().SetPopupModified(field_);
  db.Store().SetDBChanged(true);
  // Rebuilt after both records and list change so the visible records follow them.
  db.CreateFilterTable();
  return cleared;
}

bool PopupListEngine::Indent(int index) {
  std::vector<int> levels = Levels();
  // The rule for when an item may be indented lives in CanIndentPopup; a refusal changes nothing.
  if (!CanIndentPopup(levels, index)) return false;
  ++levels[static_cast<std::size_t>(index)];
  std::vector<int> order(levels.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  // The order is the identity, so only the one level changes and only that item gets a new stamp.
  Reorder(order, &levels);
  return true;
}

bool PopupListEngine::Outdent(int index) {
  std::vector<int> levels = Levels();
  if (!CanOutdentPopup(levels, index)) return false;
  --levels[static_cast<std::size_t>(index)];
  std::vector<int> order(levels.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  Reorder(order, &levels);
  return true;
}

void PopupListEngine::Sort() {
  const PopupField* list = engine_.Database().GetPopupList(field_);
  if (!list) return;
  const int type = engine_.Database().GetMasterRecord().Fields[static_cast<std::size_t>(field_)].fieldtype;
  const bool numeric = type == kFieldInteger || type == kFieldFloat;
  std::vector<std::string> texts;
  for (int i : LiveIndexes()) texts.push_back(list->items[static_cast<std::size_t>(i)].text);
  const DisplayFormats& formats = engine_.Database().Formats();
  // Returns whether item a sorts after item b. Integer and Float texts compare by value through
  // the database's number formats; others compare byte by byte as unsigned, so "b" is greater than
  // "a" and bytes from 0x80 come after all ASCII.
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
  // Without levels, Reorder keeps every item's level and stamp; only the positions change.
  Reorder(order, nullptr);
}

int PopupListEngine::Move(int from, int to) {
  std::vector<int> levels = Levels();
  std::vector<int> order;
  // levels is handed to MovePopupItem and then to Reorder, so any level changed by the move gets a
  // new stamp.
  const int at = MovePopupItem(levels, from, to, order);
  Reorder(order, &levels);
  return at;
}

}  // namespace corvane::app
