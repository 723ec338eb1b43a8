// Merging the popup lists of two databases, item by item. Lists hold at
// most 60 items, so items are matched by walking the other list; only the
// deleted-item logs, which can hold thousands of entries, are indexed.
#include "merge/PopupMerger.h"

#include <cstdint>
#include <vector>

#include "merge/Compare.h"
#include "merge/IdentityIndex.h"

namespace corvane {
namespace {

// Item `index` of the field takes the text and the whole header of `item`;
// the text is set without a new stamp.
void TakeItem(CorvanePDB& db, int field, int index, const PopupItem& item) {
  db.SetPopupValue(item.text, field, index, false);
  db.GetPopupList(field)->items[static_cast<std::size_t>(index)].header = item.header;
  db.SetDBChanged(true);
}

// Appends the item with its own header; false when the list is full.
bool AppendItem(CorvanePDB& db, int field, const PopupItem& item) {
  const int index = db.AddPopupValue(item.text, field);
  if (index < 0) return false;
  db.GetPopupList(field)->items[static_cast<std::size_t>(index)].header = item.header;
  return true;
}

}  // namespace

void PopupMerger::Note(MergeAction action, MergeSide side, const PopupHeader& header, int field) {
  changes_.push_back({action, side, field, PopupIdentity(header)});
}

bool PopupMerger::MergePopups() {
  bool changed = false;
  for (int field = 0; field < kNumFields; ++field)
    if (MergePopupField(field)) changed = true;
  return changed;
}

bool PopupMerger::MergePopupField(int field) {
  PopupField* firstList = first_.GetPopupList(field);
  PopupField* secondList = second_.GetPopupList(field);
  if (!firstList || !secondList) return false;
  bool changed = false;
  std::vector<std::uint8_t> matched(static_cast<std::size_t>(secondList->numpopups()), 0);
  auto isMatched = [&](int j) {
    return static_cast<std::size_t>(j) < matched.size() && matched[static_cast<std::size_t>(j)];
  };
  auto markMatched = [&](unsigned j) {
    if (j >= matched.size()) matched.resize(j + 1, 0);
    matched[j] = 1;
  };
  // Appends to `side` and notes the outcome; a full list takes nothing but
  // the attempt still counts as a change.
  auto append = [&](MergeSide side, const PopupItem& item, bool restored) {
    CorvanePDB& db = side == MergeSide::First ? first_ : second_;
    const MergeAction action = !AppendItem(db, field, item) ? MergeAction::PopupNotAdded
                               : restored                   ? MergeAction::PopupRestored
                                                            : MergeAction::PopupAdded;
    Note(action, side, item.header, field);
    changed = true;
  };

  // First pass: the first list's items in order.
  {
    DeletedLogIndex secondLog(secondList->deletedpopups);
    const int count = firstList->numpopups();
    for (int i = 0; i < count; ++i) {
      if (!PopupItemHeader(*firstList, i)) continue;
      const PopupItem item = firstList->items[static_cast<std::size_t>(i)];  // lists may grow
      unsigned j = 0;
      if (FindPopupHeader(&item.header, *secondList, &j)) {
        const PopupItem other = secondList->items[j];
        const int d = ComparePopupHeaderDates(&item.header, &other.header);
        if (d > 0 && twoWay_) {
          TakeItem(second_, field, static_cast<int>(j), item);
          Note(MergeAction::PopupReplaced, MergeSide::Second, item.header, field);
          changed = true;
        } else if (d < 0) {
          TakeItem(first_, field, i, other);
          Note(MergeAction::PopupReplaced, MergeSide::First, other.header, field);
          changed = true;
        }
        markMatched(j);
        continue;
      }
      const IdentityKey key = KeyOf(item.header);
      DeletedRecordGUID logged;
      if (secondLog.Find(key, &logged)) {
        if (ChangedSinceDeleted(item.header, logged)) {
          if (twoWay_) {
            append(MergeSide::Second, item, true);
            secondLog.Remove(key);
          }
        } else {
          first_.DeletePopupItem(i, field, true);
          Note(MergeAction::PopupDeleted, MergeSide::First, item.header, field);
          changed = true;
        }
      } else if (twoWay_) {
        append(MergeSide::Second, item, false);
      }
    }
    secondLog.Commit();
  }

  // Second pass: the second list's unmatched items, its length read afresh
  // so that the items just appended are visited too (they find their source
  // with an equal stamp).
  {
    DeletedLogIndex firstLog(firstList->deletedpopups);
    for (int j = 0; j < secondList->numpopups(); ++j) {
      if (isMatched(j) || !PopupItemHeader(*secondList, j)) continue;
      const PopupItem item = secondList->items[static_cast<std::size_t>(j)];
      unsigned i = 0;
      if (FindPopupHeader(&item.header, *firstList, &i)) {
        const PopupItem other = firstList->items[i];
        const int d = ComparePopupHeaderDates(&item.header, &other.header);
        if (d > 0) {
          TakeItem(first_, field, static_cast<int>(i), item);
          Note(MergeAction::PopupReplaced, MergeSide::First, item.header, field);
          changed = true;
        } else if (d < 0 && twoWay_) {
          TakeItem(second_, field, j, other);
          Note(MergeAction::PopupReplaced, MergeSide::Second, other.header, field);
          changed = true;
        }
        continue;
      }
      const IdentityKey key = KeyOf(item.header);
      DeletedRecordGUID logged;
      if (!firstLog.Find(key, &logged)) {
        append(MergeSide::First, item, false);
      } else if (ChangedSinceDeleted(item.header, logged)) {
        append(MergeSide::First, item, true);
        firstLog.Remove(key);
      } else if (twoWay_) {
        second_.DeletePopupItem(j, field, true);
        Note(MergeAction::PopupDeleted, MergeSide::Second, item.header, field);
        changed = true;
      }
    }
    firstLog.Commit();
  }

  first_.DeleteMarkedPopups(field);
  if (twoWay_) second_.DeleteMarkedPopups(field);
  return changed;
}

}  // namespace corvane
