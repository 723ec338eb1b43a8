// Adding, replacing, reading, moving and deleting data records.
#include "storage/RecordTable.h"

#include <algorithm>
#include <cstring>

#include "storage/FieldTypes.h"
#include "storage/PdbHeader.h"
#include "storage/RecordIO.h"
#include "storage/Schema.h"

namespace corvane {

// Null for an out-of-range index and for a slot emptied by DeleteRecord with keepSlot.
RecordItem* RecordTable::GetRecord(int index) {
  return (index >= 0 && index < Count()) ? items_[index].get() : nullptr;
}
const RecordItem* RecordTable::GetRecord(int index) const {
  return (index >= 0 && index < Count()) ? items_[index].get() : nullptr;
}

ByteView RecordTable::GetRawRecord(int index) const {
  const RecordItem* item = GetRecord(index);
  return item ? ByteView(item->data) : ByteView();
}

int RecordTable::GetRecordSize(int index) const {
  const RecordItem* item = GetRecord(index);
  return item ? item->dataSize() : 0;
}

int RecordTable::GetRecord(int index, WorkingRecord& working) const {
  const RecordItem* item = GetRecord(index);
  if (!item || item->data.empty()) return 0;
  LoadWorkingRecord(item->data, working, master_);
  return 1;
}

// Starts from a record initialised for the schema, so LoadWorkingRecord has every slot at working
// size to fill; nullopt for a missing or zero-length record.
std::optional<WorkingRecord> RecordTable::ReadRecord(int index) const {
  WorkingRecord working = InitWorkingRecordHandle(master_);
  if (!GetRecord(index, working)) return std::nullopt;
  return working;
}

int RecordTable::GetFieldOfRecordN(int index, int field, std::uint8_t* value, int* size) const {
  auto working = ReadRecord(index);
  if (!working) return 0;
  // An absent slot has no data pointer; otherwise the copy is the slot's working size, so `value`
  // must be that large.
  const auto slot = WorkingSlot(field, *working);
  if (slot.data() == nullptr) return 0;
  if (value) std::memcpy(value, slot.data(), slot.size());
  if (size) *size = static_cast<int>(slot.size());
  return 1;
}

// `header` may be null to ask only whether the record carries a header; it is written only on
// success.
bool RecordTable::GetRecordHeader(int index, RecordHeader* header) const {
  const RecordItem* item = GetRecord(index);
  if (!item || item->data.empty()) return false;
  RecordHeader h;
  if (!GetHeaderOfRecord(item->data, h)) return false;
  if (header) *header = h;
  return true;
}

// Refusals return 0; `why` is filled only for the size and count limits, not for an out-of-range
// index.
int RecordTable::SaveRecord(int* index, WorkingRecord& working, bool stamp, std::string* why) {
  Bytes stored = WriteWorkingRecord(working, master_);
  if (stored.size() > kMaxRecordSize) {
    if (why) {
      *why = "The record needs " + std::to_string(stored.size()) +
             " bytes, more than the 65535 a record can hold";
    }
    return 0;
  }
  // kNewRecord appends a fresh item and writes its index back; refused when the list already holds
  // kMaxRecords.
  if (*index == kNewRecord) {
    if (Count() >= kMaxRecords) {
      if (why) *why = "The database already holds 65000 records";
      return 0;
    }
    items_.push_back(std::make_unique<RecordItem>());
    *index = Count() - 1;
  } else if (*index < 0 || *index >= Count()) {
    return 0;
  } else if (!items_[*index]) {
    items_[*index] = std::make_unique<RecordItem>();
  }
  items_[*index]->data = std::move(stored);
  changed_ = true;
  // Marks the record dirty and, with `stamp`, updates its header's time from ids_.clock(); it
  // follows the assignment so the new bytes are stamped.
  SetModified(*index, stamp);
  return 1;
}

int RecordTable::AppendRecord(WorkingRecord& working, bool newHeader, std::string* why) {
  // The header slot exists only when the first byte is nonzero, so newHeader has no effect on a
  // header-less record.
  if (!working.empty() && working[0] != 0 && newHeader) {
    RecordHeader header;
    InitNewHeader(header, master_, ids_);
    SetHeader(header, working);
  }
  int index = kNewRecord;
  if (!SaveRecord(&index, working, true, why)) return -1;
  if (RecordItem* item = GetRecord(index)) item->attr |= kAttrDirty;
  changed_ = true;
  return index;
}

int RecordTable::AddRawRecord(ByteView bytes, bool isNew, const std::uint8_t* uid) {
  // Refusal is kRecordNotAdded with no `why`, and the added record is not marked dirty.
  if (Count() >= kMaxRecords || bytes.size() > kMaxRecordSize) return kRecordNotAdded;
  auto item = std::make_unique<RecordItem>();
  if (uid) {
    item->uidLow = uid[0];
    item->uidMid = uid[1];
    item->uidHigh = uid[2];
  }
  item->data.assign(bytes.begin(), bytes.end());
  items_.push_back(std::move(item));
  const int index = Count() - 1;
  if (isNew) {
    Bytes& data = items_[index]->data.Mutable();
    // The new header goes into the first 23 bytes before the fields are
    // read, so that the fields are found after it.
    if (master_.saveusername && data.size() >= 1 + kRecordHeaderSize) {
      RecordHeader header;
      InitNewHeader(header, master_, ids_);
      data[0] = kRecordHeaderSize;
      WriteRecordHeaderIntoMemory(header, data.data() + 1);
    }
  }
  changed_ = true;
  return index;
}

int RecordTable::SetRecord(int index, ByteView bytes, std::string* why) {
  RecordItem* item = GetRecord(index);
  if (!item) return 0;
  if (bytes.size() > kMaxRecordSize) {
    if (why) {
      *why = "The record has " + std::to_string(bytes.size()) +
             " bytes, more than the 65535 a record can hold";
    }
    return 0;
  }
  item->data.assign(bytes.begin(), bytes.end());
  // Clears the dirty bit, so the bytes count as unmodified, though the changed flag is still set.
  item->attr &= static_cast<std::uint8_t>(~kAttrDirty);
  changed_ = true;
  return 1;
}

int RecordTable::UpdateRawDataRecord(int index, ByteView data, std::string* why) {
  RecordItem* item = GetRecord(index);
  if (!item) return 0;
  if (23 + data.size() > kMaxRecordSize) {
    if (why) {
      *why = "The record would have " + std::to_string(23 + data.size()) +
             " bytes, more than the 65535 a record can hold";
    }
    return 0;
  }
  Bytes& stored = item->data.Mutable();
  // Cuts or zero-pads to 23 bytes, keeping the header-length byte and header slot, before
  // appending `data`.
  stored.resize(23);
  stored.insert(stored.end(), data.begin(), data.end());
  changed_ = true;
  return 1;
}

int RecordTable::SetFieldOfRecordN(int* index, int field, const std::uint8_t* value,
                                   std::string* why) {
  auto working = ReadRecord(*index);
  if (!working) return 0;
  // SetField writes the field at its full working size into the loaded record; the save re-encodes
  // it and stamps the header.
  SetField(field, value, *working, master_);
  return SaveRecord(index, *working, true, why);
}

int RecordTable::SetModified(int index, bool stamp) {
  RecordItem* item = GetRecord(index);
  if (!item) return 0;
  item->attr |= kAttrDirty;
  RecordHeader header;
  // A record without a header is only marked dirty.
  if (stamp && GetHeaderOfRecord(item->data, header)) {
    UpdateHeader(header, ids_.clock());
    WriteRecordHeaderIntoMemory(header, item->data.Mutable().data() + 1);
  }
  return 1;
}

bool RecordTable::AnyModified() const {
  return std::any_of(items_.begin(), items_.end(),
                     [](const auto& r) { return r && (r->attr & kAttrDirty); });
}

void RecordTable::ResetAttrs() {
  for (auto& r : items_)
    if (r) r->attr = 0;
}

void RecordTable::DmMoveRecord(int from, int to) {
  const int count = Count();
  if (from < 0 || from >= count || to < 0 || from == to) return;
  auto begin = items_.begin();
  // Moving from 4 to 1 in a b c d e gives a e b c d: the record is rotated to `to` and the ones
  // between shift right.
  if (from > to) {
    std::rotate(begin + to, begin + from, begin + from + 1);
  } else {
    // Moving forward places the record before the old record at `to`: from 1 to 4 gives target 3
    // and a c d b e; a `to` past the end clamps to the last index.
    const int target = std::min(to - 1, count - 1);
    if (target == from) return;
    std::rotate(begin + from, begin + from + 1, begin + target + 1);
  }
}

void RecordTable::DmSwapRecords(int a, int b) {
  if (a < 0 || b < 0 || a >= Count() || b >= Count()) return;
  std::swap(items_[a], items_[b]);
}

bool RecordTable::ReorderRecords(int first, std::span<const int> order) {
  const std::size_t n = order.size();
  if (first < 0 || static_cast<std::size_t>(first) > items_.size() ||
      n > items_.size() - static_cast<std::size_t>(first))
    return false;
  std::vector<bool> taken(n, false);
  for (const int from : order) {
    // Each offset must be in range and used once, so order is a permutation; checking all of them
    // first leaves the list unchanged on refusal.
    if (from < 0 || static_cast<std::size_t>(from) >= n || taken[static_cast<std::size_t>(from)])
      return false;
    taken[static_cast<std::size_t>(from)] = true;
  }
  const auto base = items_.begin() + first;
  std::vector<std::unique_ptr<RecordItem>> moved(n);
  // Moved out into `moved` first so no source is overwritten before it is read.
  for (std::size_t p = 0; p < n; ++p) moved[p] = std::move(base[order[p]]);
  std::move(moved.begin(), moved.end(), base);
  return true;
}

bool RecordTable::DeleteRecord(int index, bool keepSlot) {
  // Returns false for an already-emptied slot too, so deleting twice with keepSlot is refused.
  if (index < 0 || index >= Count() || !items_[index]) return false;
  if (keepSlot)
    items_[index].reset();
  else
    items_.erase(items_.begin() + index);
  changed_ = true;
  return true;
}

void RecordTable::DeleteMarkedRecords() {
  // Compacts the list, renumbering every record after an emptied slot.
  std::erase_if(items_, [](const std::unique_ptr<RecordItem>& r) { return !r; });
}

void RecordTable::DeleteAllRecords() {
  if (!items_.empty()) changed_ = true;
  items_.clear();
}

}  // namespace corvane
