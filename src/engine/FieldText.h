// The text form of every field value: stored record bytes to text and text
// back into a working record. Text is Windows-1252.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/Database.h"
#include "storage/RecordLayout.h"
#include "storage/Schema.h"

namespace corvane {

// Capacity meaning "no limit" for the text getters.
inline constexpr int kUnbounded = -1;

// Result kinds of a Calculated field (byte 19 of its dbname).
inline constexpr std::size_t kCalcResultKindByte = 19;

// The text of a field of a stored or working record (`record` may be empty).
// `out` always receives a text, cut to `capacity` characters (kUnbounded or
// any negative value: no limit). With exportFlag set, Link and Linked fields
// give "<value>, <identity text>" and enciphered fields give ""; without it
// a Link gives "", a Linked field its display text, and an enciphered field
// "X" repeated min(capacity - 1, stored size) times. 1 on success, 0 when
// the record is empty or holds no entry for the field.
int GetFieldOfPtrStr(const Database& db, ByteView record, int field, std::string& out,
                     int capacity, int exportFlag);

// GetFieldOfPtrStr on record `recordNumber` of the database. 0 with an
// empty text when the record does not exist. Integer fields always use
// export flag 0. The shorter forms use export flag 0 and, without a
// capacity, no limit.
int GetFieldOfRecordNStr(const Database& db, int recordNumber, int field, std::string& out,
                         int capacity, int exportFlag);
int GetFieldOfRecordNStr(const Database& db, int recordNumber, int field, std::string& out,
                         int capacity);
int GetFieldOfRecordNStr(const Database& db, int recordNumber, int field, std::string& out);

// The text of a Calculated field: the stored result, a duration for a time
// result, a date for a date result; "Error!" when the entry is missing or
// empty or the result kind is not 0-6.
std::string OutputCalcFieldAsString(const Database& db, int field, ByteView record);
std::string OutputCalcFieldAsString(const MasterRecord& master, int field, ByteView record,
                                    const DisplayFormats& formats);

// Parses text into the field's slot of a working record, by the field's type
// in `master` (whose Unique counter a Unique field advances). Popup texts are
// looked up in (and added to) the database's popup list. Types that take no
// text (Image, Heading, Calculated, Relationship, Conditional, External)
// are left as they were. 1 when the working record has the field's slot,
// 0 when it has not (nothing changed). A null text counts as "".
int SetFieldStr(Database& db, int field, std::string_view text, MasterRecord& master,
                WorkingRecord& working);
int SetFieldStr(Database& db, int field, const char* text, MasterRecord& master,
                WorkingRecord& working);

// The display text of a field for the record form; none for an enciphered
// field, an invalid type, and types that show no text (not used, Image,
// Link, Heading, External). Dates and times are in the locale's styles.
std::optional<std::string> GetFieldValueStr(const Database& db, const MasterRecord& master,
                                            ByteView record, int field);

}  // namespace corvane
