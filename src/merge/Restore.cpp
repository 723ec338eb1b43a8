/*
 * Plans and applies putting records of an open document back to a backup's versions. PlanRestore
 * indexes both stores' sync headers by identity. It walks the first entry of each identity in the
 * backup and then in the document, and sorts each into unchanged, replace, add back or delete,
 * also noting requested identities that neither store holds. DescribeRestore only reads the plan's
 * counts. ApplyRestore re-reads every header the plan relied on and builds all new record bytes
 * before touching the store. It then writes replacements, then additions with their deleted-log
 * removals, then deletions, and flags the master record.
 */
#include "merge/Restore.h"

#include <algorithm>
#include <unordered_set>

#include "merge/Compare.h"
#include "merge/Conflicts.h"
#include "merge/DatabaseMerger.h"
#include "merge/IdentityIndex.h"
#include "merge/Merge.h"
#include "merge/RecordVersions.h"
#include "storage/RecordIO.h"

namespace corvane {
namespace {

// Size is checked first, so the three-iterator std::equal never reads past the end of b.
bool SameBytes(ByteView a, ByteView b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// A header holding only the identity parts of the given id, with every other member left at its
// default; it serves as a probe for the identity indexes and KeyOf.
RecordHeader HeaderWithIdentity(const VeskGUID& identity) {
  RecordHeader probe;
  probe.user = identity.user;
  probe.created = identity.created;
  probe.unique = identity.unique;
  return probe;
}

// Stricter than HeaderMatches alone: the `modified` stamp must also be equal, so a record edited
// since the plan no longer matches.
bool SameHeader(const RecordHeader& a, const RecordHeader& b) {
  return HeaderMatches(a, b) && a.modified == b.modified;
}

// Records(1) gives "1 record" and Records(3) gives "3 records".
std::string Records(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " record" : " records");
}

Result Refused(const std::string& why) { return Result::Fail(kRestoreRefused, why); }
Result Stale() {
  return Result::Fail(kRestoreStale,
                      "The database changed since the restore was prepared; nothing was restored.");
}

// The first entry of each identity, in record order.
std::vector<const SyncRecordHeader*> FirstOfEach(const std::vector<SyncRecordHeader>& entries,
                                                 const RecordIdentityIndex& index) {
  // An entry is kept only when the index finds it at its own position, so a later entry sharing an
  // identity is skipped. For identities A, B, A where Find(A) is 0, positions 0 and 1 are kept and
  // 2 is not.
  std::vector<const SyncRecordHeader*> firsts;
  firsts.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (index.Find(entries[i].header) == static_cast<int>(i)) firsts.push_back(&entries[i]);
  return firsts;
}

}  // namespace

std::size_t RestorePlan::Count(RestoreAction action) const {
  return static_cast<std::size_t>(
      std::count_if(steps.begin(), steps.end(), [&](const RestoreStep& s) { return s.action == action; }));
}

Result PlanRestore(const Document& document, const Database& backup,
                   std::span<const VeskGUID> records, RestorePlan& plan) {
  // The plan is emptied first, so no early return leaves steps from an earlier call.
  plan = RestorePlan{};
  if (!document.IsOpen()) return Result::Fail(kDocumentNotOpen, "No database is open.");
  const Database& db = document.database();
  // Any result other than 1 refuses the plan. Only kMergeDifferentFieldTypes picks the field-type
  // message; every other value gives the not-a-backup one.
  const int compatible = DatabasesCompatible(db.Store(), backup.Store());
  if (compatible != 1)
    return Refused(compatible == kMergeDifferentFieldTypes
                       ? "The backup has different field types from the database; its records cannot be restored."
                       : "The backup is not a backup of this database.");

  const std::vector<SyncRecordHeader> own = BuildSyncHeaderList(db.Store());
  const std::vector<SyncRecordHeader> saved = BuildSyncHeaderList(backup.Store());
  const RecordIdentityIndex ownIndex(own), savedIndex(saved);

  // An empty `records` list means the whole backup; otherwise only identities in `chosen` are
  // considered, on both sides.
  const bool whole = records.empty();
  std::unordered_set<IdentityKey, IdentityKeyHash> chosen;
  for (const VeskGUID& id : records) chosen.insert(KeyOf(HeaderWithIdentity(id)));
  auto considered = [&](const RecordHeader& h) { return whole || chosen.count(KeyOf(h)) != 0; };

  for (const SyncRecordHeader* b : FirstOfEach(saved, savedIndex)) {
    if (!considered(b->header)) continue;
    const ByteView savedBytes = backup.GetRawRecord(b->index);
    const int a = ownIndex.Find(b->header);
    if (a >= 0) {
      const SyncRecordHeader& x = own[static_cast<std::size_t>(a)];
      // Bytes are compared whole, header included, so a record differing only in its `modified`
      // stamp still becomes a kReplace step.
      if (SameBytes(db.GetRawRecord(x.index), savedBytes)) {
        ++plan.unchanged;
        continue;
      }
    }
    // This is checked only for records that will become steps, so an enciphered record equal in
    // both does not refuse the plan. The plan is emptied so that no partial steps survive the
    // refusal.
    if (HoldsEnciphered(savedBytes)) {
      plan = RestorePlan{};
      return Refused("Record " + RowHeaderToText(b->header, true) +
                     " is enciphered in the backup; enciphered records cannot be restored.");
    }
    RestoreStep step;
    step.action = a >= 0 ? RestoreAction::kReplace : RestoreAction::kAddBack;
    step.header = b->header;
    step.backupIndex = b->index;
    step.documentIndex = a >= 0 ? own[static_cast<std::size_t>(a)].index : -1;
    plan.steps.push_back(step);
  }
  // Document records the backup also holds were settled by the loop above; only those missing from
  // the backup become kDelete steps.
  for (const SyncRecordHeader* a : FirstOfEach(own, ownIndex)) {
    if (!considered(a->header) || savedIndex.Find(a->header) >= 0) continue;
    RestoreStep step;
    step.action = RestoreAction::kDelete;
    step.header = a->header;
    step.documentIndex = a->index;
    plan.steps.push_back(step);
  }
  // In whole-backup mode `records` is empty, so nothing is reported unknown.
  for (const VeskGUID& id : records) {
    const RecordHeader probe = HeaderWithIdentity(id);
    if (ownIndex.Find(probe) < 0 && savedIndex.Find(probe) < 0) plan.unknown.push_back(id);
  }
  return Result::Ok();
}

// Lines come in a fixed order (replace, add back, delete, unchanged, unknown), each only when its
// count is nonzero. The unchanged and unknown lines can still precede the nothing-to-restore line
// of a plan with no steps.
std::vector<std::string> DescribeRestore(const RestorePlan& plan) {
  std::vector<std::string> lines;
  if (const std::size_t n = plan.Count(RestoreAction::kReplace))
    lines.push_back("Replace " + Records(n) + " with " + (n == 1 ? "its version" : "their versions") +
                    " in the backup.");
  if (const std::size_t n = plan.Count(RestoreAction::kAddBack))
    lines.push_back("Add back " + Records(n) + " deleted since the backup.");
  if (const std::size_t n = plan.Count(RestoreAction::kDelete))
    lines.push_back("Delete " + Records(n) + " added since the backup.");
  if (plan.unchanged)
    lines.push_back(Records(plan.unchanged) + (plan.unchanged == 1 ? " matches" : " match") +
                    " the backup and " + (plan.unchanged == 1 ? "stays as it is." : "stay as they are."));
  if (!plan.unknown.empty())
    lines.push_back(Records(plan.unknown.size()) + " asked for " +
                    (plan.unknown.size() == 1 ? "is" : "are") + " in neither the database nor the backup.");
  if (plan.Empty()) {
    lines.push_back("Nothing to restore: the records already match the backup.");
    return lines;
  }
  lines.push_back(
      "Restored records are stamped now and deleted records are logged, so the next sync carries "
      "the restore to the other copy instead of undoing it.");
  return lines;
}

Result ApplyRestore(Document& document, const Database& backup, const RestorePlan& plan) {
  if (!document.IsOpen()) return Result::Fail(kDocumentNotOpen, "No database is open.");
  Database& db = document.database();
  // An empty plan succeeds without looking at the backup at all.
  if (plan.Empty()) return Result::Ok();
  if (DatabasesCompatible(db.Store(), backup.Store()) != 1) return Stale();

  // Everything is checked, and every record built, before anything changes.
  struct Replacement {
    int index;
    Bytes bytes;
  };
  std::vector<Replacement> replacements;
  std::vector<Bytes> additions;
  std::vector<int> deletions;
  // The index is built from the document as it is now, not as planned, so a record that reappeared
  // since the plan is caught by the kAddBack check.
  const std::vector<SyncRecordHeader> own = BuildSyncHeaderList(db.Store());
  const RecordIdentityIndex ownIndex(own);
  const DeletedLog& log = db.Store().Deleted();
  for (const RestoreStep& step : plan.steps) {
    RecordHeader current;
    // A backup record must still carry exactly the planned header, stamp included; kDelete steps
    // have no backup record to check.
    if (step.action != RestoreAction::kDelete) {
      RecordHeader saved;
      if (!backup.GetRecordHeader(step.backupIndex, &saved) || !SameHeader(saved, step.header))
        return Stale();
    }
    switch (step.action) {
      case RestoreAction::kReplace: {
        // HeaderMatches is used rather than SameHeader, so a change of the document's `modified`
        // stamp alone does not make the step stale. That current stamp then feeds StampAfter.
        if (!db.GetRecordHeader(step.documentIndex, &current) || !HeaderMatches(current, step.header))
          return Stale();
        if (Result may = document.MayEdit(step.documentIndex, -1); !may) return may;
        // Both versions' stamps go to StampAfter with the document clock; leaving either out could
        // give the restored record a stamp no later than that version's.
        const std::uint32_t stamps[] = {StampValue(current.modified), StampValue(step.header.modified)};
        replacements.push_back({step.documentIndex, Restamped(backup.GetRawRecord(step.backupIndex),
                                                              StampAfter(db.GetClock(), stamps))});
        break;
      }
      case RestoreAction::kAddBack: {
        if (ownIndex.Find(step.header) >= 0) return Stale();
        std::vector<std::uint32_t> stamps{StampValue(step.header.modified)};
        DeletedRecordGUID logged;
        // When the document's deleted log holds this identity, its deletion stamp is one more
        // floor, so the record added back is newer than its logged deletion.
        if (log.Find(step.header.user, step.header.created, step.header.unique, &logged))
          stamps.push_back(StampValue(logged.modified));
        additions.push_back(Restamped(backup.GetRawRecord(step.backupIndex), StampAfter(db.GetClock(), stamps)));
        break;
      }
      case RestoreAction::kDelete:
        // Deletion needs the exact planned header, stamp included, so a record edited since the
        // plan is not deleted.
        if (!db.GetRecordHeader(step.documentIndex, &current) || !SameHeader(current, step.header))
          return Stale();
        if (Result may = document.MayDelete(step.documentIndex); !may) return may;
        deletions.push_back(step.documentIndex);
        break;
    }
  }
  // This is checked once for all additions together, before any write: the current count plus
  // every addition must stay within kMaxRecords.
  if (!additions.empty()) {
    if (Result may = document.MayAddRecord(); !may) return may;
    if (db.GetNumRecords() + static_cast<int>(additions.size()) > kMaxRecords)
      return Result::Fail(kRecordLimit, "Error: Sorry, You have reached the maximum allowed records for a database!");
  }

  // From here on the store changes; every check that can refuse has already run above.
  CorvanePDB& store = db.Store();
  for (const Replacement& r : replacements) {
    store.SetRecord(r.index, r.bytes);
    store.SetModified(r.index, false);
  }
  {
    // The log loses the entries of the records added back before the
    // deletions below add theirs.
    DeletedLogIndex logIndex(store.Deleted().entries);
    // Each identity is read back from the restamped bytes. Bytes whose header cannot be read leave
    // their log entry in place.
    for (const Bytes& bytes : additions) {
      const int index = store.AddRawRecord(bytes, false, nullptr);
      store.SetModified(index, false);
      RecordHeader header;
      if (GetHeaderOfRecord(bytes, header)) logIndex.Remove(KeyOf(header));
    }
    logIndex.Commit();
  }
  for (int index : deletions) store.DeleteRecord(index, true, true);
  store.DeleteMarkedRecords();

  // Master record 1 is flagged for re-sorting, and for recalculation only when the store has
  // calculated fields.
  MasterRecord& master = store.GetMasterRecord(1);
  master.resort = 1;
  master.recalc = store.AnyCalcFields() ? 1 : 0;
  store.SetDBChanged(true);
  db.ReCheckFlags(false);
  return Result::Ok();
}

}  // namespace corvane
