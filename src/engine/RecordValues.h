// A whole record as text: the record value set through which records are
// read and written field by field, and the one-field text update.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Database.h"
#include "storage/FieldTypes.h"

namespace corvane {

struct CapiRecordValueType {
  int recordNumber = 0;
  // One text per field slot; none for a slot that takes no text.
  std::array<std::optional<std::string>, kNumFields> fields{};
  // Buffer size of each slot: it holds at most size - 1 characters.
  std::array<std::size_t, kNumFields> sizes{};
};

// The buffer size a field of this type gets: 0 (none) for unused, Image and
// Heading; 25 for Integer, Float, Unique, Date, Time and Link; 81 for Popup;
// 10 for Checkbox; 300 for Linked; 2001 for Note; 255 for the rest.
std::size_t RecordValueSize(int fieldType);

// Gives every slot its empty text by the field types of the database.
void AllocateReadRecordFieldStrings(CapiRecordValueType& values, const Database& db);
// Drops every slot's text.
void DeallocateReadRecordFieldStrings(CapiRecordValueType& values);
// Empties every slot that has a text.
void InitializeRecord(CapiRecordValueType& values);

// Fills every slot that has a text with its field of record
// values.recordNumber in export form, cut to the slot's size less one.
// 1, or 0 (all slots empty) when the record does not exist.
int GetRecord(const Database& db, CapiRecordValueType& values);
// Builds a new record (with a new header when the schema keeps headers),
// sets every field whose slot holds a non-empty text, appends it without
// re-sorting and stores its number in values.recordNumber. The result of
// the save (1, or 0 when it could not be stored).
int AddRecord(Database& db, CapiRecordValueType& values);
// Sets every field whose slot holds a non-empty text in record
// values.recordNumber and saves it in place. The result of the save, or 0
// when the record does not exist.
int SetRecord(Database& db, CapiRecordValueType& values);

// Sets one field of record *recordNumber from text, then applies the
// save-time values, recalculates, saves (the record may move; the number is
// updated), re-checks previous-record calculations and rebuilds the filter
// table. The result of the save, or 0 when the record does not exist.
int SetFieldOFRecordNStr(Database& db, int* recordNumber, int field, std::string_view text);

// Where a record is now (-1 when it is gone): `hint` is where it was. For
// following a record across operations that may re-sort or delete others.
int IndexOfRecordItem(const Database& db, const RecordItem* item, int hint);

}  // namespace corvane
