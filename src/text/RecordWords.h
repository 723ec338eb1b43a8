// Records as text for display: the fields a record shows and their texts.
// Engine text (Windows-1252).
#pragma once

#include <string>
#include <vector>

#include "engine/Database.h"

namespace corvane::text {

// The used fields in display order.
std::vector<int> ShownFields(const Database& db);
// The names of those fields.
std::vector<std::string> ShownFieldNames(const Database& db);
// Shown in place of a value that is enciphered in its record.
inline constexpr const char* kEncipheredMarker = "[enciphered]";

// Whether the field's value is enciphered in the record (the whole record
// is enciphered, or the field is marked and the record's fields are).
bool IsValueEnciphered(const Database& db, ByteView record, int field);
// The number of records holding an enciphered value (a record enciphered
// whole, or one whose marked fields are).
int EncipheredRecordCount(const Database& db);
// The fields marked to be enciphered, in display order.
std::vector<int> EncipheredFields(const MasterRecord& master);
// The encryption setting in words: "whole records", "marked fields", ...
std::string EncryptionSettingWords(int setting);

// The texts of a record's shown fields, in export form (Link and Linked
// fields with their identities); an enciphered value is kEncipheredMarker.
std::vector<std::string> RecordTexts(const Database& db, int record);
// Quoting of a delimited value: enclosed in quotes when it holds a quote,
// the delimiter, CR or LF, with every quote doubled.
std::string QuoteDelimited(const std::string& value, char delimiter);

}  // namespace corvane::text
