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
// The texts of a record's shown fields, in export form (Link and Linked
// fields with their identities, enciphered fields empty).
std::vector<std::string> RecordTexts(const Database& db, int record);
// Quoting of a delimited value: enclosed in quotes when it holds a quote,
// the delimiter, CR or LF, with every quote doubled.
std::string QuoteDelimited(const std::string& value, char delimiter);

}  // namespace corvane::text
