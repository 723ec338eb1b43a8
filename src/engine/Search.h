// Searching records for text: one field of one record, the find command
// over the shown rows, and stepping from record to shown record.
#pragma once

#include <string_view>

#include "engine/LinkContext.h"
#include "engine/Database.h"

namespace corvane {

// SeekRecord's answer when there is no such record.
inline constexpr int kNoRecord = 65536;

// 1 when the field's text (by type: dates and times in the current
// formats, popup items by their text, numbers in decimal) starts with the
// needle (`mustStartWith`) or contains it. Without `caseSensitive` the text
// is lowered first and the needle must already be lowered. Enciphered
// fields and records without the field never match.
int SearchField(const Database& db, ByteView record, int field, std::string_view needle,
                bool caseSensitive, bool mustStartWith);

// ASCII letters lowered, as the search compares them.
std::string LowerSearchText(std::string_view text);

// The find command with the schema's search settings (SearchForStr,
// SearchCaseSensitive, SearchFieldNum, SearchMustStartWith), over the rows
// of the filter table from `startRow` on. All fields are tried in field
// number order, from `startField` on the first row. The row of the first
// match, or -1. On a match `recordOut` receives the record number,
// `fieldOut` (when given) the field, and `columnOut` the field's display
// position (left untouched for field 0 when searching one field, and for
// position 0 when searching all).
int PerformSearch(const Database& db, int startRow, int startField, int* recordOut,
                  int* columnOut, int* fieldOut = nullptr);

// Steps from `*recordNumber` to the count-th shown record after it (before
// it when `backwards`). A start below 0 steps forwards onto record 0; a
// start past the last record steps backwards onto the last. The record
// reached, also stored in `*recordNumber`, or kNoRecord.
int SeekRecord(const Database& db, int* recordNumber, int count, bool backwards,
               const DBLinkInfoType* link);
int SeekRecord(const Database& db, int* recordNumber, int count, bool backwards);

}  // namespace corvane
