// Loading and saving one record the way the record form does: initial
// values when it is loaded; save-time values, recalculation, the save with
// repositioning by the sort keys, the previous-record recalculation and the
// filter table when it is saved; and deleting it.
#pragma once

#include <optional>

#include "engine/LinkContext.h"
#include "storage/CorvanePDB.h"

namespace corvane {

// A working record for record `recordNumber`, or an empty one for a new
// record (isNew; its number is 65000), with the initial values applied
// (defaults, unique numbers, dates, times, calculations). None when the
// record does not exist.
std::optional<WorkingRecord> LoadRecordForForm(CorvanePDB& db, int recordNumber, bool isNew,
                                               const DBLinkInfoType* link = nullptr);

// Saves a working record: save-time values, recalculation, the save (a new
// record, or one whose sort key changed, moves to its sorted place;
// *recordNumber follows it), the previous-record recalculation between the
// old and new place, the filter table; the fields' changed marks are
// cleared. The save's result (1, or 0 when the record could not be stored).
int SaveRecordToPDB(CorvanePDB& db, WorkingRecord& working, int* recordNumber, bool isNew);

// Deletes record `recordNumber` (logged for synchronisation) and, with
// `linked`, its linked records in the child databases first; then the
// previous-record recalculation and the filter table. 1, or 0 when there is
// no such record. `linkedDeleted` (when given) receives the number of
// linked records deleted.
int DeleteRecordFromForm(CorvanePDB& db, int recordNumber, bool linked, int* linkedDeleted = nullptr);

}  // namespace corvane
