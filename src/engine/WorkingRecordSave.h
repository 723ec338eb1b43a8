// The record form's save through a document: the guards of an edit or an
// addition, then the form's own save of its working record (save-time
// values, recalculation, the sorted place, the filter table).
#pragma once

#include "base/Result.h"
#include "engine/DocumentGuards.h"
#include "engine/DocumentState.h"

namespace corvane {

// An existing record is checked as guards.MayEdit(*record, -1) checks it,
// and a field still enciphered in it must come back with its stored bytes;
// a new record (isNew) as guards.MayAddRecord checks it. Nothing is stored
// when refused. *record receives where the record now is.
Result SaveGuardedWorkingRecord(DocumentState& state, const DocumentGuards& guards, WorkingRecord& working,
                                int* record, bool isNew);

}  // namespace corvane
