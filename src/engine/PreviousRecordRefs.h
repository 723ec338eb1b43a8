// Which Calculated and Conditional fields read values from the previous
// record. Such fields change meaning when the record order changes, so
// they cannot be sort keys, and changing the order or the filters calls for
// their recalculation.
#pragma once

#include "storage/Schema.h"

namespace corvane {

// A Calculated field with a formula item that refers to a field of the
// previous record.
bool FormulaReadsPreviousRecord(const MasterRecord& master, int field);
// The same, or reached through an operand: a field that a Calculated
// field reads, or operand 1 or 2 of a Conditional field, does so in turn.
// Each field is followed at most once, so circular references end.
bool FieldDependsOnPreviousRecord(const MasterRecord& master, int field);
// Some Calculated or Conditional field depends on the previous record.
bool AnyPreviousRecordDependents(const MasterRecord& master);

}  // namespace corvane
