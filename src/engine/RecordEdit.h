// Loading and saving one record the way the record form does: initial
// values when it is loaded; save-time values, recalculation, the save with
// repositioning by the sort keys, the previous-record recalculation and the
// filter table when it is saved; and deleting it.
#pragma once

#include <optional>

#include "engine/LinkContext.h"
#include "engine/Database.h"

namespace corvane {

// A working record for record `recordNumber`, or an empty one for a new
// record (isNew; its number is 65000), with the initial values applied
// (defaults, unique numbers, dates, times, calculations). None when the
// record does not exist.
std::optional<WorkingRecord> LoadRecordForForm(Database& db, int recordNumber, bool isNew,
                                               const DBLinkInfoType* link = nullptr);

// Saves a working record: save-time values, recalculation, the save (a new
// record, or one whose sort key changed, moves to its sorted place;
// *recordNumber follows it), the previous-record recalculation between the
// old and new place, the filter table; the fields' changed marks are
// cleared. The save's result (1, or 0 when the record could not be stored).
int SaveRecordToPDB(Database& db, WorkingRecord& working, int* recordNumber, bool isNew);

// Deletes record `recordNumber` (logged for synchronisation) and, when
// `linked` is given, its linked records in the child databases first (in
// memory: the changed child databases are handed back there for the caller
// to save after this one); then the previous-record recalculation and the
// filter table. 1, or 0 when there is no such record.
int DeleteRecordFromForm(Database& db, int recordNumber, LinkedChanges* linked = nullptr);

}  // namespace corvane
