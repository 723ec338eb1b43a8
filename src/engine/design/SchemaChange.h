// Putting a changed schema into effect: every record is laid out again for
// the new schema, each field slot taking its value from a slot of the old
// one. A value whose type stays is copied (a text cut to a smaller size);
// one whose type changes goes through its text form. Calculated and
// Conditional fields are calculated again. A record whose values (as text)
// did not change keeps its stamps; one whose values changed is stamped as
// an edit is.
#pragma once

#include <array>
#include <string>

#include "engine/Database.h"
#include "engine/design/DesignTypes.h"
#include "base/Result.h"

namespace corvane::design {

// kNoSource: the slot starts empty (a Unique or Link slot numbered when asked).
inline constexpr int kNoSource = -1;
using SlotSources = std::array<int, kNumFields>;

// Every used slot of `master` from itself.
SlotSources SameSlots(const MasterRecord& master);

struct SchemaChange {
  MasterRecord next;
  SlotSources sources{};
  // Give Unique and Link slots without a source the next unique numbers.
  bool numberNewUniques = true;
  // Calculate the Calculated and Conditional fields of every record.
  bool recalculate = false;
};

// Applies the change. Refused (nothing changed) while records are held
// enciphered, when a record would be too large, and when values do not
// convert unless options.force. With options.dryRun the report is made and
// the database put back. The report lists the problems either way.
Result ApplySchemaChange(Database& db, const SchemaChange& change, const DesignOptions& options,
                         DesignReport& report);

// Whether text (a value in export form) can be held by field `field` of the
// database's schema; `settable` receives the text to set it from. False
// with `why` set otherwise.
bool ConvertValueText(const Database& db, int field, const std::string& text,
                      std::string& settable, std::string& why);

// Whether any record is held enciphered (whole or its marked fields).
bool AnyRecordHeldEnciphered(const Database& db);

// Marks the schema changed: a new modification stamp, the record dirty.
void TouchSchema(Database& db);

// "Name" (field name in quotes) for messages.
std::string FieldLabel(const MasterRecord& master, int field);

}  // namespace corvane::design
