/*
 * Reorders and re-levels popup items as permutations of their indexes: an `order` vector, starting
 * as the identity, maps each position to an old index, and a block is an item with the following
 * items of greater level. Sorting rotates whole sibling blocks, while a move shifts one item and
 * then clamps the levels so the nesting stays valid.
 */
#include "engine/PopupOrder.h"

#include <algorithm>
#include <numeric>

namespace corvane {
namespace {

int LevelAt(const std::vector<int>& levels, const std::vector<int>& order, int i) {
  return levels[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])];
}

// The end of the block starting at i in the current order.
int BlockEnd(const std::vector<int>& levels, const std::vector<int>& order, int i) {
  const int n = static_cast<int>(order.size());
  const int level = LevelAt(levels, order, i);
  int j = i + 1;
  while (j < n && LevelAt(levels, order, j) > level) ++j;
  return j;
}

}  // namespace

int EndOfPopupBlock(const std::vector<int>& levels, int index) {
  std::vector<int> order(levels.size());
  std::iota(order.begin(), order.end(), 0);
  // An index outside the list comes back unchanged.
  if (index < 0 || index >= static_cast<int>(levels.size())) return index;
  return BlockEnd(levels, order, index);
}

std::vector<int> SortedPopupOrder(const std::vector<int>& levels,
                                  const std::function<bool(int, int)>& greater) {
  const int n = static_cast<int>(levels.size());
  std::vector<int> order(levels.size());
  std::iota(order.begin(), order.end(), 0);
  for (int level = 0; level <= 9; ++level) {
    bool swapped = true;
    // Each pass leaves the largest remaining sibling of every run in place,
    // so at most n passes are ever needed.
    for (int pass = 0; swapped && pass <= n; ++pass) {
      swapped = false;
      for (int i = 0; i < n; ++i) {
        if (LevelAt(levels, order, i) != level) continue;
        const int j = BlockEnd(levels, order, i);
        // Skips when no sibling follows: the block reaches the end, or the next item is shallower.
        if (j >= n || LevelAt(levels, order, j) != level) continue;
        if (!greater(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(j)])) continue;
        // The later sibling's block goes in front of the earlier one's.
        const int end = BlockEnd(levels, order, j);
        // With levels 0,1,0 and greater(0, 2) holding, rotating positions 0 ... 2 gives order
        // 2,0,1, carrying item 1 along with item 0.
        std::rotate(order.begin() + i, order.begin() + j, order.begin() + end);
        swapped = true;
      }
    }
  }
  return order;
}

void RepairPopupLevels(std::vector<int>& levels) {
  for (std::size_t i = 0; i < levels.size(); ++i) {
    if (i == 0)
      levels[i] = 0;
    else
      levels[i] = std::clamp(levels[i], 0, std::min(levels[i - 1] + 1, kMaxPopupLevel));
  }
}

int MovePopupItem(std::vector<int>& levels, int from, int to, std::vector<int>& order) {
  const int n = static_cast<int>(levels.size());
  order.resize(levels.size());
  std::iota(order.begin(), order.end(), 0);
  // An index outside the list leaves the levels unchanged and the order as the identity.
  if (from < 0 || from >= n) return from;
  to = std::clamp(to, 0, n);
  // Removing the item shifts later positions down by one: with five items, from 1 and to 4 puts it
  // at position 3, giving order 0,2,3,1,4.
  if (to > from) --to;
  to = std::min(to, n - 1);
  const int moved = order[static_cast<std::size_t>(from)];
  order.erase(order.begin() + from);
  order.insert(order.begin() + to, moved);
  std::vector<int> newLevels;
  newLevels.reserve(levels.size());
  for (int old : order) newLevels.push_back(levels[static_cast<std::size_t>(old)]);
  RepairPopupLevels(newLevels);
  levels = std::move(newLevels);
  return to;
}

bool CanIndentPopup(const std::vector<int>& levels, int index) {
  if (index <= 0 || index >= static_cast<int>(levels.size())) return false;
  const int level = levels[static_cast<std::size_t>(index)];
  return level <= levels[static_cast<std::size_t>(index - 1)] && level < kMaxPopupLevel;
}

bool CanOutdentPopup(const std::vector<int>& levels, int index) {
  return index >= 0 && index < static_cast<int>(levels.size()) && levels[static_cast<std::size_t>(index)] > 0;
}

}  // namespace corvane
