// The merge of the popup lists of two copies of one database, item by item:
// an item's counterpart is found by its identity, the newer stamp wins, and
// an item missing from the other copy is either added there or, when that
// copy's deleted-item log lists it unchanged since, deleted here. "first"
// always receives changes; "second" only in a two-way merge.
#pragma once

#include <vector>

#include "merge/MergeTypes.h"
#include "storage/CorvanePDB.h"

namespace corvane {

class PopupMerger {
 public:
  // Every change made is added to `changes`, which the caller keeps alive
  // for this object's life.
  PopupMerger(CorvanePDB& first, CorvanePDB& second, bool twoWay,
              std::vector<MergeChange>& changes)
      : first_(first), second_(second), twoWay_(twoWay), changes_(changes) {}

  // The lists of all 100 fields, or of one; true when anything changed.
  bool MergePopups();
  bool MergePopupField(int field);

 private:
  void Note(MergeAction action, MergeSide side, const PopupHeader& header, int field);

  CorvanePDB& first_;
  CorvanePDB& second_;
  bool twoWay_;
  std::vector<MergeChange>& changes_;
};

}  // namespace corvane
