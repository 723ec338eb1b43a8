// Adding, replacing, reading, moving and deleting data records.
#include <algorithm>
#include <cstring>

#include "storage/CorvanePDB.h"
#include "storage/RecordIO.h"

namespace corvane {

// Null both for an index outside the list and for a slot emptied by a kept-slot deletion.
RecordItem* CorvanePDB::GetRecord(int index) {
  return (index >= 0 && index < GetNumRecords()) ? records_[index].get() : nullptr;
}
const RecordItem* CorvanePDB::GetRecord(int index) const {
  return (index >= 0 && index < GetNumRecords()) ? records_[index].get() : nullptr;
}

ByteView CorvanePDB::GetRawRecord(int index) const {
  const RecordItem* item = GetRecord(index);
  return item ? ByteView(item->data) : ByteView();
}

int CorvanePDB::GetRecordSize(int index) const {
  const RecordItem* item = GetRecord(index);
  return item ? item->dataSize() : 0;
}

// Returns 0 for a missing or zero-length record; `working` must already be initialised for the
// schema, as ReadRecord does.
int CorvanePDB::GetRecord(int index, WorkingRecord& working) const {
  const RecordItem* item = GetRecord(index);
  if (!item || item->data.empty()) return 0;
  LoadWorkingRecord(item->data, working, master_);
  return 1;
}

std::optional<WorkingRecord> CorvanePDB::ReadRecord(int index) const {
  WorkingRecord working = InitWorkingRecordHandle(master_);
  if (!GetRecord(index, working)) return std::nullopt;
  return working;
}

// `value` needs room for the field's full working size, since the working slot holds that many
// bytes.
int CorvanePDB::GetFieldOfRecordN(int index, int field, std::uint8_t* value, int* size) const {
  auto working = ReadRecord(index);
  if (!working) return 0;
  const auto slot = WorkingSlot(field, *working);
  if (slot.data() == nullptr) return 0;
  if (value) std::memcpy(value, slot.data(), slot.size());
  if (size) *size = static_cast<int>(slot.size());
  return 1;
}

std::optional<WorkingRecord> LoadRecordForEdit(const CorvanePDB& db, int index,
                                               const MasterRecord& master, bool blankOnly) {
  WorkingRecord working = InitWorkingRecordHandle(master);
  if (blankOnly) return working;
  const RecordItem* item = db.GetRecord(index);
  if (!item || item->data.empty()) return std::nullopt;
  LoadWorkingRecord(item->data, working, master);
  return working;
}

// The conversion runs before the size check, so the limit applies to the stored form and `working`
// may already be altered when the call refuses.
int CorvanePDB::SaveRecord(int* index, WorkingRecord& working, bool stamp) {
  Bytes stored = WriteWorkingRecord(working, master_);
  if (stored.size() > kMaxRecordSize) {
    Error("The record needs %zu bytes, more than the 65535 a record can hold", stored.size());
    return 0;
  }
  // kNewRecord appends an item and writes the new index back; a slot emptied by a kept-slot
  // deletion gets a fresh item with uid zero.
  if (*index == kNewRecord) {
    if (GetNumRecords() >= kMaxRecords) {
      Error("The database already holds 65000 records");
      return 0;
    }
    records_.push_back(std::make_unique<RecordItem>());
    *index = GetNumRecords() - 1;
  } else if (*index < 0 || *index >= GetNumRecords()) {
    return 0;
  } else if (!records_[*index]) {
    records_[*index] = std::make_unique<RecordItem>();
  }
  records_[*index]->data = std::move(stored);
  changed_ = true;
  // Runs after the assignment so the stamp is written into the new bytes.
  SetModified(*index, stamp);
  return 1;
}

int CorvanePDB::AppendRecord(WorkingRecord& working, bool newHeader) {
  // A nonzero first byte means the working record has a header slot; a header-less record gets no
  // header.
  if (!working.empty() && working[0] != 0 && newHeader) {
    RecordHeader header;
    InitNewHeader(header, master_, *ids_);
    SetHeader(header, working);
  }
  int index = kNewRecord;
  if (!SaveRecord(&index, working, true)) return -1;
  if (RecordItem* item = GetRecord(index)) item->attr |= kAttrDirty;
  changed_ = true;
  return index;
}

// Returns kRecordNotAdded, not -1, on refusal; uid bytes go low, middle, high, so {0x01, 0x02,
// 0x03} gives uid() 0x030201.
int CorvanePDB::AddRawRecord(ByteView bytes, bool isNew, const std::uint8_t* uid) {
  if (GetNumRecords() >= kMaxRecords || bytes.size() > kMaxRecordSize) return kRecordNotAdded;
  auto item = std::make_unique<RecordItem>();
  if (uid) {
    item->uidLow = uid[0];
    item->uidMid = uid[1];
    item->uidHigh = uid[2];
  }
  item->data.assign(bytes.begin(), bytes.end());
  records_.push_back(std::move(item));
  const int index = GetNumRecords() - 1;
  if (isNew) {
    Bytes& data = records_[index]->data.Mutable();
    // The new header goes into the first 23 bytes before the fields are
    // read, so that the fields are found after it.
    if (master_.saveusername && data.size() >= 1 + kRecordHeaderSize) {
      RecordHeader header;
      InitNewHeader(header, master_, *ids_);
      data[0] = kRecordHeaderSize;
      WriteRecordHeaderIntoMemory(header, data.data() + 1);
    }
  }
  changed_ = true;
  return index;
}

// Clears the record's dirty bit while still setting the database's changed flag.
int CorvanePDB::SetRecord(int index, ByteView bytes) {
  RecordItem* item = GetRecord(index);
  if (!item) return 0;
  if (bytes.size() > kMaxRecordSize) {
    Error("The record has %zu bytes, more than the 65535 a record can hold", bytes.size());
    return 0;
  }
  item->data.assign(bytes.begin(), bytes.end());
  item->attr &= static_cast<std::uint8_t>(~kAttrDirty);
  changed_ = true;
  return 1;
}

// Keeps the header-length byte and the 22-byte header slot and replaces everything after them with
// `data`; a shorter record is zero-padded to 23 bytes first.
int CorvanePDB::UpdateRawDataRecord(int index, ByteView data) {
  RecordItem* item = GetRecord(index);
  if (!item) return 0;
  if (23 + data.size() > kMaxRecordSize) {
    Error("The record would have %zu bytes, more than the 65535 a record can hold",
          23 + data.size());
    return 0;
  }
  Bytes& stored = item->data.Mutable();
  stored.resize(23);
  stored.insert(stored.end(), data.begin(), data.end());
  changed_ = true;
  return 1;
}

// A missing record returns 0 before SetField runs; the save stamps the header.
int CorvanePDB::SetFieldOfRecordN(int* index, int field, const std::uint8_t* value) {
  auto working = ReadRecord(*index);
  if (!working) return 0;
  SetField(field, value, *working, master_);
  return SaveRecord(index, *working, true);
}

int CorvanePDB::SetModified(int index, bool stamp) {
  RecordItem* item = GetRecord(index);
  if (!item) return 0;
  item->attr |= kAttrDirty;
  RecordHeader header;
  // Only a record carrying a header is stamped; the header sits at offset 1, after the
  // header-length byte.
  if (stamp && GetHeaderOfRecord(item->data, header)) {
    UpdateHeader(header, ids_->clock());
    WriteRecordHeaderIntoMemory(header, item->data.Mutable().data() + 1);
  }
  return 1;
}

// Schema and popup flags are checked first; records only with `withRecords`, skipping emptied
// slots.
int CorvanePDB::GetModified(bool withRecords) const {
  if (schemaAttr_ & kAttrDirty) return 1;
  for (const auto& p : popups_)
    if (p.attr & kAttrDirty) return 1;
  if (withRecords)
    for (const auto& r : records_)
      if (r && (r->attr & kAttrDirty)) return 1;
  return 0;
}

void CorvanePDB::ResetAllAttrs(bool schema, bool popups, bool records) {
  if (schema) schemaAttr_ = 0;
  if (popups)
    for (auto& p : popups_) p.attr = 0;
  if (records)
    for (auto& r : records_)
      if (r) r->attr = 0;
}

// `to` is an insertion point in the old order: in a b c d e, moving 4 to 1 gives a e b c d, and
// moving 1 to 4 gives a c d b e, landing just before the old record at `to`.
void CorvanePDB::DmMoveRecord(int from, int to) {
  const int count = GetNumRecords();
  if (from < 0 || from >= count || to < 0 || from == to) return;
  auto begin = records_.begin();
  if (from > to) {
    std::rotate(begin + to, begin + from, begin + from + 1);
  } else {
    // A `to` past the end clamps to the last index; `to` equal to from + 1 changes nothing.
    const int target = std::min(to - 1, count - 1);
    if (target == from) return;
    std::rotate(begin + from, begin + from + 1, begin + target + 1);
  }
}

void CorvanePDB::DmSwapRecords(int a, int b) {
  if (a < 0 || b < 0 || a >= GetNumRecords() || b >= GetNumRecords()) return;
  std::swap(records_[a], records_[b]);
}

// order[p] is the offset from `first` of the record that ends at position p and must be a
// permutation of 0..n-1; first 2 and order {2, 0, 1} turn c d e into e c d. All checks run before
// any move.
bool CorvanePDB::ReorderRecords(int first, std::span<const int> order) {
  const std::size_t n = order.size();
  if (first < 0 || static_cast<std::size_t>(first) > records_.size() ||
      n > records_.size() - static_cast<std::size_t>(first))
    return false;
  std::vector<bool> taken(n, false);
  for (const int from : order) {
    if (from < 0 || static_cast<std::size_t>(from) >= n || taken[static_cast<std::size_t>(from)])
      return false;
    taken[static_cast<std::size_t>(from)] = true;
  }
  const auto base = records_.begin() + first;
  std::vector<std::unique_ptr<RecordItem>> moved(n);
  for (std::size_t p = 0; p < n; ++p) moved[p] = std::move(base[order[p]]);
  std::move(moved.begin(), moved.end(), base);
  return true;
}

// BuildUIDMap runs after the swap so it sees the new list.
void CorvanePDB::ReplaceRecords(std::vector<std::unique_ptr<RecordItem>> records) {
  records_ = std::move(records);
  BuildUIDMap();
}

// The deleted-records entry is added while the record still exists; keepSlot leaves a null slot so
// later indices stay put until DeleteMarkedRecords.
void CorvanePDB::DeleteRecord(int index, bool keepSlot, bool log) {
  if (index < 0 || index >= GetNumRecords() || !records_[index]) return;
  if (log) AddToDeletedRecordsHeader(index);
  if (keepSlot)
    records_[index].reset();
  else
    records_.erase(records_.begin() + index);
  changed_ = true;
}

void CorvanePDB::DeleteMarkedRecords() {
  std::erase_if(records_, [](const std::unique_ptr<RecordItem>& r) { return !r; });
}

// The changed flag is set only if records were present.
void CorvanePDB::DeleteAllRecordsNoSaveHeader() {
  if (!records_.empty()) changed_ = true;
  records_.clear();
}

}  // namespace corvane
