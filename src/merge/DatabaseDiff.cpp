// Record differences of two copies; the schema and popup lists are compared
// in SchemaDiff.cpp.
#include "merge/DatabaseDiff.h"

#include <algorithm>
#include <array>
#include <optional>

#include "engine/FieldText.h"
#include "merge/Compare.h"
#include "merge/DatabaseMerger.h"
#include "merge/IdentityIndex.h"
#include "merge/Merge.h"
#include "merge/SchemaDiff.h"
#include "storage/RecordLayout.h"

namespace corvane {
namespace {

// Maps a CompareHeaderDates result to the copy the merge keeps. A positive difference means the
// first's stamp is newer, so +3 gives kFirst, -1 gives kSecond and 0 gives kNeither, which Compare
// then files as a conflict.
DiffTake TakeOf(int stampDifference) {
  if (stampDifference > 0) return DiffTake::kFirst;
  if (stampDifference < 0) return DiffTake::kSecond;
  return DiffTake::kNeither;
}

// The fields to show, in the first's display order, then any other field
// used in either copy.
std::vector<int> DiffFieldOrder(const MasterRecord& first, const MasterRecord& second) {
  // Each field appears at most once. The first's used fields come first, in its display order, and
  // fields that only the second uses come at the end.
  std::vector<int> order;
  std::array<bool, kNumFields> seen{};
  for (int pos = 0; pos < kNumFields; ++pos) {
    const int f = first.fieldorder[static_cast<std::size_t>(pos)];
    // Entries at or above kNumFields, and repeats in the first's fieldorder table, are skipped, so
    // a damaged order table cannot list a field twice.
    if (f >= kNumFields || seen[static_cast<std::size_t>(f)]) continue;
    if (first.Fields[static_cast<std::size_t>(f)].fieldtype == kFieldUnused) continue;
    seen[static_cast<std::size_t>(f)] = true;
    order.push_back(f);
  }
  // These are added in slot order. For example, if the first shows used fields 3 and 1 and the
  // second also uses field 5, the order is 3, 1, 5.
  for (int f = 0; f < kNumFields; ++f) {
    if (seen[static_cast<std::size_t>(f)]) continue;
    if (first.Fields[static_cast<std::size_t>(f)].fieldtype != kFieldUnused ||
        second.Fields[static_cast<std::size_t>(f)].fieldtype != kFieldUnused)
      order.push_back(f);
  }
  return order;
}

// A field with no slot in this record (negative offset) gives an empty view, so it compares equal
// to any zero-length slot in the other record.
ByteView SlotBytes(const SlotTable& slots, int field, ByteView record) {
  const auto f = static_cast<std::size_t>(field);
  if (slots.offset[f] < 0) return {};
  return record.subspan(static_cast<std::size_t>(slots.offset[f]),
                        static_cast<std::size_t>(slots.size[f]));
}

std::string FieldTextOf(const Database& db, ByteView record, int field) {
  std::string text;
  GetFieldOfPtrStr(db, record, field, text, kUnbounded, 0);
  return text;
}

// Pairs the records of the two copies by identity, as DatabaseMerger's two passes do. It only
// reads both databases and writes its findings into the DatabaseDiff it was given.
class RecordDiffer {
 public:
  // order_ merges both schemas so Compare also reports fields only the second uses. firstOrder_
  // and secondOrder_ pass one master twice, so they hold only that copy's used fields, which suits
  // one-sided records. Names are cached for every slot once, so per-record loops do no name
  // lookups.
  RecordDiffer(const Database& first, const Database& second, const DiffOptions& options,
               DatabaseDiff& diff)
      : first_(first),
        second_(second),
        options_(options),
        diff_(diff),
        order_(DiffFieldOrder(first.GetMasterRecord(), second.GetMasterRecord())),
        firstOrder_(DiffFieldOrder(first.GetMasterRecord(), first.GetMasterRecord())),
        secondOrder_(DiffFieldOrder(second.GetMasterRecord(), second.GetMasterRecord())) {
    for (int f = 0; f < kNumFields; ++f) {
      firstNames_[static_cast<std::size_t>(f)] = FieldName(f, first.GetMasterRecord());
      secondNames_[static_cast<std::size_t>(f)] = FieldName(f, second.GetMasterRecord());
    }
  }

  void Run() {
    // Records without a header are left out, as in the merge, and each entry keeps its own record
    // index.
    std::vector<SyncRecordHeader> inFirst = BuildSyncHeaderList(first_.Store());
    std::vector<SyncRecordHeader> inSecond = BuildSyncHeaderList(second_.Store());
    // The logs are only read: the indexes work on copies of them.
    Bytes firstLogBytes = first_.Store().Deleted().entries;
    Bytes secondLogBytes = second_.Store().Deleted().entries;
    // Each log decides the fate of the other copy's one-sided records: secondLog is used for
    // onlyInFirst, firstLog for onlyInSecond.
    const DeletedLogIndex firstLog(firstLogBytes);
    const DeletedLogIndex secondLog(secondLogBytes);

    const RecordIdentityIndex secondIndex(inSecond);
    // Copies of one database mostly hold their records in one order: the
    // record after the last one matched is tried first. When the second
    // holds every identity once, a record of that identity there is the
    // one the index would give.
    const bool aligned = !secondIndex.HasDuplicates();
    std::size_t next = 0;
    for (const SyncRecordHeader& a : inFirst) {
      int found = -1;
      // If the first holds A, B, C and the second holds A, C: after A, next is 1. B fails the
      // quick check against C, and the index returns -1, so B is one-sided. C then matches
      // inSecond[1] directly.
      if (aligned && next < inSecond.size() && HeaderMatches(a.header, inSecond[next].header))
        found = static_cast<int>(next);
      else
        found = secondIndex.Find(a.header);
      if (found >= 0) {
        SyncRecordHeader& b = inSecond[static_cast<std::size_t>(found)];
        b.matched = 1;
        // next follows an index hit as well, so the quick check resumes right after a jump.
        next = static_cast<std::size_t>(found) + 1;
        // The sign is positive when the first's stamp is newer, which is the sign TakeOf expects.
        Compare(a, b, CompareHeaderDates(a.header, b.header));
        continue;
      }
      // Whether the second logged this identity as deleted decides between added, restored and
      // deleted.
      diff_.onlyInFirst.push_back(OneSided(first_, firstOrder_, a, secondLog));
    }
    // An unmatched record of the second can only have a counterpart in the
    // first when the second holds its identity more than once: only then is
    // the first's index needed.
    std::optional<RecordIdentityIndex> firstIndex;
    for (std::size_t j = 0; j < inSecond.size(); ++j) {
      const SyncRecordHeader& b = inSecond[j];
      if (b.matched) continue;
      // Example: the second holds A at entries 2 and 5 and the first holds A once. The first loop
      // matched entry 2, so at j = 5 the index answers 2, not 5, and entry 5 is compared with the
      // first's A again. When the index answers j, no record of the first has that identity.
      if (!aligned && secondIndex.Find(b.header) != static_cast<int>(j)) {
        // The first's index is built at most once, and only when such a duplicate turns up.
        if (!firstIndex) firstIndex.emplace(inFirst);
        const int found = firstIndex->Find(b.header);
        if (found >= 0) {
          const SyncRecordHeader& a = inFirst[static_cast<std::size_t>(found)];
          Compare(a, b, CompareHeaderDates(a.header, b.header));
          continue;
        }
      }
      diff_.onlyInSecond.push_back(OneSided(second_, secondOrder_, b, firstLog));
    }
  }

 private:
  void Compare(const SyncRecordHeader& a, const SyncRecordHeader& b, int stampDifference) {
    const ByteView x = first_.GetRawRecord(a.index);
    const ByteView y = second_.GetRawRecord(b.index);
    // Byte-identical records count as same without their slots being parsed.
    if (x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin())) {
      ++diff_.same;
      return;
    }
    DiffChanged changed;
    changed.first = a.header;
    changed.second = b.header;
    changed.firstIndex = a.index;
    changed.secondIndex = b.index;
    changed.take = TakeOf(stampDifference);
    const SlotTable xs = ParseSlots(x);
    const SlotTable ys = ParseSlots(y);
    // order_ also covers fields used only by the second, so a value added there under a field the
    // first doesn't use is still reported.
    for (int f : order_) {
      const ByteView u = SlotBytes(xs, f, x);
      const ByteView v = SlotBytes(ys, f, y);
      if (u.size() == v.size() && std::equal(u.begin(), u.end(), v.begin())) continue;
      // The name is always the first's, even when the field is unused there and only the second
      // gives it a meaning.
      changed.fields.push_back({f, firstNames_[static_cast<std::size_t>(f)], FieldTextOf(first_, x, f),
                                FieldTextOf(second_, y, f)});
    }
    (changed.take == DiffTake::kNeither ? diff_.conflicts : diff_.changed).push_back(std::move(changed));
  }

  // The fate follows the merge's rule. With no log entry in the other copy, the record is added.
  // If it is logged and was changed since the deletion, it is restored. If it is logged and
  // unchanged, it is deleted.
  DiffOneSided OneSided(const Database& db, const std::vector<int>& order,
                        const SyncRecordHeader& entry, const DeletedLogIndex& otherLog) const {
    DiffOneSided one;
    one.header = entry.header;
    one.index = entry.index;
    DeletedRecordGUID logged;
    // Find returns nonzero on a hit and fills logged with the entry whose deletion stamp
    // ChangedSinceDeleted compares against.
    one.loggedDeletedInOther = otherLog.Find(KeyOf(entry.header), &logged) != 0;
    if (!one.loggedDeletedInOther)
      one.fate = DiffFate::kAdded;
    else
      one.fate = ChangedSinceDeleted(entry.header, logged) ? DiffFate::kRestored : DiffFate::kDeleted;
    if (options_.withValues) {
      const ByteView bytes = db.GetRawRecord(entry.index);
      // The name cache is chosen by the object's address, so db must be first_ or second_ itself.
      const auto& names = &db == &first_ ? firstNames_ : secondNames_;
      one.values.reserve(order.size());
      for (int f : order) {
        if (db.GetMasterRecord().Fields[static_cast<std::size_t>(f)].fieldtype == kFieldUnused) continue;
        one.values.push_back({f, names[static_cast<std::size_t>(f)], FieldTextOf(db, bytes, f)});
      }
    }
    return one;
  }

  const Database& first_;
  const Database& second_;
  const DiffOptions& options_;
  DatabaseDiff& diff_;
  const std::vector<int> order_, firstOrder_, secondOrder_;
  std::array<std::string, kNumFields> firstNames_, secondNames_;
};

}  // namespace

DatabaseDiff DiffDatabases(const Database& first, const Database& second,
                           const DiffOptions& options) {
  DatabaseDiff diff;
  // The records are still compared when compatible is -1 or -2, although the merge would then keep
  // one copy whole.
  diff.compatible = DatabasesCompatible(first.Store(), second.Store());
  DiffSchemas(first, second, diff);
  DiffPopupLists(first.Store(), second.Store(), diff);
  RecordDiffer(first, second, options, diff).Run();
  return diff;
}

Result DiffDatabaseFiles(const std::string& firstPath, const std::string& secondPath,
                         EngineContext& context, DatabaseDiff& diff, const DiffOptions& options) {
  Database first(context), second(context);
  // Both files share one context. The loop returns on the first failure, so the second file is
  // never opened when the first cannot be.
  for (auto [db, path] : {std::pair{&first, &firstPath}, std::pair{&second, &secondPath}}) {
    std::vector<std::string> problems;
    const Result opened = db->OpenFile(*path, &problems, OpenView::kWithoutView);
    if (!opened) {
      std::string why = "Cannot open " + *path + " (error " + std::to_string(opened.code) + ")";
      if (!opened.message.empty()) why += ": " + opened.message;
      while (!why.empty() && why.back() == '\n') why.pop_back();
      return Result::Fail(opened.code, why);
    }
    if (!problems.empty())
      return Result::Fail(kDiffDamaged, *path + " is damaged: " + problems.front() +
                                            (problems.size() > 1 ? " (and more; 'check' lists them)" : ""));
  }
  // diff is assigned only here, so after any failure the caller's diff is left untouched.
  diff = DiffDatabases(first, second, options);
  return Result::Ok();
}

const char* DiffTakeName(DiffTake take) {
  switch (take) {
    case DiffTake::kFirst: return "first";
    case DiffTake::kSecond: return "second";
    case DiffTake::kNeither: return "neither";
  }
  // Reached only for a value outside the enum, such as one cast from a stray byte. DiffFateName
  // falls back the same way.
  return "neither";
}

const char* DiffFateName(DiffFate fate) {
  switch (fate) {
    case DiffFate::kAdded: return "added";
    case DiffFate::kRestored: return "restored";
    case DiffFate::kDeleted: return "deleted";
  }
  return "added";
}

}  // namespace corvane
