// Calculated fields: the numeric value of every field, the postfix
// evaluation of a formula, the formatted result, and when records are
// recalculated. A formula reads fields of the record being calculated and
// of the previous shown record (the filters, quick search and link context
// applying).
#pragma once

#include <string>

#include "engine/Formula.h"
#include "engine/Database.h"

namespace corvane {

// The operators; unknown codes give 0.
double PerformUniCalcOperation(int op, double a);
double PerformBiCalcOperation(int op, double a, double b);

// The numeric value of a field of a stored or working record: the leading
// number of a text (decimal comma honoured), an Integer or Unique value, a
// date's day count, a time's seconds since midnight, a popup item's leading
// number, a checkbox's 0 or 1, a Linked field's display text's leading
// number; 0 for the other types, an enciphered field or a missing entry.
double GetFieldValueFloat(const Database& db, ByteView record, int field);

// The value of the field in the shown record before record `recordNumber`
// (65000: before the end, i.e. the last shown record); 0 when there is none.
double GetPreviousRecordFloatVal(const Database& db, int field, int recordNumber);
// Its text in export form, cut to `capacity` characters (kUnbounded: no
// limit); empty when there is none. 1 when there was a previous record.
int GetPreviousRecordTextVal(const Database& db, int field, int recordNumber, std::string& out,
                             int capacity);

// The value of a constant or field-reference item; 0 for other items.
double GetTheRealValue(const CalcFormulaItemType& item, int recordNumber, ByteView record,
                       const Database& db);
// Runs the formula: the bottom value of the stack (0 when nothing was
// pushed), or -1 when an operator lacks operands.
double EvaluateCalcField(const CalcDefType& def, int recordNumber, ByteView record,
                         const Database& db);

// The text a result is stored as: formatted to the places of the result
// kind (4, 3, 2, 1 for kinds 0, 4, 5, 6; none otherwise) and cut to 16
// characters.
std::string FormatCalcResult(double value, int field, const MasterRecord& master,
                             const DisplayFormats& formats);

// Calculates one field into the working record (an enciphered field is left
// as it is), setting the field's changed flag when the text changes. -1 when
// there is no working record, else 0.
int PerformCalculation(Database& db, int field, const MasterRecord& master, WorkingRecord* working,
                       int recordNumber);
// Calculates every Calculated field and checks every Conditional field of a
// working record, in display order: a field sees the new value of another
// only when that one comes earlier in the display order.
void ReCalc(Database& db, const MasterRecord& master, WorkingRecord& working, int recordNumber);
// The same for the fields that depend on the previous record only.
void ReCalcPrevs(Database& db, WorkingRecord& working, int recordNumber);

// Reads record *n, recalculates it and saves it (moving it to its sorted
// place when asked; *n follows it). The save's result, 0 when unreadable.
int ReCalculateRecord(Database& db, int* n, bool reposition);
// Reads record *n, recalculates the fields that depend on the previous
// record and saves it in place when anything changed. 0 when unreadable.
int ReCalculatePrevRecordCalcs(Database& db, int* n);
// ReCalculatePrevRecordCalcs for every record (only the shown ones while a
// filter is enabled), in order; stops at the first unreadable record. The
// changed records are stamped: only for a person's request.
void RecalculateAllPrevCalcs(Database& db);

// The whole-database recalculation, only for when a person asks for it.
// Opening, viewing, sorting, deleting, editing another record and merging
// never recalculate the database: every record it changes takes a new
// stamp, and a copy restamped without an edit would win over a real edit in
// the other copy at the next merge. A pending request stays in the schema.
//
// A pending re-sort is applied first (the results depend on the order); then
// every record, in order, gets its Calculated and Conditional fields
// recalculated against the record shown before it, and is saved in place,
// stamped as an edit, when anything changed. Records enciphered whole and
// enciphered fields are skipped. Clears the schema's recalculation request
// and rebuilds the filter table. The number of records changed.
int RecalculateDatabase(Database& db);

// Whether a stored record is enciphered whole (its fields are unreadable).
bool RecordEncipheredWhole(ByteView record);

}  // namespace corvane
