/*
 * Builds the identity keys and the two hash indexes over them. A key packs the eight user bytes
 * into one word and the three created bytes plus `unique` into the other. RecordIdentityIndex maps
 * each key to the first entry holding it. DeletedLogIndex links all log entries that share an
 * identity into a chain in log order, so Find and Remove take the first entry still present.
 * Commit then compacts the bytes in one pass and empties the index, so every removal must come
 * before Commit and the index must not be used after it.
 */
#include "merge/IdentityIndex.h"

#include <algorithm>

#include "storage/ByteOrder.h"

namespace corvane {
namespace {

// Big-endian: user bytes 01 02 … 08 give 0x0102030405060708.
std::uint64_t PackUser(const std::uint8_t* user) {
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | user[i];
  return v;
}

// Only equality and hashing use this word, so any fixed packing works as long as every KeyOf
// overload packs the same way; the bits above 40 stay zero.
std::uint64_t PackRest(const std::uint8_t* created, std::uint16_t unique) {
  return std::uint64_t{created[0]} | (std::uint64_t{created[1]} << 8) |
         (std::uint64_t{created[2]} << 16) | (std::uint64_t{unique} << 24);
}

}  // namespace

std::size_t IdentityKeyHash::operator()(const IdentityKey& key) const noexcept {
  // Mixes both words (splitmix64 finaliser) so that identities differing only
  // in `unique` or in the random user bytes spread over the table.
  std::uint64_t x = key.user ^ (key.rest * 0x9E3779B97F4A7C15ull);
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  x ^= x >> 31;
  return static_cast<std::size_t>(x);
}

IdentityKey KeyOf(const RecordHeader& h) {
  return {PackUser(h.user.data()), PackRest(h.created.data(), h.unique)};
}
IdentityKey KeyOf(const PopupHeader& h) {
  return {PackUser(h.user.data()), PackRest(h.created.data(), h.unique)};
}
IdentityKey KeyOf(const DeletedRecordGUID& e) {
  return {PackUser(e.user.data()), PackRest(e.created.data(), e.unique)};
}
// Stored entry layout as read here: bytes 0-7 user, 8-10 created, 14-15 `unique` big-endian; bytes
// 11-13 play no part in the key.
IdentityKey KeyOfLogEntry(const std::uint8_t* p) {
  return {PackUser(p), PackRest(p + 8, LoadBE16(p + 14))};
}

RecordIdentityIndex::RecordIdentityIndex(std::span<const SyncRecordHeader> entries) {
  first_.reserve(entries.size());
  // try_emplace keeps the position already stored, so a later entry with the same identity leaves
  // the first in place and only sets duplicates_.
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (!first_.try_emplace(KeyOf(entries[i].header), static_cast<std::uint32_t>(i)).second) duplicates_ = true;
}

int RecordIdentityIndex::Find(const RecordHeader& header) const {
  const auto it = first_.find(KeyOf(header));
  return it == first_.end() ? -1 : static_cast<int>(it->second);
}

DeletedLogIndex::DeletedLogIndex(Bytes& entries) : entries_(entries) {
  // Trailing bytes short of a whole entry are not indexed; an empty log leaves every table empty,
  // so Find and Remove return 0 and Commit does nothing.
  const std::size_t count = entries_.size() / kDeletedEntrySize;
  if (count == 0) return;
  next_.assign(count, -1);
  removed_.assign(count, false);
  head_.reserve(count);
  // Walking from the oldest entry to the newest leaves each identity's head
  // at its first entry in log order.
  for (std::size_t i = count; i-- > 0;) {
    const IdentityKey key = KeyOfLogEntry(entries_.data() + i * kDeletedEntrySize);
    // Example: one identity at positions 5 and 2: i=5 inserts head 5; i=2 sets next_[2]=5 and head
    // 2, giving the chain 2 → 5 → -1.
    auto [it, inserted] = head_.try_emplace(key, static_cast<std::int32_t>(i));
    if (!inserted) {
      next_[i] = it->second;
      it->second = static_cast<std::int32_t>(i);
    }
  }
}

int DeletedLogIndex::Find(const IdentityKey& key, DeletedRecordGUID* found) const {
  const auto it = head_.find(key);
  // A head of -1 means every entry with this identity has already been removed.
  if (it == head_.end() || it->second < 0) return 0;
  if (found)
    ReadDeletedGUIDIntoStruct(entries_.data() + std::size_t(it->second) * kDeletedEntrySize,
                              *found);
  return 1;
}

// Marks the chain's head removed and moves the head to the next entry, so a second Remove of the
// same key takes the next duplicate; the bytes stay put until Commit, so the positions in the
// chains remain valid.
int DeletedLogIndex::Remove(const IdentityKey& key) {
  const auto it = head_.find(key);
  if (it == head_.end() || it->second < 0) return 0;
  const std::int32_t at = it->second;
  removed_[static_cast<std::size_t>(at)] = true;
  it->second = next_[static_cast<std::size_t>(at)];
  anyRemoved_ = true;
  return 1;
}

void DeletedLogIndex::Commit() {
  if (!anyRemoved_) return;
  const std::size_t count = removed_.size();
  std::size_t out = 0;
  // Example: four entries with entry 1 removed: entries 2 and 3 move to slots 1 and 2, then bytes
  // 48-63 are erased.
  for (std::size_t i = 0; i < count; ++i) {
    if (removed_[i]) continue;
    if (out != i)
      std::copy_n(entries_.begin() + static_cast<std::ptrdiff_t>(i * kDeletedEntrySize),
                  kDeletedEntrySize,
                  entries_.begin() + static_cast<std::ptrdiff_t>(out * kDeletedEntrySize));
    ++out;
  }
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(out * kDeletedEntrySize),
                 entries_.begin() + static_cast<std::ptrdiff_t>(count * kDeletedEntrySize));
  // The positions moved: the index is spent after a commit.
  head_.clear();
  next_.clear();
  removed_.clear();
  anyRemoved_ = false;
}

}  // namespace corvane
