// The popup lists of a database, one per field slot (records 1 ... 100):
// reading and writing their records, finding an item's text by its identity
// and an item by its text, adding, renaming and deleting items. New items
// are numbered from the database's schema, and every change sets the
// database's changed flag; both belong to the database that owns the store.
#pragma once

#include <array>
#include <string>

#include "storage/FieldTypes.h"
#include "storage/Identity.h"
#include "storage/PopupList.h"

namespace corvane {

struct MasterRecord;
class RecordIO;

class PopupListStore {
 public:
  using Lists = std::array<PopupField, kNumFields>;

  PopupListStore(MasterRecord& master, IdentitySource& ids, bool& changed)
      : master_(master), ids_(ids), changed_(changed) {}
  PopupListStore(const PopupListStore&) = delete;
  PopupListStore& operator=(const PopupListStore&) = delete;

  // The list of a field slot; null outside 0 ... 99.
  PopupField* GetPopupList(int field);
  const PopupField* GetPopupList(int field) const;
  Lists& All() { return lists_; }
  const Lists& All() const { return lists_; }
  // Every list back to a new, empty one (no header, identity or attributes).
  void Reset();

  // Reads the 100 popup records in order. 1, or 0 with `why` saying which
  // list could not be read.
  int ReadPopups(RecordIO& io, std::string* why);
  int WritePopup(int field, RecordIO& io);

  // The text of the item with `identity`, or "No Value".
  std::string GetPopupValue(int field, const VeskGUID& identity) const;
  // The index of the item with `text` (its identity into `identity`),
  // appending a new item when there is none and the list has room.
  int GetPopupVal(int field, const std::string& text, VeskGUID* identity);
  std::string SetPopupValue(const std::string& text, int field, int index, bool stampChange);
  int AddPopupValue(const std::string& text, int field);
  void DeletePopupItem(int index, int field, bool keepSlot);
  void DeleteMarkedPopups(int field);
  void FreeAllPopupsInField(int field);
  void FreePopups();

  void SetPopupModified(int field);
  // Whether any list carries the modified bit.
  bool AnyModified() const;
  // Clears the attributes of every list.
  void ResetAttrs();

  int IsPopupDeleted(const VeskGUID& identity, DeletedRecordGUID* found, int field) const;
  int RemoveDeletedPopupHeader(const DeletedRecordGUID& entry, int field);

 private:
  MasterRecord& master_;
  IdentitySource& ids_;
  bool& changed_;
  Lists lists_{};
};

}  // namespace corvane
