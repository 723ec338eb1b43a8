/*
 * Reference two-database merge that the indexed merge is checked against. ReferenceMultiSync lists
 * the records that have a header in each database and walks the first list, finding each
 * counterpart by a linear search of the second. Per entry it keeps the newer copy, deletes an
 * entry the other side logged as deleted and has not edited since, or copies it across; it then
 * walks the unmatched second entries the same way. Deletions are only marked during both passes
 * and swept afterwards. Popup lists for every field go through ReferenceSyncPopup with the same
 * rules, then the newer schema and the sync bookkeeping are written; the second database is
 * changed only when twoWay is set.
 */
#include "ReferenceMerge.h"

#include <vector>

#include "merge/Compare.h"
#include "merge/Merge.h"
#include "storage/Clock.h"

namespace corvane::mergetest {
namespace {

// Records whose header cannot be read have no identity and are left out, so a merge never copies
// or deletes them.
std::vector<SyncRecordHeader> Entries(const CorvanePDB& db) {
  std::vector<SyncRecordHeader> list;
  for (int i = 0; i < db.GetNumRecords(); ++i) {
    SyncRecordHeader e;
    if (!db.GetRecordHeader(i, &e.header)) continue;  // no identity, no part in the merge
    e.index = static_cast<std::uint16_t>(i);
    list.push_back(e);
  }
  return list;
}

// Besides the bytes, the cached header is updated, so later comparisons in the same merge see the
// stamp the target now holds.
bool Replace(CorvanePDB& from, const SyncRecordHeader& source, CorvanePDB& to,
             SyncRecordHeader& target) {
  const RecordItem* item = from.GetRecord(source.index);
  if (!item || !to.GetRecord(target.index)) return false;
  const Bytes bytes = item->data.ToBytes();
  to.SetRecord(target.index, bytes);
  target.header = source.header;
  return true;
}

bool Append(CorvanePDB& from, int index, CorvanePDB& to) {
  const RecordItem* item = from.GetRecord(index);
  if (!item) return false;
  const Bytes bytes = item->data.ToBytes();
  return to.AddRawRecord(bytes, false, nullptr) != 99999;
}

DeletedRecordGUID LogProbe(const RecordHeader& h) { return DeletedEntryFromHeader(h); }

// A negative index means the text was not added, for example in a full list, and then no header is
// copied; otherwise the header is copied so the item keeps its identity and stamps.
bool AppendItem(CorvanePDB& db, int field, const PopupItem& item) {
  const int k = db.AddPopupValue(item.text, field);
  if (k < 0) return false;
  db.GetPopupList(field)->items[static_cast<std::size_t>(k)].header = item.header;
  return true;
}

void TakeItem(CorvanePDB& db, int field, int index, const PopupItem& item) {
  db.SetPopupValue(item.text, field, index, false);
  db.GetPopupList(field)->items[static_cast<std::size_t>(index)].header = item.header;
  db.SetDBChanged(true);
}

// Only the identity parts are filled; the result is a lookup key for removing a log entry, not a
// full log entry.
DeletedRecordGUID PopupProbe(const PopupHeader& h) {
  DeletedRecordGUID e;
  e.user = h.user;
  e.created = h.created;
  e.unique = h.unique;
  return e;
}

int ReferenceSyncPopup(CorvanePDB& first, CorvanePDB& second, int field, int twoWay) {
  PopupField& a = *first.GetPopupList(field);
  PopupField& b = *second.GetPopupList(field);
  int changed = 0;
  // Marks positions in the second list that the first pass already paired, so the second pass
  // skips them.
  bool matched[200] = {};
  const int count = a.numpopups();
  for (int i = 0; i < count; ++i) {
    if (!PopupItemHeader(a, i)) continue;
    const PopupItem item = a.items[static_cast<std::size_t>(i)];
    unsigned j = 0;
    DeletedRecordGUID logged;
    if (FindPopupHeader(&item.header, b, &j)) {
      const PopupItem other = b.items[j];
      // Equal stamps change nothing: renames made in the same minute on each side stay apart.
      const int d = ComparePopupHeaderDates(&item.header, &other.header);
      if (d > 0 && twoWay) {
        TakeItem(second, field, static_cast<int>(j), item);
        changed = 1;
      } else if (d < 0) {
        TakeItem(first, field, i, other);
        changed = 1;
      }
      matched[j] = true;
    } else if (second.IsPopupDeleted(PopupIdentity(item.header), &logged, field)) {
      // Edited after the logged stamp, the item is restored to the second list, but only two-way;
      // unedited, it is deleted from the first list even in a one-way merge.
      if (ChangedSinceDeleted(item.header, logged)) {
        if (twoWay) {
          AppendItem(second, field, item);
          second.RemoveDeletedPopupHeader(PopupProbe(item.header), field);
          changed = 1;
        }
      } else {
        first.DeletePopupItem(i, field, true);
        changed = 1;
      }
    } else if (twoWay) {
      AppendItem(second, field, item);
      changed = 1;
    }
  }
  for (int j = 0; j < b.numpopups(); ++j) {
    if (matched[j] || !PopupItemHeader(b, j)) continue;
    const PopupItem item = b.items[static_cast<std::size_t>(j)];
    unsigned i = 0;
    DeletedRecordGUID logged;
    if (FindPopupHeader(&item.header, a, &i)) {
      const PopupItem other = a.items[i];
      const int d = ComparePopupHeaderDates(&item.header, &other.header);
      if (d > 0) {
        TakeItem(first, field, static_cast<int>(i), item);
        changed = 1;
      } else if (d < 0 && twoWay) {
        TakeItem(second, field, j, other);
        changed = 1;
      }
    } else if (!first.IsPopupDeleted(PopupIdentity(item.header), &logged, field)) {
      AppendItem(first, field, item);
      changed = 1;
    } else if (ChangedSinceDeleted(item.header, logged)) {
      AppendItem(first, field, item);
      first.RemoveDeletedPopupHeader(PopupProbe(item.header), field);
      changed = 1;
    } else if (twoWay) {
      second.DeletePopupItem(j, field, true);
      changed = 1;
    }
  }
  // Marked items are swept only now, so no index held in matched or in either loop shifts while
  // the lists are being walked.
  first.DeleteMarkedPopups(field);
  if (twoWay) second.DeleteMarkedPopups(field);
  return changed;
}

}  // namespace

int ReferenceMultiSync(CorvanePDB& first, CorvanePDB& second, int twoWay,
                       const MultiSyncOptions& options, MultiSyncResults* results) {
  MultiSyncResults r;
  *results = r;
  const int compatible = DatabasesCompatible(first, second);
  if (compatible != 1) return compatible;
  int changed = 0;
  std::vector<SyncRecordHeader> A = Entries(first);
  r.firstCountBefore = static_cast<std::uint32_t>(first.GetNumRecords());
  std::vector<SyncRecordHeader> B = Entries(second);
  r.secondCountBefore = static_cast<std::uint32_t>(second.GetNumRecords());

  for (SyncRecordHeader& a : A) {
    unsigned j = 0;
    DeletedRecordGUID logged;
    if (FindHeader(a.header, B, &j)) {
      SyncRecordHeader& b = B[j];
      const int d = CompareHeaderDates(a.header, b.header);
      if (d < 0) {
        // A newer second copy replaces the first's even in a one-way merge.
        if (Replace(second, b, first, a)) ++r.replacedInFirst, changed = 1;
      } else if (d > 0 && twoWay) {
        if (Replace(first, a, second, b)) ++r.replacedInSecond, changed = 1;
      }
      b.matched = 1;
    } else if (second.IsDeleted(a.header, &logged)) {
      // A logged stamp equal to the entry's stamp counts as unchanged: an edit stamped 1000
      // against a log entry of 1000 is deleted.
      if (!ChangedSinceDeleted(a.header, logged)) {
        if (options.deleteFromFirst) {
          first.DeleteRecord(a.index, true, true);
          ++r.deletedFromFirst, changed = 1;
        }
      } else if (twoWay && Append(first, a.index, second)) {
        second.RemoveDeletedHeader(LogProbe(a.header));
        ++r.restoredToSecond, ++r.addedToSecond, changed = 1;
      }
    } else if (twoWay && Append(first, a.index, second)) {
      ++r.addedToSecond, changed = 1;
    }
  }

  for (SyncRecordHeader& b : B) {
    if (b.matched) continue;
    unsigned i = 0;
    DeletedRecordGUID logged;
    if (FindHeader(b.header, A, &i)) {
      SyncRecordHeader& a = A[i];
      // The entry in A may already carry a stamp copied in the first pass, so a duplicate stamped
      // 2000 loses to the 3000 copy and is overwritten, never the reverse.
      const int d = CompareHeaderDates(b.header, a.header);
      if (d > 0) {
        if (Replace(second, b, first, a)) ++r.replacedInFirst, changed = 1;
      } else if (d < 0 && twoWay) {
        if (Replace(first, a, second, b)) ++r.replacedInSecond, changed = 1;
      }
    } else if (!first.IsDeleted(b.header, &logged)) {
      if (Append(second, b.index, first)) ++r.addedToFirst, changed = 1;
    } else if (ChangedSinceDeleted(b.header, logged)) {
      if (Append(second, b.index, first)) {
        first.RemoveDeletedHeader(LogProbe(b.header));
        ++r.restoredToFirst, ++r.addedToFirst, changed = 1;
      }
    } else if (twoWay && options.deleteFromSecond) {
      second.DeleteRecord(b.index, true, true);
      ++r.deletedFromSecond, changed = 1;
    }
  }
  // Record deletions are swept after both passes for the same reason as popups: the stored indexes
  // must stay valid until then.
  first.DeleteMarkedRecords();
  if (twoWay) second.DeleteMarkedRecords();

  if (options.mergePopups) {
    for (int f = 0; f < kNumFields; ++f)
      if (ReferenceSyncPopup(first, second, f, twoWay)) changed = 1;
  }

  MasterRecord& ma = first.GetMasterRecord(1);
  MasterRecord& mb = second.GetMasterRecord(1);
  // The users are read before the schema copy, because assigning one master record to the other
  // also overwrites currentuser.
  const auto firstUser = ma.currentuser;
  const auto secondUser = mb.currentuser;
  if (options.mergeSchema) {
    const int d = CompareHeaderDates(ma.masterrecordheader, mb.masterrecordheader);
    if (d < 0) {
      ma = mb;
      first.SetDBChanged(true);
      changed = 1;
    } else if (d > 0 && twoWay) {
      mb = ma;
      second.SetDBChanged(true);
      changed = 1;
    }
  }
  // Resort and recalc are requested only when something changed, and recalc only when the database
  // has calculated fields.
  if (changed) {
    // The request stays for the engine (or the handheld) to act on; there
    // is nothing to recalculate without Calculated or Conditional fields.
    ma.resort = 1;
    ma.recalc = first.AnyCalcFields() ? 1 : 0;
    if (twoWay) {
      mb.resort = 1;
      mb.recalc = second.AnyCalcFields() ? 1 : 0;
    }
  }
  // Both copies record the same sync time, each naming the other side's user.
  const std::uint32_t now = AdjustedTime(first.GetClock());
  ma.lastsynceduser = secondUser;
  ma.lastsyncedon = now;
  if (twoWay) {
    mb.lastsynceduser = firstUser;
    mb.lastsyncedon = now;
  }
  r.firstCountAfter = static_cast<std::uint32_t>(first.GetNumRecords());
  r.secondCountAfter = static_cast<std::uint32_t>(second.GetNumRecords());
  *results = r;
  return changed;
}

}  // namespace corvane::mergetest
