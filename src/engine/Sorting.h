// Sorting the records of a database by its three sort keys: the whole
// table at once, or one saved record moved to its place.
#pragma once

#include "engine/Database.h"
#include "base/Result.h"

namespace corvane {

// A key is set when it names a field slot (255 means no key).
bool SortKeySet(const SortType& key);

// The order of two stored records on one field: negative, 0 or positive.
// `direction` non-zero is ascending. A record without an entry for the
// field comes first in both directions.
int RecordCompare(const Database& db, ByteView a, ByteView b, int field, int direction);

// The three-key comparison of two records of the table: key 1, then key 2
// when set, then key 3 when set. 0 when either slot holds no record.
int CompareRecords(const Database& db, int a, int b);
// The same between a record of the table and one held aside.
int CompareRecordToHandle(const Database& db, int number, const RecordItem& item);

// Sorts the records first ... last (inclusive) in place by the sort keys:
// an iterative quicksort with median-of-three pivots that always defers the
// larger side. Records equal on every key may change their relative order.
// Marks the database changed.
void PerformQuickSort(Database& db, int first, int last);
// Sorts the whole table when key 1 is set and there is more than one
// record; then, when asked, rebuilds the filter table.
void BriskQuickSort(Database& db, bool rebuildFilter);
// The sort command: sort, rebuild the filter table, re-check the
// calculations that read the previous record, and clear the pending re-sort.
void Sort(Database& db);

// Moves record n to its sorted place, after every record equal to it on
// all keys, and returns its new number.
int FixRecordOutOfPlace(Database& db, int n);

// 1 when the changed flag of a key field is set.
int AnySortFieldsChanged(const Database& db);

// Codes of a field refused as a sort key.
inline constexpr int kSortKeyEnciphered = 5004;  // the field is flagged for encryption
inline constexpr int kSortKeyRefused = 5005;     // no such field, or one whose type can't be a key

// Whether the field may be chosen as a sort key; a refusal says why in
// words (for an encrypted field, "This field (NAME) is flagged for
// encrypted, and therefore cannot be sorted!").
Result CheckSortKey(const Database& db, int field);
// 1 when CheckSortKey admits the field. An encrypted field's refusal is
// also passed to the database's error routine.
int Sortable(Database& db, int field);

}  // namespace corvane
