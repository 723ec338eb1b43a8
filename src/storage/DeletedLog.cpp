/*
 * Keeps the deleted-record log as its on-disk bytes, 16 to an entry with the newest first, and
 * converts it to and from the record that stores it. Parse fills the header and entries from a
 * record that was read, and Encode rebuilds that record, so entries added or removed in between
 * are written back as they stand. Find and Remove match an entry on user, created and unique only.
 */
#include "storage/DeletedLog.h"

#include <algorithm>
#include <cstring>

#include "storage/ByteOrder.h"

namespace corvane {

DeletedRecordGUID DeletedEntryFromHeader(const RecordHeader& h) {
  DeletedRecordGUID e;
  e.user = h.user;
  e.created = h.created;
  e.modified = h.modified;
  e.unique = h.unique;
  return e;
}

// An index outside the log gives a default-constructed entry rather than failing.
DeletedRecordGUID DeletedLog::Entry(int i) const {
  DeletedRecordGUID e;
  if (i >= 0 && i < Count()) ReadDeletedGUIDIntoStruct(entries.data() + i * kDeletedEntrySize, e);
  return e;
}

void DeletedLog::Add(const DeletedRecordGUID& entry) {
  std::uint8_t bytes[kDeletedEntrySize];
  WriteDeletedGUIDIntoMemory(entry, bytes);
  // A full log keeps its size: the oldest entry makes room for the new one.
  if (static_cast<std::size_t>(Count()) >= kMaxDeletedEntries)
    entries.resize(entries.size() - kDeletedEntrySize);
  // Inserting at the front keeps the log newest first, and lookups stop at the first match, so the
  // newest entry for an identity is the one found.
  entries.insert(entries.begin(), bytes, bytes + kDeletedEntrySize);
}

int DeletedLog::Find(const std::array<std::uint8_t, 8>& user,
                     const std::array<std::uint8_t, 3>& created, std::uint16_t unique,
                     DeletedRecordGUID* found) const {
  for (int i = 0; i < Count(); ++i) {
    const std::uint8_t* p = entries.data() + i * kDeletedEntrySize;
    // Compares user at bytes 0-7, created at 8-10 and the big-endian unique at 14-15; the bytes
    // between are not compared.
    if (std::memcmp(p, user.data(), 8) == 0 && std::memcmp(p + 8, created.data(), 3) == 0 &&
        LoadBE16(p + 14) == unique) {
      if (found) ReadDeletedGUIDIntoStruct(p, *found);
      return 1;
    }
  }
  return 0;
}

int DeletedLog::Remove(const DeletedRecordGUID& entry) {
  for (int i = 0; i < Count(); ++i) {
    const DeletedRecordGUID e = Entry(i);
    if (e.user == entry.user && e.created == entry.created && e.unique == entry.unique) {
      const auto at = entries.begin() + static_cast<std::ptrdiff_t>(i * kDeletedEntrySize);
      entries.erase(at, at + kDeletedEntrySize);
      return 1;
    }
  }
  return 0;
}

int DeletedLog::Parse(ByteView rec, std::string* diagnostic) {
  // A first byte other than the header size means the record is not a log: 0 is returned before
  // anything changes.
  if (rec.empty() || rec[0] != kRecordHeaderSize) return 0;
  if (rec.size() < 25) {
    if (diagnostic) *diagnostic = "the deleted-record log is shorter than its fixed part";
    return -1;
  }
  const std::size_t d = LoadLE16(rec.data() + 23);
  // For example, a count of 3 needs 25 + 48 = 73 bytes; a shorter record is damaged and leaves the
  // log as it was.
  if (25 + d * kDeletedEntrySize > rec.size()) {
    if (diagnostic)
      *diagnostic = "the deleted-record log claims " + std::to_string(d) +
                    " entries, more than the record holds";
    return -1;
  }
  ReadRecordHeaderIntoStruct(rec.data() + 1, header);
  entries.assign(rec.begin() + 25, rec.begin() + 25 + static_cast<std::ptrdiff_t>(d * 16));
  return 1;
}

Bytes DeletedLog::Encode() const {
  Bytes out(1 + kRecordHeaderSize + 2 + entries.size() + 3, 0);
  out[0] = kRecordHeaderSize;
  WriteRecordHeaderIntoMemory(header, out.data() + 1);
  StoreLE16(out.data() + 23, static_cast<std::uint16_t>(Count()));
  std::copy(entries.begin(), entries.end(), out.begin() + 25);
  out[out.size() - 1] = 1;  // trailing 00 00 01
  return out;
}

}  // namespace corvane
