// Settling records edited in both copies of a database within the same
// minute. The merge cannot tell which of the two is newer (their stamps
// are equal), so it leaves both as they are and names them; settling one
// takes one version, or field by field parts of each, and makes it an edit
// stamped now, so that the next merge carries it to the other copy and both
// copies agree.
//
// "Now" is the clock of the database being written, and the new stamp is
// always later than both versions' stamps: a conflict made in the current
// minute is still settled (the stamp moves on by a minute) rather than made
// again.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "base/Result.h"
#include "engine/Database.h"
#include "engine/Document.h"
#include "storage/CorvanePDB.h"
#include "storage/Identity.h"

namespace corvane {

// Which copy's version a merge keeps for its same-minute conflicts.
enum class ConflictPreference : std::uint8_t { kNone, kFirst, kSecond };

// After a merge: for each identity (the merge's conflicts), the preferred
// copy's record, stamped now, replaces the record in both copies. An
// identity missing from either copy, or whose two records now agree, is
// passed over. Answers how many records were settled. Both databases are
// marked changed when any was; the caller saves them (and, for engine
// databases, acts on the re-sort the merge asked for).
std::size_t SettleConflicts(CorvanePDB& first, CorvanePDB& second,
                            std::span<const RecordHeader> conflicts, ConflictPreference prefer);

// The stamp a settled (or restored) record gets: the current minute of
// `clock`, or one minute after the latest of `after` when that is not
// earlier (stamps are 24-bit minutes; see storage/Identity.h).
std::uint32_t StampAfter(const Clock& clock, std::span<const std::uint32_t> after);

// What the person took for one record of a document.
struct ConflictChoice {
  enum class Take : std::uint8_t {
    kDocument,  // the document's version, as it is
    kOther,     // the other copy's version, whole
    kFields,    // the document's version with the listed fields taken from the other
  };
  VeskGUID identity{};
  Take take = Take::kDocument;
  std::vector<int> fieldsFromOther;  // with kFields: field numbers 0 ... 99
};

// Settles conflicts in an open document against the other copy of its
// database (a handheld copy, or the other file of a merge): each chosen
// record of the document is replaced by the version taken, with the
// document's record header stamped now (StampAfter both versions), as one
// change: all choices are made or, when any is refused, none (the document
// is left exactly as it was). The app makes the call one undoable step.
// Every record passes the document's edit guards (MayEdit: permissions,
// locked enciphered values, damage); a record held enciphered in the other
// copy cannot be taken from it. Failures: kNoSuchRecord (the identity is
// not in the document or, when something is taken from it, not in the
// other copy), kSettleRefused (different databases or field types, a field
// number out of range, an enciphered record of the other copy), or the
// guard's refusal. The record may move to its sorted place; the filter
// table is rebuilt.
inline constexpr int kSettleRefused = 6102;
Result SettleConflicts(Document& document, const Database& other,
                       std::span<const ConflictChoice> choices);

}  // namespace corvane
