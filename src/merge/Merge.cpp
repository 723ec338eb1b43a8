/*
 * Thin entry points over DatabaseMerger. The compatibility and newer-copy checks compare schema
 * master record 1 of each store. The verbose merges run the merger and copy its report's counters
 * out. The Database overloads run the store merge and then have each changed database act on its
 * flags. The popup entries run only the merger's popup step.
 */
#include "merge/Merge.h"

namespace corvane {

int DatabasesCompatible(const CorvanePDB& first, const CorvanePDB& second) {
  const MasterRecord& a = first.GetMasterRecord(1);
  const MasterRecord& b = second.GetMasterRecord(1);
  // Schema identity is checked before the field types, so copies that differ in both report -1.
  if (!HeaderMatches(a.masterrecordheader, b.masterrecordheader)) return kMergeDifferentDatabases;
  for (int field = 0; field < kNumFields; ++field)
    if (a.Fields[field].fieldtype != b.Fields[field].fieldtype) return kMergeDifferentFieldTypes;
  return 1;
}

int WhichIsNewer(const CorvanePDB& first, const CorvanePDB& second) {
  // Equal stamps give 1 as well, so a tie picks the second copy.
  return CompareHeaderDates(first.GetMasterRecord(1).masterrecordheader,
                            second.GetMasterRecord(1).masterrecordheader) <= 0
             ? 1
             : 0;
}

int MultiSyncDatabasesVerbose(CorvanePDB& first, CorvanePDB& second, int twoWay,
                              const MultiSyncOptions& options, MultiSyncResults* results) {
  if (results) *results = MultiSyncResults{};
  DatabaseMerger merger(first, second, twoWay != 0, options);
  const MergeReport report = merger.Run();
  if (results) *results = report.counts;
  return report.result;
}

int MultiSyncDatabases(CorvanePDB& first, CorvanePDB& second, int twoWay) {
  MultiSyncResults discarded;
  return MultiSyncDatabasesVerbose(first, second, twoWay, MultiSyncOptions::All(), &discarded);
}

int MultiSyncDatabasesVerbose(Database& first, Database& second, int twoWay,
                              const MultiSyncOptions& options, MultiSyncResults* results) {
  const int result =
      MultiSyncDatabasesVerbose(first.Store(), second.Store(), twoWay, options, results);
  // Only a changed result needs the flags rechecked; the second is rechecked only in a two-way
  // merge, since a one-way merge never writes it.
  if (result == kMergeChanged) {
    first.ReCheckFlags(false);
    if (twoWay) second.ReCheckFlags(false);
  }
  return result;
}

int MultiSyncDatabases(Database& first, Database& second, int twoWay) {
  MultiSyncResults discarded;
  return MultiSyncDatabasesVerbose(first, second, twoWay, MultiSyncOptions::All(), &discarded);
}

int SyncPopups(CorvanePDB& first, CorvanePDB& second, int twoWay) {
  // Built without options; the bool result becomes 1 or 0.
  DatabaseMerger merger(first, second, twoWay != 0);
  return merger.MergePopups() ? 1 : 0;
}

int SyncPopup(CorvanePDB& first, CorvanePDB& second, int field, int twoWay) {
  DatabaseMerger merger(first, second, twoWay != 0);
  return merger.MergePopupField(field) ? 1 : 0;
}

}  // namespace corvane
