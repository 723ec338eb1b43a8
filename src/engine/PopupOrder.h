// The order and nesting of a popup list, worked on as a flat list of
// levels: an item nests under the nearest item before it with a smaller
// level. Sorting siblings with their descendants, moving one item, and
// repairing the levels after a move. Plain functions on indexes, so that
// the popup list editor applies the same permutation to the real items.
#pragma once

#include <functional>
#include <vector>

namespace corvane {

// Deepest level an item may have.
inline constexpr int kMaxPopupLevel = 4;

// The order after sorting: for each level 0 ... 9 in turn, bubble passes
// over the list until one swaps nothing; consecutive siblings of that level
// (a run ends at any item of a smaller level) are exchanged together with
// their descendants when `greater`(earlier, later) holds. Answers, for
// each new position, the old index of the item there.
std::vector<int> SortedPopupOrder(const std::vector<int>& levels,
                                  const std::function<bool(int earlier, int later)>& greater);

// Moves the single item `from` to position `to` (to - 1 when moving down;
// its descendants stay where they are) and repairs the levels: the first
// item gets level 0 and every later one at most its predecessor's + 1.
// `order` receives, for each new position, the old index; `levels` is
// updated in place. The item's new position.
int MovePopupItem(std::vector<int>& levels, int from, int to, std::vector<int>& order);

// Level repair alone.
void RepairPopupLevels(std::vector<int>& levels);

// The index just past the item and its descendants.
int EndOfPopupBlock(const std::vector<int>& levels, int index);

// Whether the item may go one level deeper: not the first item, not deeper
// than its predecessor already, and above the deepest level.
bool CanIndentPopup(const std::vector<int>& levels, int index);
bool CanOutdentPopup(const std::vector<int>& levels, int index);

}  // namespace corvane
