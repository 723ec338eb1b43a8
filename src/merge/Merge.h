// Entry points of the database merge. "first" always receives changes;
// "second" receives changes only in a two-way call (twoWay nonzero).
#pragma once

#include "merge/Compare.h"
#include "merge/DatabaseMerger.h"
#include "merge/MergeTypes.h"
#include "engine/Database.h"
#include "storage/CorvanePDB.h"

namespace corvane {

// 1 when the two are copies of one database with the same field types, -1
// when their schema identities differ, -2 at the first field slot whose
// type differs.
int DatabasesCompatible(const CorvanePDB& first, const CorvanePDB& second);

// 1 when the first schema's `modified` stamp is not later than the second's
// (the second is newer, or they are equal), else 0.
int WhichIsNewer(const CorvanePDB& first, const CorvanePDB& second);

// Merges records, and by the options deletions, popup lists and the schema.
// 1 when anything changed, 0 when nothing did, -1 / -2 as DatabasesCompatible
// (then nothing is touched). `results` (may be null) is zeroed first, also
// when the call ends early.
int MultiSyncDatabasesVerbose(CorvanePDB& first, CorvanePDB& second, int twoWay,
                              const MultiSyncOptions& options, MultiSyncResults* results);
// The same with every option on, discarding the counters.
int MultiSyncDatabases(CorvanePDB& first, CorvanePDB& second, int twoWay);

// The merge of two engine databases: as above, and then each database that
// received changes acts on the re-sort and recalculation the merge asked for
// (Database::ReCheckFlags).
int MultiSyncDatabasesVerbose(Database& first, Database& second, int twoWay,
                              const MultiSyncOptions& options, MultiSyncResults* results);
int MultiSyncDatabases(Database& first, Database& second, int twoWay);

// The popup lists of fields 0 ... 99, or of one field; 1 when changed.
int SyncPopups(CorvanePDB& first, CorvanePDB& second, int twoWay);
int SyncPopup(CorvanePDB& first, CorvanePDB& second, int field, int twoWay);

}  // namespace corvane
