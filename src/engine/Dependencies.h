// Which fields a calculation depends on: references to the previous shown
// record, fields whose change calls for a recalculation, Relationship
// fields, and circular references. Every walk visits a field at most once,
// so circular references between fields end it.
#pragma once

#include "engine/Database.h"
#include "storage/Schema.h"

namespace corvane {

// f is Calculated and one of its items is a reference to a field of the
// previous record.
bool DoesFieldReferencePreviousRecords(const Database& db, int f);
// The same, or reached through an operand: a field that Calculated f reads
// in the same record, or operand 1 or 2 of Conditional f, does so in turn.
bool OperandReferencePreviousRecords(const Database& db, int f);
// f refers to a field of the previous record whose changed flag is set.
bool DoesFieldReferencePreviousRecordsChanged(const Database& db, int f);
// The same through operands. A Conditional field's operand 1 is followed
// only when bit 0 of its prevrecord is clear, operand 2 only when bit 1 is.
bool OperandReferencePreviousRecordsChanged(const Database& db, int f);
// Some Calculated or Conditional field depends on the previous record.
bool AnyPrevRecordCalcFields(const Database& db);
// Some field depends on a previous-record field whose changed flag is set.
bool AnyPrevRecordCalcFieldsChanged(const Database& db);

// Some Calculated field reads field f of the same record (any of its 11
// item slots), or some Conditional field has f as operand 1 or 2: a change
// of f calls for a recalculation.
bool CalcsDependOnField(int f, const MasterRecord& master);
// f is Calculated and reads a Relationship field (of either record).
bool CalculationDependsOnRelationship(int f, const MasterRecord& master);
// Calculated or Conditional field f reads its own value in the same record,
// directly or through other Calculated and Conditional fields.
bool ReadsOwnValue(int f, const MasterRecord& master);

}  // namespace corvane
