// The deleted-record log (record 101): identities of deleted records, newest
// first, so that a merge can tell a deletion from a record never seen.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "storage/Identity.h"
#include "storage/RecordLayout.h"

namespace corvane {

inline constexpr std::size_t kMaxDeletedEntries = 4087;

struct DeletedLog {
  RecordHeader header{};
  Bytes entries;  // 16 bytes an entry, on-disk layout
  std::uint32_t offset = 0;
  std::uint8_t attr = 0;
  std::array<std::uint8_t, 3> uid{};

  int Count() const { return static_cast<int>(entries.size() / kDeletedEntrySize); }
  DeletedRecordGUID Entry(int i) const;

  // Adds an entry first; a full log drops its oldest entry.
  void Add(const DeletedRecordGUID& entry);
  // 1 and the entry when an entry has the identity (stamps ignored).
  int Find(const std::array<std::uint8_t, 8>& user, const std::array<std::uint8_t, 3>& created,
           std::uint16_t unique, DeletedRecordGUID* found) const;
  int Remove(const DeletedRecordGUID& entry);

  // 1 when read, 0 when the record is not a log (left as it was), -1 when it
  // is damaged (`diagnostic` says why).
  int Parse(ByteView record, std::string* diagnostic);
  Bytes Encode() const;
};

DeletedRecordGUID DeletedEntryFromHeader(const RecordHeader& header);

}  // namespace corvane
