// The popup lists of a database: their records, lookups and edits.
#include "storage/PopupListStore.h"

#include <algorithm>

#include "storage/PdbHeader.h"
#include "storage/RecordIO.h"
#include "storage/Schema.h"
#include "storage/StringsCI.h"

namespace corvane {

PopupField* PopupListStore::GetPopupList(int field) {
  // Field numbers outside 0 to kNumFields - 1 give null, which each method below checks before
  // touching a list.
  return (field >= 0 && field < kNumFields) ? &lists_[field] : nullptr;
}
const PopupField* PopupListStore::GetPopupList(int field) const {
  return (field >= 0 && field < kNumFields) ? &lists_[field] : nullptr;
}

void PopupListStore::Reset() {
  // Unlike FreePopups, this also clears each list's header, log, record ID and attributes.
  for (auto& p : lists_) p = PopupField{};
}

int PopupListStore::ReadPopups(RecordIO& io, std::string* why) {
  FreePopups();
  for (int f = 0; f < kNumFields; ++f) {
    PopupField& list = lists_[f];
    // One record per field, in field order; the first unreadable record ends the read with 0,
    // leaving later lists without items.
    if (!io.ReadRecord(&list.attr, list.uid.data())) {
      auto* file = dynamic_cast<RecordIOFile*>(&io);
      if (why) {
        *why = "Could not read file: the popup list of field " + std::to_string(f + 1) +
               " is unreadable (" + (file ? file->LastError() : std::string("missing")) + ")";
      }
      return 0;
    }
    std::string damage;
    // A record with no bytes (-1) is accepted as an empty list; only a damaged record (-2) stops
    // the read.
    if (ParsePopups(list, ByteView(io.GetBuf(), io.GetLength()), &damage) == -2) {
      if (why) *why = "Could not read file: field " + std::to_string(f + 1) + ": " + damage;
      return 0;
    }
  }
  return 1;
}

int PopupListStore::WritePopup(int field, RecordIO& io) {
  PopupField* list = GetPopupList(field);
  if (!list) return 0;
  // Encoding rewrites the items' text offsets before the bytes go out; the result is
  // WriteRecord's.
  const Bytes bytes = EncodePopupRecord(*list);
  io.Write(bytes.data(), bytes.size());
  return io.WriteRecord(list->attr, list->uid.data());
}

std::string PopupListStore::GetPopupValue(int field, const VeskGUID& identity) const {
  const PopupField* list = GetPopupList(field);
  // "No Value" is returned for an unknown field, a no-value identity, or an identity that no live
  // item has.
  if (!list || NoValue(identity)) return "No Value";
  for (const auto& item : list->items)
    if (!item.emptySlot && CompareGUIDs(PopupIdentity(item.header), identity) == 0)
      return item.text;
  return "No Value";
}

int PopupListStore::GetPopupVal(int field, const std::string& text, VeskGUID* identity) {
  PopupField* list = GetPopupList(field);
  // Empty text, text in which strstri finds "No Value", or an unknown field gives 0 and a no-value
  // identity.
  if (text.empty() || strstri(text, "No Value") != std::string::npos || !list) {
    if (identity) SetNoValue(*identity);
    return 0;
  }
  for (int i = 0; i < list->numpopups(); ++i) {
    const PopupItem& item = list->items[i];
    // Matching is on exact text; the first live item wins.
    if (!item.emptySlot && item.text == text) {
      if (identity) *identity = PopupIdentity(item.header);
      return i;
    }
  }
  // When the list is full, 0 is returned and identity is left unchanged.
  if (list->numpopups() >= kMaxPopups) return 0;
  const int index = list->numpopups();
  SetPopupValue(text, field, index, false);
  changed_ = true;
  if (identity) *identity = PopupIdentity(list->items[index].header);
  return index;
}

std::string PopupListStore::SetPopupValue(const std::string& text, int field, int index,
                                          bool stampChange) {
  PopupField* list = GetPopupList(field);
  if (!list) return {};
  // An index outside the list appends a new item, or returns an empty string when the list is
  // full.
  if (index < 0 || index >= list->numpopups()) {
    if (list->numpopups() >= kMaxPopups) return {};
    PopupItem item;
    InitNewPopupHeader(item.header, master_, ids_);
    item.text = text;
    list->items.push_back(std::move(item));
    changed_ = true;
    return list->items.back().text;
  }
  PopupItem& item = list->items[index];
  if (item.emptySlot) {
    // The deleted item's identity went to the log; this is a new item.
    InitNewPopupHeader(item.header, master_, ids_);
    item.text = text;
    item.emptySlot = false;
    changed_ = true;
    return item.text;
  }
  // An existing item keeps its identity; its modified stamp changes only when stampChange is set
  // and the text differs.
  if (stampChange && item.text != text) UpdatePopupHeader(item.header, ids_.clock());
  if (item.text != text) changed_ = true;
  item.text = text;
  item.emptySlot = false;
  return item.text;
}

int PopupListStore::AddPopupValue(const std::string& text, int field) {
  PopupField* list = GetPopupList(field);
  if (!list || list->numpopups() >= kMaxPopups) return -1;
  const int index = list->numpopups();
  // Appending always makes a fresh identity, so stampChange has no effect on this path.
  SetPopupValue(text, field, index, true);
  return index;
}

void PopupListStore::DeletePopupItem(int index, int field, bool keepSlot) {
  PopupField* list = GetPopupList(field);
  if (!list || index < 0 || index >= list->numpopups() || list->items[index].emptySlot) return;
  // The identity is logged before the slot is cleared or removed; an already empty slot returns
  // early above, so nothing is logged twice.
  AddToDeletedPopupLog(*list, list->items[index].header);
  if (keepSlot) {
    // Keeping the slot leaves later indices in place; erasing shifts them down by one.
    list->items[index] = PopupItem{};
    list->items[index].emptySlot = true;
  } else {
    list->items.erase(list->items.begin() + index);
  }
  changed_ = true;
}

void PopupListStore::DeleteMarkedPopups(int field) {
  PopupField* list = GetPopupList(field);
  if (!list) return;
  std::erase_if(list->items, [](const PopupItem& item) { return item.emptySlot; });
}

void PopupListStore::FreeAllPopupsInField(int field) {
  if (PopupField* list = GetPopupList(field)) list->items.clear();
}

void PopupListStore::FreePopups() {
  for (int f = 0; f < kNumFields; ++f) FreeAllPopupsInField(f);
}

void PopupListStore::SetPopupModified(int field) {
  // The dirty bit lives in attr, which WritePopup passes to WriteRecord and ResetAttrs clears.
  if (PopupField* list = GetPopupList(field)) list->attr |= kAttrDirty;
}

bool PopupListStore::AnyModified() const {
  return std::any_of(lists_.begin(), lists_.end(),
                     [](const PopupField& p) { return (p.attr & kAttrDirty) != 0; });
}

void PopupListStore::ResetAttrs() {
  for (auto& p : lists_) p.attr = 0;
}

int PopupListStore::IsPopupDeleted(const VeskGUID& identity, DeletedRecordGUID* found,
                                   int field) const {
  const PopupField* list = GetPopupList(field);
  return list ? corvane::IsPopupDeleted(*list, identity, found) : 0;
}

int PopupListStore::RemoveDeletedPopupHeader(const DeletedRecordGUID& entry, int field) {
  PopupField* list = GetPopupList(field);
  return list ? corvane::RemoveDeletedPopupHeader(*list, entry) : 0;
}

}  // namespace corvane
