// The values the schema prescribes for a record: defaults and values copied
// from the previous record when a record is created, today's date and the
// current time, the next unique numbers, Conditional fields (a comparison
// selects one of two values), and the comparisons the record form uses to
// notice changes.
#pragma once

#include <string>

#include "engine/LinkContext.h"
#include "engine/Database.h"

namespace corvane {

// Comparison operators of a Conditional field (operations[0]).
enum ConditionalOp : int {
  kCondEqual = 0, kCondNotEqual = 1, kCondLess = 2, kCondLessEqual = 3, kCondGreater = 4,
  kCondGreaterEqual = 5,
};

// Run when a record is loaded for editing. For a new record (isNew): a new
// record header when the schema keeps them; defaults (with applyDefaults)
// for Text, Float, Note, Integer, Checkbox, DB Popup and Popup fields, from
// the field's constant or from a field of the previous shown record; the
// next unique numbers for Unique and Link fields; today's date and the
// current time by the fields' behavior; the Linked field named by `link`
// (when given) filled with the link's value, parent and text. For every
// record: Date fields with behavior 3 set to today; Calculated and
// Conditional fields evaluated, in display order; finally the Calculated
// fields that read a Relationship field. Enciphered fields are left alone.
// `master` is the database's schema; its Unique counter advances.
void CheckInitValues(Database& db, bool isNew, MasterRecord& master, WorkingRecord& working,
                     const DBLinkInfoType* link, bool applyDefaults, int recordNumber);

// Run before a record is saved: an existing record's header gets its
// modification stamp; Date fields with behavior 2 or 3 become today and Time
// fields with behavior 2 the current time (field-number order; enciphered
// fields left alone).
void CheckSaveValues(Database& db, bool isNew, const MasterRecord& master, WorkingRecord& working,
                     int recordNumber);

// Evaluates Conditional field `field` into the working record. 0, or -1
// (nothing written) when the tested field is enciphered.
int CheckConditional(Database& db, int field, const MasterRecord& master, WorkingRecord& working,
                     int recordNumber);

// 1.0 when `a op b` holds (operators above), else 0.0.
double CompareValues(double a, double b, int op);

// Gives every Unique and Link field of a new record the next unique number
// (field-number order; enciphered fields left alone).
void SetNewUniques(Database& db, WorkingRecord& working);

// 1 when the field's working-size bytes differ from `newValue`.
int IsChanged(int field, ByteView newValue, const WorkingRecord& working, const MasterRecord& master);

// Non-zero when two Linked entries differ in the 4-byte value, in the 20
// header bytes (compared as text up to the first NUL) or in the display
// text.
int CompareLinked(ByteView a, ByteView b);

}  // namespace corvane
