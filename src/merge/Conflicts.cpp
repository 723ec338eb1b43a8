/*
 * Settles records whose copies were edited in the same minute by storing one version, restamped
 * later than both versions. The CorvanePDB overload applies one preference to a merge's conflict
 * list and writes the same bytes into both stores. The Document overload checks and builds every
 * choice before storing any, so a refusal leaves the document unchanged. Both find records through
 * a RecordIdentityIndex over BuildSyncHeaderList, clear the modified flag of each stored record,
 * and then ask the master record for a re-sort and, when calculated fields exist, a recalculation.
 */
#include "merge/Conflicts.h"

#include <algorithm>

#include "merge/DatabaseMerger.h"
#include "merge/IdentityIndex.h"
#include "merge/Merge.h"
#include "merge/RecordVersions.h"
#include "storage/RecordIO.h"

namespace corvane {
namespace {

constexpr std::uint32_t kLastStamp = 0xFFFFFF;

bool SameBytes(ByteView a, ByteView b) {
  // Sizes are compared first, so std::equal never reads past the end of b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

std::uint32_t StampOf(const RecordHeader& header) { return StampValue(header.modified); }

RecordHeader HeaderWithIdentity(const VeskGUID& identity) {
  // Only the three identity fields are filled in, so a choice, which carries nothing but an
  // identity, can be looked up like a record header.
  RecordHeader probe;
  probe.user = identity.user;
  probe.created = identity.created;
  probe.unique = identity.unique;
  return probe;
}

// The record a choice stores (not yet restamped), or a refusal.
Result ChosenBytes(const ConflictChoice& choice, ByteView own, ByteView other,
                   const MasterRecord& otherSchema, Bytes& out) {
  switch (choice.take) {
    case ConflictChoice::Take::kDocument:
      out.assign(own.begin(), own.end());
      return Result::Ok();
    case ConflictChoice::Take::kOther:
      // Only the whole record's enciphered state is checked here; kFields checks each listed field
      // instead.
      if (HoldsEnciphered(other))
        return Result::Fail(kSettleRefused,
                            "the other copy holds this record enciphered; it cannot be taken from there");
      out.assign(other.begin(), other.end());
      return Result::Ok();
    case ConflictChoice::Take::kFields:
      // Every listed field is checked before any bytes are combined; the message numbers fields
      // from 1, so field 0 is reported as field 1.
      for (int f : choice.fieldsFromOther) {
        if (f < 0 || f >= kNumFields)
          return Result::Fail(kSettleRefused, "there is no field " + std::to_string(f + 1));
        if (FieldHeldEnciphered(other, f, otherSchema))
          return Result::Fail(kSettleRefused, "field '" + FieldName(f, otherSchema) +
                                                  "' is enciphered in the other copy; it cannot be taken from there");
      }
      out = WithFieldsFrom(own, other, choice.fieldsFromOther);
      return Result::Ok();
  }
  // Reached only for a Take value outside the three cases.
  return Result::Fail(kSettleRefused, "unknown choice");
}

// Asks for the re-sort (and recalculation) a change of record values needs,
// as the merge does.
void RequestRecheck(CorvanePDB& db) {
  MasterRecord& master = db.GetMasterRecord(1);
  master.resort = 1;
  // recalc is set to 0 when no field is calculated, replacing whatever value it held.
  master.recalc = db.AnyCalcFields() ? 1 : 0;
}

}  // namespace

std::uint32_t StampAfter(const Clock& clock, std::span<const std::uint32_t> after) {
  std::uint32_t stamp = CurrentStamp(clock);
  // Each earlier stamp is capped at kLastStamp - 1 before adding one, so the result never leaves
  // the 24-bit range. Example: now 500 with versions at 500 and 498 gives max(500, 501, 499) =
  // 501, and a version at 0xFFFFFF yields 0xFFFFFF.
  for (std::uint32_t s : after) stamp = std::max(stamp, std::min(s, kLastStamp - 1) + 1);
  return stamp;
}

std::size_t SettleConflicts(CorvanePDB& first, CorvanePDB& second,
                            std::span<const RecordHeader> conflicts, ConflictPreference prefer) {
  if (prefer == ConflictPreference::kNone || conflicts.empty()) return 0;
  const std::vector<SyncRecordHeader> inFirst = BuildSyncHeaderList(first);
  const std::vector<SyncRecordHeader> inSecond = BuildSyncHeaderList(second);
  const RecordIdentityIndex firstIndex(inFirst), secondIndex(inSecond);
  std::size_t settled = 0;
  for (const RecordHeader& conflict : conflicts) {
    const int a = firstIndex.Find(conflict);
    const int b = secondIndex.Find(conflict);
    // An identity missing from either copy is skipped without counting.
    if (a < 0 || b < 0) continue;
    const SyncRecordHeader& x = inFirst[static_cast<std::size_t>(a)];
    const SyncRecordHeader& y = inSecond[static_cast<std::size_t>(b)];
    const ByteView own = first.GetRawRecord(x.index);
    const ByteView theirs = second.GetRawRecord(y.index);
    // Records already identical in both copies are left untouched and not counted.
    if (SameBytes(own, theirs)) continue;
    const std::uint32_t stamps[] = {StampOf(x.header), StampOf(y.header)};
    // The preferred version is restamped once, and the same bytes go to both copies.
    const Bytes chosen = Restamped(prefer == ConflictPreference::kFirst ? own : theirs,
                                   StampAfter(first.GetClock(), stamps));
    if (!first.SetRecord(x.index, chosen) || !second.SetRecord(y.index, chosen)) continue;
    first.SetModified(x.index, false);
    second.SetModified(y.index, false);
    ++settled;
  }
  // The recheck is requested only when at least one record changed.
  if (settled) {
    RequestRecheck(first);
    RequestRecheck(second);
  }
  return settled;
}

Result SettleConflicts(Document& document, const Database& other,
                       std::span<const ConflictChoice> choices) {
  if (!document.IsOpen()) return Result::Fail(kDocumentNotOpen, "No database is open.");
  Database& db = document.database();
  // Any result other than 1 refuses; only kMergeDifferentFieldTypes gets its own message.
  const int compatible = DatabasesCompatible(db.Store(), other.Store());
  if (compatible != 1)
    return Result::Fail(kSettleRefused, compatible == kMergeDifferentFieldTypes
                                            ? "the other copy has different field types"
                                            : "the other file is not a copy of this database");
  const std::vector<SyncRecordHeader> own = BuildSyncHeaderList(db.Store());
  const std::vector<SyncRecordHeader> theirs = BuildSyncHeaderList(other.Store());
  const RecordIdentityIndex ownIndex(own), otherIndex(theirs);

  // Every choice is checked and built before anything is stored.
  struct Planned {
    int index;
    Bytes bytes;
  };
  std::vector<Planned> planned;
  for (const ConflictChoice& choice : choices) {
    const RecordHeader probe = HeaderWithIdentity(choice.identity);
    const int a = ownIndex.Find(probe);
    if (a < 0)
      return Result::Fail(kNoSuchRecord,
                          "record " + RowHeaderToText(probe, true) + " is not in the database");
    const SyncRecordHeader& x = own[static_cast<std::size_t>(a)];
    if (Result may = document.MayEdit(x.index, -1); !may) return may;
    const int b = otherIndex.Find(probe);
    // A record absent from the other copy is allowed only when the document's own version is kept,
    // which takes nothing from there.
    if (b < 0 && choice.take != ConflictChoice::Take::kDocument)
      return Result::Fail(kNoSuchRecord,
                          "record " + RowHeaderToText(probe, true) + " is not in the other copy");
    const ByteView otherBytes =
        b < 0 ? ByteView() : other.GetRawRecord(theirs[static_cast<std::size_t>(b)].index);
    Bytes bytes;
    if (Result built = ChosenBytes(choice, db.GetRawRecord(x.index), otherBytes,
                                   other.GetMasterRecord(), bytes);
        !built)
      return built;
    std::vector<std::uint32_t> stamps{StampOf(x.header)};
    if (b >= 0) stamps.push_back(StampOf(theirs[static_cast<std::size_t>(b)].header));
    bytes = Restamped(bytes, StampAfter(db.GetClock(), stamps));
    // The size is checked after restamping, so the stored bytes are exactly what was measured.
    if (bytes.size() > kMaxRecordSize)
      return Result::Fail(kSettleRefused, "the record would be larger than a record can be");
    planned.push_back({x.index, std::move(bytes)});
  }
  // With no choices nothing is stored and no re-sort is requested.
  if (planned.empty()) return Result::Ok();
  for (const Planned& p : planned) {
    // Checked above: the index is valid and the size fits.
    db.Store().SetRecord(p.index, p.bytes);
    db.Store().SetModified(p.index, false);
  }
  RequestRecheck(db.Store());
  db.ReCheckFlags(false);
  return Result::Ok();
}

}  // namespace corvane
