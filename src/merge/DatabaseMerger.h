// The merge of two copies of one database: records, popup lists and the
// schema, decided from identities, stamps and the deleted logs alone.
//
// "first" always receives changes; "second" only in a two-way merge. Every
// record's counterpart and deleted-log entry is found through a hash index on
// its identity, with exactly the answer a walk in record (log) order gives:
// the first entry with the identity wins.
#pragma once

#include <vector>

#include "merge/MergeTypes.h"
#include "storage/CorvanePDB.h"

namespace corvane {

class DatabaseMerger {
 public:
  DatabaseMerger(CorvanePDB& first, CorvanePDB& second, bool twoWay,
                 const MultiSyncOptions& options = MultiSyncOptions::All());

  // The whole merge. The result is 1 when anything in either database
  // changed, 0 when nothing did, -1 for different databases and -2 for
  // different field types (both leave the databases untouched).
  MergeReport Run();

  // The popup lists of all 100 fields, or of one (see PopupMerger); true
  // when anything changed. The changes are added to Report().changes.
  bool MergePopups();
  bool MergePopupField(int field);

  const MergeReport& Report() const { return report_; }

 private:
  bool FirstPass();
  bool SecondPass();
  bool MergeSchema();

  // Copies the bytes of `source`'s record over `target`'s record and keeps
  // the target's entry in step with them; false when either is missing.
  bool CopyOver(CorvanePDB& from, const SyncRecordHeader& source, CorvanePDB& to,
                SyncRecordHeader& target);
  // Appends a copy of record `index` of `from` to `to`; false when `to` is full.
  bool Append(CorvanePDB& from, int index, CorvanePDB& to);

  void Note(MergeAction action, MergeSide side, const RecordHeader& header);
  // Records of one identity and one stamp whose contents differ.
  void NoteIfConflict(const SyncRecordHeader& a, const SyncRecordHeader& b);

  CorvanePDB& first_;
  CorvanePDB& second_;
  bool twoWay_;
  MultiSyncOptions options_;
  MergeReport report_;
  std::vector<SyncRecordHeader> firstEntries_;
  std::vector<SyncRecordHeader> secondEntries_;
};

// The entry array of a database: one entry per record that carries a
// header, in record order. Records without a header have no identity and
// take no part in a merge.
std::vector<SyncRecordHeader> BuildSyncHeaderList(const CorvanePDB& db);

}  // namespace corvane
