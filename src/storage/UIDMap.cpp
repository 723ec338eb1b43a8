/*
 * Maps 24-bit record unique IDs to file positions. Pairs are appended unsorted, sorted by ID only
 * when first needed, and then found by binary search. Every add clears the sorted flag, so the
 * next lookup sorts again. IDs are masked to their low 24 bits both on add and on lookup.
 */
#include "storage/UIDMap.h"

#include <algorithm>

namespace corvane {

void UIDMap::Init() {
  _uids.clear();
  _sorted = false;
}

void UIDMap::AddUID(std::uint32_t uid, int position) {
  _uids.push_back({uid & 0xFFFFFF, position});
  _sorted = false;
}

void UIDMap::AddUID(const std::uint8_t uid[3], int position) {
  AddUID(std::uint32_t{uid[0]} | (std::uint32_t{uid[1]} << 8) | (std::uint32_t{uid[2]} << 16),
         position);
}

void UIDMap::Sort() {
  if (_sorted) return;
  // stable_sort keeps insertion order among equal IDs, so lower_bound returns the first position
  // added for a repeated ID.
  std::stable_sort(_uids.begin(), _uids.end(),
                   [](const Pair& a, const Pair& b) { return a.uid < b.uid; });
  _sorted = true;
}

int UIDMap::FindRecord(std::uint32_t uid) {
  Sort();
  const auto it = std::lower_bound(_uids.begin(), _uids.end(), uid & 0xFFFFFF,
                                   [](const Pair& p, std::uint32_t v) { return p.uid < v; });
  return (it != _uids.end() && it->uid == (uid & 0xFFFFFF)) ? it->position : -1;
}

// k follows ID order after a Sort or FindRecord, and insertion order before one.
int UIDMap::GetUID(int k, std::uint32_t* uid, int* position) const {
  if (k < 0 || k >= Count()) return 0;
  if (uid) *uid = _uids[k].uid;
  if (position) *position = _uids[k].position;
  return 1;
}

}  // namespace corvane
