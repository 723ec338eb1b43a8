/*
 * Converts popup lists between record bytes and PopupField, and keeps each list's deleted-item
 * log. ParsePopups reads a record into items and the raw log; EncodePopupRecord assigns each
 * text's offset and lays the list out again, in the size PopupRecordSize gives. Items marked as
 * empty slots are skipped on writing, so they exist only in memory. The log holds 16-byte
 * DeletedRecordGUID entries, newest first, matched on user, created and unique with modified
 * ignored.
 */
#include "storage/PopupList.h"

#include <algorithm>
#include <cstring>

#include "storage/ByteOrder.h"
#include "storage/RecordIO.h"
#include "storage/Schema.h"

namespace corvane {

// The no-value identity has all eight user bytes 0xFF and every other field zero; NoValue tests
// only the user bytes.
void SetNoValue(VeskGUID& id) {
  id = VeskGUID{};
  id.user.fill(0xFF);
}

bool NoValue(const VeskGUID& id) {
  return std::all_of(id.user.begin(), id.user.end(), [](std::uint8_t b) { return b == 0xFF; });
}

void ReadPopupValueIntoStruct(const std::uint8_t* in, VeskGUID& id) { ReadGUIDIntoStruct(in, id); }
void ReadPopupValueIntoMemory(const VeskGUID& id, std::uint8_t* out) { WriteGUIDIntoMemory(id, out); }

VeskGUID PopupIdentity(const PopupHeader& h) {
  VeskGUID id;
  id.user = h.user;
  id.created = h.created;
  id.flags = h.flags;
  id.unique = h.unique;
  return id;
}

int ComparePopupHeaders(const VeskGUID& a, const VeskGUID& b) { return CompareGUIDs(a, b); }

void ReadPopupHeaderIntoStruct(const std::uint8_t* in, PopupHeader& h) {
  std::memcpy(h.user.data(), in, 8);
  std::memcpy(h.created.data(), in + 8, 3);
  h.flags = in[11];
  h.unique = LoadBE16(in + 12);
  std::memcpy(h.modified.data(), in + 14, 3);
  h.level = in[17];
  h.offset = LoadBE16(in + 18);
}

void ReadPopupHeaderIntoMemory(const PopupHeader& h, std::uint8_t* out) {
  std::memcpy(out, h.user.data(), 8);
  std::memcpy(out + 8, h.created.data(), 3);
  out[11] = h.flags;
  StoreBE16(out + 12, h.unique);
  std::memcpy(out + 14, h.modified.data(), 3);
  out[17] = h.level;
  StoreBE16(out + 18, h.offset);
}

void WritePopupHeader(const PopupHeader& h, RecordIO& io) {
  std::uint8_t bytes[kPopupHeaderSize];
  ReadPopupHeaderIntoMemory(h, bytes);
  io.Write(bytes, sizeof bytes);
}

int ReadPopupMemoryIntoStruct(PopupHeader& h, RecordIO& io) {
  std::uint8_t bytes[kPopupHeaderSize];
  const int r = io.Read(bytes, sizeof bytes);
  ReadPopupHeaderIntoStruct(bytes, h);
  return r;
}

void InitNewPopupHeader(PopupHeader& h, MasterRecord& master, IdentitySource& ids) {
  h.unique = master.recordunique;
  // Each new item takes the master's next unique number; the uint16 cast wraps 65535 to 0.
  master.recordunique = static_cast<std::uint16_t>(master.recordunique + 1);
  const std::uint32_t now = CurrentStamp(ids.clock());
  SetStamp(h.created, now);
  SetStamp(h.modified, now);
  h.flags = 0;
  h.level = 0;
  // offset is left as it was; EncodePopupRecord assigns it when the list is written.
  GetUniqueIDBase(h.user.data(), ids);
}

void UpdatePopupHeader(PopupHeader& h, const Clock& clock) {
  SetStamp(h.modified, CurrentStamp(clock));
}

// 31 is the 27-byte fixed part plus the four zero bytes EncodePopupRecord leaves at the end; each
// live item adds 20 header bytes, its text and a NUL, so items "A" and "Bc" with an empty log take
// 31 + 22 + 23 = 76 bytes.
std::size_t PopupRecordSize(const PopupField& list) {
  // A slot kept by a deletion until DeleteMarkedPopups is not written.
  std::size_t size = 31 + list.deletedpopups.size();
  for (const auto& item : list.items)
    if (!item.emptySlot) size += 20 + item.text.size() + 1;
  return size;
}

int ParsePopups(PopupField& list, ByteView rec, std::string* diagnostic) {
  list.items.clear();
  list.deletedpopups.clear();
  if (rec.empty()) return -1;
  // On failure the items and log are cleared, but list.header keeps what was read.
  auto fail = [&](const std::string& why) {
    if (diagnostic) *diagnostic = why;
    list.items.clear();
    list.deletedpopups.clear();
    return -2;
  };
  if (rec.size() < 27) return fail("the popup record is shorter than its fixed part");
  // Byte 0 is the header size, bytes 1 to 22 the record header, then the item and log counts as
  // little-endian words at 23 and 25, followed by 20-byte item headers, 16-byte log entries and
  // the texts.
  ReadRecordHeaderIntoStruct(rec.data() + 1, list.header);
  const std::size_t n = LoadLE16(rec.data() + 23);
  const std::size_t d = LoadLE16(rec.data() + 25);
  if (n > kMaxPopups)
    return fail("the popup record claims " + std::to_string(n) + " items, more than 60");
  // With n = 2 and d = 1 the log runs from 67 to 83; checking textStart against the size keeps
  // every header and log read inside the record.
  const std::size_t logStart = 27 + 20 * n;
  const std::size_t textStart = logStart + 16 * d;
  if (textStart > rec.size())
    return fail("the popup record's item headers and deleted-item log run past its end");
  for (std::size_t i = 0; i < n; ++i) {
    PopupItem item;
    ReadPopupHeaderIntoStruct(rec.data() + 27 + 20 * i, item.header);
    const std::size_t off = item.header.offset;
    // An offset of 0 marks an item without text, which keeps an empty string.
    if (off != 0) {
      if (off >= rec.size())
        return fail("popup item " + std::to_string(i + 1) + " has its text outside the record");
      const auto* p = rec.data() + off;
      // The NUL is searched for only up to the record's end, so a text cannot run past it.
      const void* nul = std::memchr(p, 0, rec.size() - off);
      if (!nul)
        return fail("popup item " + std::to_string(i + 1) + " has an unterminated text");
      item.text.assign(reinterpret_cast<const char*>(p),
                       static_cast<const std::uint8_t*>(nul) - p);
    }
    list.items.push_back(std::move(item));
  }
  list.deletedpopups.assign(rec.begin() + static_cast<std::ptrdiff_t>(logStart),
                            rec.begin() + static_cast<std::ptrdiff_t>(textStart));
  return 0;
}

Bytes EncodePopupRecord(PopupField& list) {
  // Only live items are counted and laid out, so indices after an empty slot shift down on the
  // next parse.
  const std::size_t n = static_cast<std::size_t>(
      std::count_if(list.items.begin(), list.items.end(),
                    [](const PopupItem& item) { return !item.emptySlot; }));
  const std::size_t d = list.deletedpopups.size() / 16;
  std::size_t textOffset = 27 + 20 * n + 16 * d;
  for (auto& item : list.items) {
    if (item.emptySlot) continue;
    // Offsets go into the caller's items: one item "Red" with an empty log gets offset 47 in a
    // 55-byte record.
    item.header.offset = static_cast<std::uint16_t>(textOffset);
    textOffset += item.text.size() + 1;
  }
  Bytes out(PopupRecordSize(list), 0);
  out[0] = kRecordHeaderSize;
  WriteRecordHeaderIntoMemory(list.header, out.data() + 1);
  StoreLE16(out.data() + 23, static_cast<std::uint16_t>(n));
  StoreLE16(out.data() + 25, static_cast<std::uint16_t>(d));
  std::size_t pos = 27;
  for (const auto& item : list.items) {
    if (item.emptySlot) continue;
    ReadPopupHeaderIntoMemory(item.header, out.data() + pos);
    pos += 20;
  }
  if (d) std::memcpy(out.data() + pos, list.deletedpopups.data(), 16 * d);
  pos += 16 * d;
  for (const auto& item : list.items) {
    if (item.emptySlot) continue;
    std::memcpy(out.data() + pos, item.text.data(), item.text.size());
    pos += item.text.size() + 1;
  }
  return out;  // the last four bytes stay zero
}

int AddToDeletedPopupLog(PopupField& list, const PopupHeader& item) {
  const std::size_t d = list.deletedpopups.size() / 16;
  // A log already holding 4095 entries or more refuses a new one with -1.
  if (d > 4094) return -1;
  DeletedRecordGUID entry;
  entry.user = item.user;
  entry.created = item.created;
  entry.modified = item.modified;
  entry.unique = item.unique;
  std::uint8_t bytes[16];
  WriteDeletedGUIDIntoMemory(entry, bytes);
  // New entries go at the front, so the trimming below drops the oldest first.
  list.deletedpopups.insert(list.deletedpopups.begin(), bytes, bytes + 16);
  // The list's record must stay writable: the oldest entries make room.
  while (PopupRecordSize(list) > kMaxRecordSize && !list.deletedpopups.empty())
    list.deletedpopups.resize(list.deletedpopups.size() - 16);
  return 0;
}

namespace {
bool SameDeletedIdentity(const std::uint8_t* e, const DeletedRecordGUID& g) {
  DeletedRecordGUID x;
  ReadDeletedGUIDIntoStruct(e, x);
  // modified is not compared, so an entry matches whenever its item was deleted.
  return x.user == g.user && x.created == g.created && x.unique == g.unique;
}
}  // namespace

int IsPopupDeleted(const PopupField& list, const VeskGUID& id, DeletedRecordGUID* found) {
  DeletedRecordGUID probe;
  probe.user = id.user;
  probe.created = id.created;
  probe.unique = id.unique;
  for (std::size_t p = 0; p + 16 <= list.deletedpopups.size(); p += 16) {
    if (SameDeletedIdentity(list.deletedpopups.data() + p, probe)) {
      // Only the first match is reported; found receives the whole entry, modified included.
      if (found) ReadDeletedGUIDIntoStruct(list.deletedpopups.data() + p, *found);
      return 1;
    }
  }
  return 0;
}

int RemoveDeletedPopupHeader(PopupField& list, const DeletedRecordGUID& entry) {
  for (std::size_t p = 0; p + 16 <= list.deletedpopups.size(); p += 16) {
    if (SameDeletedIdentity(list.deletedpopups.data() + p, entry)) {
      // Only the first matching entry is removed.
      list.deletedpopups.erase(list.deletedpopups.begin() + static_cast<std::ptrdiff_t>(p),
                               list.deletedpopups.begin() + static_cast<std::ptrdiff_t>(p + 16));
      return 1;
    }
  }
  return 0;
}

bool HasSubItems(const PopupField& list, int index) {
  if (index < 0 || index + 1 >= list.numpopups()) return false;
  // An item has sub-items when the next one sits at a deeper level: levels 0 then 1 give true for
  // index 0, while the last item or an index out of range gives false.
  return list.items[index + 1].header.level > list.items[index].header.level;
}

}  // namespace corvane
