// Bringing records back from a backup of a database into the open
// document, so that the restore sticks: a merge with the other copy
// afterwards carries it there instead of undoing it.
//
//  - A record of the backup whose bytes differ from the document's record
//    of that identity replaces it, stamped now (kReplace).
//  - A record of the backup the document no longer has (deleted since) is
//    added back, stamped now, and its identity leaves the document's
//    deleted-record log (kAddBack).
//  - A record of the document the backup does not have (added since) is
//    deleted, and the deletion is logged in the document's deleted-record
//    log (kDelete), so the next merge deletes it from the other copy.
//  - Records equal in both are left as they are.
//
// "Stamped now" is the document's clock, and always later than the stamp
// the record had in the document and in the backup, and than its deletion
// logged in the document (StampAfter, merge/Conflicts.h).
//
// The plan is made first (PlanRestore) and shown (DescribeRestore: what
// will happen, in the words the window and the command line use); the
// restore applies exactly that plan (ApplyRestore), as one change: all of
// it or, when anything is refused, nothing. The app makes it one undoable
// step. Texts are Windows-1252.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "base/Result.h"
#include "engine/Database.h"
#include "engine/Document.h"
#include "storage/Identity.h"

namespace corvane {

enum class RestoreAction : std::uint8_t { kReplace, kAddBack, kDelete };

struct RestoreStep {
  RestoreAction action = RestoreAction::kReplace;
  // The record's header: the backup's (kReplace, kAddBack) or the
  // document's (kDelete), as they were when the plan was made.
  RecordHeader header{};
  int backupIndex = -1;    // its position in the backup (-1 for kDelete)
  int documentIndex = -1;  // its position in the document (-1 for kAddBack)
};

struct RestorePlan {
  std::vector<RestoreStep> steps;  // kReplace and kAddBack in the backup's order, then kDelete in the document's
  std::size_t unchanged = 0;       // records considered that are equal in both
  // Identities asked for (`records`) that neither holds.
  std::vector<VeskGUID> unknown;

  std::size_t Count(RestoreAction action) const;
  bool Empty() const { return steps.empty(); }
};

// Failure codes besides the document's guards (engine/DocumentCodes.h).
inline constexpr int kRestoreRefused = 6103;  // different databases or field types, enciphered records
inline constexpr int kRestoreStale = 6104;    // the document changed since the plan was made

// The plan for the whole backup (`records` empty) or for the records of
// the given identities: each of them is put back to what the backup holds
// (replaced, added back, or deleted when the backup does not hold it).
// Refused (kRestoreRefused, with why) when the backup is not a copy of the
// document's database or has different field types, or when a record the
// plan would take from the backup is held enciphered there.
Result PlanRestore(const Document& document, const Database& backup,
                   std::span<const VeskGUID> records, RestorePlan& plan);

// What the plan will do, one line a kind of change, ready to be shown
// before the restore ("Replace 3 records with their versions in the
// backup.", ...), ending with how the next sync carries it across. An
// empty plan gives one line saying nothing needs restoring.
std::vector<std::string> DescribeRestore(const RestorePlan& plan);

// Applies a plan made by PlanRestore for this document and backup. Every
// step passes the document's guards (MayEdit, MayDelete, MayAddRecord);
// a step whose record is no longer where the plan found it (a record to
// replace or delete no longer at its position, a record to delete changed
// since, a record to add back present again, a backup record not as
// planned) fails the whole restore with kRestoreStale. The records may
// move to their sorted places; the filter table is rebuilt.
Result ApplyRestore(Document& document, const Database& backup, const RestorePlan& plan);

}  // namespace corvane
