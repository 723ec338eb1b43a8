// The engine's record quicksort (median of three, the larger side
// deferred), kept on its own so that tests can run the very same algorithm
// with another comparison.
#pragma once

#include <utility>
#include <vector>

namespace corvane {

// The quicksort proper, on a permutation of the positions of a range:
// `order[p]` is the record that stands at position p. Bounds checks on the
// two scans keep them inside the range even when the comparison is not a
// consistent order (a pivot without an entry compares below itself).
template <typename Compare>
void QuickSortOrder(std::vector<int>& order, Compare cmp) {
  std::vector<std::pair<int, int>> pending;
  int lo = 0;
  int hi = static_cast<int>(order.size()) - 1;
  auto at = [&order](int p) -> int& { return order[static_cast<std::size_t>(p)]; };
  for (;;) {
    while (hi > lo) {
      const int mid = lo + (hi - lo) / 2;
      if (cmp(at(lo), at(mid)) > 0) std::swap(at(lo), at(mid));
      if (cmp(at(lo), at(hi)) > 0) std::swap(at(lo), at(hi));
      if (cmp(at(mid), at(hi)) > 0) std::swap(at(mid), at(hi));
      if (hi - lo <= 2) break;  // three or fewer: sorted by the swaps above
      const int pivot = at(mid);
      std::swap(at(mid), at(hi - 1));
      int i = lo;
      int j = hi - 1;
      for (;;) {
        do ++i;
        while (i < hi && cmp(at(i), pivot) < 0);
        do --j;
        while (j > lo && cmp(at(j), pivot) > 0);
        if (j < i) break;
        std::swap(at(i), at(j));
      }
      std::swap(at(i), at(hi - 1));
      if (j - lo <= hi - i) {
        pending.emplace_back(i + 1, hi);
        hi = j;
      } else {
        pending.emplace_back(lo, j);
        lo = i + 1;
      }
    }
    if (pending.empty()) break;
    lo = pending.back().first;
    hi = pending.back().second;
    pending.pop_back();
  }
}

}  // namespace corvane
