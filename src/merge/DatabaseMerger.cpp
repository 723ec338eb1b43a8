// Record passes, schema and sync bookkeeping of the merge.
#include "merge/DatabaseMerger.h"

#include "merge/Compare.h"
#include "merge/IdentityIndex.h"
#include "merge/Merge.h"
#include "merge/PopupMerger.h"
#include "storage/Clock.h"

namespace corvane {
namespace {

// Report entries name records by GUID rather than by header.
VeskGUID IdentityOf(const RecordHeader& header) {
  VeskGUID id;
  ConvertHeaderToGUID(header, id);
  return id;
}

// Asks for a re-sort and a recalculation after records arrived. The
// request stays in the schema: the engine's database object acts on it
// (ReCheckFlags) once the merge is done, or the handheld on its next open.
void RequestRecheck(CorvanePDB& db) {
  MasterRecord& master = db.GetMasterRecord(1);
  master.resort = 1;
  // recalc is requested only when the schema has calculated fields; resort is requested every
  // time.
  master.recalc = db.AnyCalcFields() ? 1 : 0;
}

}  // namespace

// Records whose header cannot be read are skipped, so list positions and record indexes drift
// apart after the first skip. The index field always holds the real record index.
std::vector<SyncRecordHeader> BuildSyncHeaderList(const CorvanePDB& db) {
  std::vector<SyncRecordHeader> entries;
  entries.reserve(static_cast<std::size_t>(db.GetNumRecords()));
  for (int i = 0; i < db.GetNumRecords(); ++i) {
    SyncRecordHeader entry;
    if (!db.GetRecordHeader(i, &entry.header)) continue;
    entry.index = static_cast<std::uint16_t>(i);
    entries.push_back(entry);
  }
  return entries;
}

DatabaseMerger::DatabaseMerger(CorvanePDB& first, CorvanePDB& second, bool twoWay,
                               const MultiSyncOptions& options)
    : first_(first), second_(second), twoWay_(twoWay), options_(options) {}

void DatabaseMerger::Note(MergeAction action, MergeSide side, const RecordHeader& header) {
  report_.changes.push_back({action, side, -1, IdentityOf(header)});
}

// Each call builds a fresh PopupMerger that appends its changes straight to report_.changes.
bool DatabaseMerger::MergePopups() {
  return PopupMerger(first_, second_, twoWay_, report_.changes).MergePopups();
}

bool DatabaseMerger::MergePopupField(int field) {
  return PopupMerger(first_, second_, twoWay_, report_.changes).MergePopupField(field);
}

bool DatabaseMerger::CopyOver(CorvanePDB& from, const SyncRecordHeader& source, CorvanePDB& to,
                              SyncRecordHeader& target) {
  const RecordItem* item = from.GetRecord(source.index);
  if (!item || !to.GetRecord(target.index)) return false;
  const RecordBytes bytes = item->data;  // `from` may be `to`
  if (!to.SetRecord(target.index, bytes)) return false;
  // Taking over the source's header keeps later comparisons in step. For example, SecondPass may
  // compare this entry again against another record with the same identity and must then see the
  // new stamps.
  target.header = source.header;
  return true;
}

bool DatabaseMerger::Append(CorvanePDB& from, int index, CorvanePDB& to) {
  const RecordItem* item = from.GetRecord(index);
  if (!item) return false;
  const RecordBytes bytes = item->data;
  // New records go to the end of `to`, so every index held in the entry lists stays valid during
  // both passes.
  return to.AddRawRecord(bytes, false, nullptr) != kRecordNotAdded;
}

MergeReport DatabaseMerger::Run() {
  report_ = MergeReport{};
  const int compatible = DatabasesCompatible(first_, second_);
  // Incompatible copies return before anything is read or changed, so all counts stay zero.
  if (compatible != 1) {
    report_.result = compatible;
    return report_;
  }
  MultiSyncResults& counts = report_.counts;
  firstEntries_ = BuildSyncHeaderList(first_);
  counts.firstCountBefore = static_cast<std::uint32_t>(first_.GetNumRecords());
  secondEntries_ = BuildSyncHeaderList(second_);
  counts.secondCountBefore = static_cast<std::uint32_t>(second_.GetNumRecords());

  bool changed = FirstPass();
  // SecondPass must run even when FirstPass changed nothing, which is why it is not combined with
  // FirstPass's result by a short-circuiting ||.
  if (SecondPass()) changed = true;

  // Deletions only emptied slots, so every index above stayed valid.
  first_.DeleteMarkedRecords();
  if (twoWay_) second_.DeleteMarkedRecords();
  // After the marked deletions the stored indexes no longer match, so the lists are dropped.
  firstEntries_ = {};
  secondEntries_ = {};

  if (options_.mergePopups && MergePopups()) changed = true;

  // The users are read before MergeSchema, because copying one master record over the other also
  // replaces its currentuser.
  const auto firstUser = first_.GetMasterRecord(1).currentuser;
  const auto secondUser = second_.GetMasterRecord(1).currentuser;
  if (options_.mergeSchema && MergeSchema()) changed = true;

  if (changed) {
    RequestRecheck(first_);
    if (twoWay_) RequestRecheck(second_);
  }

  // Both copies get the same sync time, and each records the other's user as the last one synced
  // with.
  const std::uint32_t now = AdjustedTime(first_.GetClock());
  first_.GetMasterRecord(1).lastsynceduser = secondUser;
  first_.GetMasterRecord(1).lastsyncedon = now;
  if (twoWay_) {
    second_.GetMasterRecord(1).lastsynceduser = firstUser;
    second_.GetMasterRecord(1).lastsyncedon = now;
  }

  counts.firstCountAfter = static_cast<std::uint32_t>(first_.GetNumRecords());
  counts.secondCountAfter = static_cast<std::uint32_t>(second_.GetNumRecords());
  report_.result = changed ? kMergeChanged : kMergeUnchanged;
  return report_;
}

void DatabaseMerger::NoteIfConflict(const SyncRecordHeader& a, const SyncRecordHeader& b) {
  const RecordItem* inFirst = first_.GetRecord(a.index);
  const RecordItem* inSecond = second_.GetRecord(b.index);
  // Equal bytes with equal stamps are no conflict. A missing record is also not reported.
  if (!inFirst || !inSecond || inFirst->data == inSecond->data) return;
  // Edited on both sides within one minute: neither copy can be told to be
  // the newer, so both stay as they are, and the user is told.
  report_.conflicts.push_back(a.header);
}

bool DatabaseMerger::FirstPass() {
  bool changed = false;
  MultiSyncResults& counts = report_.counts;
  // The index covers only the entries listed before this pass. Records appended to the second here
  // are never matched again.
  const RecordIdentityIndex inSecond(secondEntries_);
  // Only this pass changes the second's log (by removing entries); the
  // first's log, which gains entries here, is read in the second pass.
  DeletedLogIndex secondLog(second_.Deleted().entries);

  for (SyncRecordHeader& a : firstEntries_) {
    const int found = inSecond.Find(a.header);
    if (found >= 0) {
      SyncRecordHeader& b = secondEntries_[static_cast<std::size_t>(found)];
      const int d = CompareHeaderDates(a.header, b.header);
      // d < 0 means the second is newer. If CopyOver fails, none of the later branches applies,
      // because d is neither positive nor zero.
      if (d < 0 && CopyOver(second_, b, first_, a)) {
        ++counts.replacedInFirst;
        Note(MergeAction::RecordReplaced, MergeSide::First, a.header);
        changed = true;
      } else if (d > 0 && twoWay_ && CopyOver(first_, a, second_, b)) {
        ++counts.replacedInSecond;
        Note(MergeAction::RecordReplaced, MergeSide::Second, b.header);
        changed = true;
      } else if (d == 0) {
        NoteIfConflict(a, b);
      }
      // The entry is marked whatever the outcome, even in a one-way merge or a conflict, so
      // SecondPass leaves it alone.
      b.matched = 1;
      continue;
    }

    const IdentityKey key = KeyOf(a.header);
    DeletedRecordGUID logged;
    if (secondLog.Find(key, &logged)) {
      // Unchanged since the second deleted it, so the deletion wins. The slot is only marked here,
      // and Run removes it after both passes.
      if (!ChangedSinceDeleted(a.header, logged)) {
        if (options_.deleteFromFirst) {
          first_.DeleteRecord(a.index, true, true);
          ++counts.deletedFromFirst;
          Note(MergeAction::RecordDeleted, MergeSide::First, a.header);
          changed = true;
        }
      } else if (twoWay_) {
        if (Append(first_, a.index, second_)) {
          // The log entry is removed only after a successful append, so a failed restore keeps the
          // second's record of the deletion.
          secondLog.Remove(key);
          ++counts.restoredToSecond;
          ++counts.addedToSecond;
          Note(MergeAction::RecordRestored, MergeSide::Second, a.header);
          changed = true;
        } else {
          Note(MergeAction::RecordNotAdded, MergeSide::Second, a.header);
        }
      }
    } else if (twoWay_) {
      if (Append(first_, a.index, second_)) {
        ++counts.addedToSecond;
        Note(MergeAction::RecordAdded, MergeSide::Second, a.header);
        changed = true;
      } else {
        Note(MergeAction::RecordNotAdded, MergeSide::Second, a.header);
      }
    }
  }
  // Entries removed above are written back to the second's log only here, after the whole pass.
  secondLog.Commit();
  return changed;
}

bool DatabaseMerger::SecondPass() {
  bool changed = false;
  MultiSyncResults& counts = report_.counts;
  const RecordIdentityIndex inFirst(firstEntries_);
  DeletedLogIndex firstLog(first_.Deleted().entries);

  for (SyncRecordHeader& b : secondEntries_) {
    if (b.matched) continue;
    const int found = inFirst.Find(b.header);
    if (found >= 0) {
      // Only when the second holds several records with one identity.
      SyncRecordHeader& a = firstEntries_[static_cast<std::size_t>(found)];
      // The arguments are the reverse of FirstPass's, so here d > 0 means the second is newer. For
      // example, a second stamp one minute later gives d > 0 and copies b over a.
      const int d = CompareHeaderDates(b.header, a.header);
      if (d > 0 && CopyOver(second_, b, first_, a)) {
        ++counts.replacedInFirst;
        Note(MergeAction::RecordReplaced, MergeSide::First, a.header);
        changed = true;
      } else if (d < 0 && twoWay_ && CopyOver(first_, a, second_, b)) {
        ++counts.replacedInSecond;
        Note(MergeAction::RecordReplaced, MergeSide::Second, b.header);
        changed = true;
      } else if (d == 0) {
        NoteIfConflict(a, b);
      }
      continue;
    }

    const IdentityKey key = KeyOf(b.header);
    DeletedRecordGUID logged;
    const bool listed = firstLog.Find(key, &logged) != 0;
    // The record goes to the first unless the first logged it as deleted and it is unchanged since
    // then. A logged but changed record counts both as added and as restored.
    if (!listed || ChangedSinceDeleted(b.header, logged)) {
      if (!Append(second_, b.index, first_)) {
        Note(MergeAction::RecordNotAdded, MergeSide::First, b.header);
        // A failed append leaves the log and the counts as they were.
        continue;
      }
      ++counts.addedToFirst;
      if (listed) {
        firstLog.Remove(key);
        ++counts.restoredToFirst;
      }
      Note(listed ? MergeAction::RecordRestored : MergeAction::RecordAdded, MergeSide::First,
           b.header);
      changed = true;
    } else if (twoWay_ && options_.deleteFromSecond) {
      second_.DeleteRecord(b.index, true, true);
      ++counts.deletedFromSecond;
      Note(MergeAction::RecordDeleted, MergeSide::Second, b.header);
      changed = true;
    }
  }
  firstLog.Commit();
  return changed;
}

bool DatabaseMerger::MergeSchema() {
  MasterRecord& a = first_.GetMasterRecord(1);
  MasterRecord& b = second_.GetMasterRecord(1);
  // The whole master record of the newer copy replaces the older one. Equal stamps leave both
  // schemas as they are.
  const int d = CompareHeaderDates(a.masterrecordheader, b.masterrecordheader);
  if (d < 0) {
    a = b;
    first_.SetDBChanged(true);
    Note(MergeAction::SchemaReplaced, MergeSide::First, a.masterrecordheader);
    return true;
  }
  if (d > 0 && twoWay_) {
    b = a;
    second_.SetDBChanged(true);
    Note(MergeAction::SchemaReplaced, MergeSide::Second, b.masterrecordheader);
    return true;
  }
  return false;
}

}  // namespace corvane
