// Hash indexes on the identity (`user`, `created`, `unique`) that let the
// merge find a record's counterpart, or its deleted-log entry, without
// walking the other database. Each answers exactly what the walk in record
// (or log) order would: the first entry with the identity.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "merge/MergeTypes.h"
#include "storage/Identity.h"
#include "storage/PopupList.h"
#include "storage/RecordLayout.h"

namespace corvane {

struct IdentityKey {
  std::uint64_t user = 0;
  std::uint64_t rest = 0;  // created (24 bits) and unique (16 bits)
  friend bool operator==(const IdentityKey&, const IdentityKey&) = default;
};

struct IdentityKeyHash {
  std::size_t operator()(const IdentityKey& key) const noexcept;
};

IdentityKey KeyOf(const RecordHeader& header);
IdentityKey KeyOf(const PopupHeader& header);
IdentityKey KeyOf(const DeletedRecordGUID& entry);
// The key of a 16-byte log entry in its stored layout.
IdentityKey KeyOfLogEntry(const std::uint8_t* entry16);

// Identity -> position of the first entry with it in a record entry array.
class RecordIdentityIndex {
 public:
  explicit RecordIdentityIndex(std::span<const SyncRecordHeader> entries);
  // The position, or -1 when no entry has the identity.
  int Find(const RecordHeader& header) const;
  // Some identity is held by more than one entry.
  bool HasDuplicates() const { return duplicates_; }

 private:
  std::unordered_map<IdentityKey, std::uint32_t, IdentityKeyHash> first_;
  bool duplicates_ = false;
};

// An index on a deleted log held as its stored bytes (16 bytes an entry,
// newest first). Entries are removed through the index and dropped from the
// bytes by Commit; nothing else may change the log in between.
class DeletedLogIndex {
 public:
  explicit DeletedLogIndex(Bytes& entries);
  DeletedLogIndex(const DeletedLogIndex&) = delete;
  DeletedLogIndex& operator=(const DeletedLogIndex&) = delete;

  // 1 and the first entry with the identity still in the log, or 0.
  int Find(const IdentityKey& key, DeletedRecordGUID* found) const;
  // Removes that entry; 1 when one was removed.
  int Remove(const IdentityKey& key);
  // Drops the removed entries from the log, keeping the order of the rest.
  void Commit();

 private:
  Bytes& entries_;
  std::unordered_map<IdentityKey, std::int32_t, IdentityKeyHash> head_;
  std::vector<std::int32_t> next_;  // next entry with the same identity, -1 at the end
  std::vector<bool> removed_;
  bool anyRemoved_ = false;
};

}  // namespace corvane
