// Writing the records of a database as delimited text: quoting, the
// optional header line of field names, and the records of the current view.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Database.h"
#include "engine/DelimitedSettings.h"
#include "base/Result.h"

namespace corvane {

// Characters of a value that export writes at most.
inline constexpr int kExportValueCapacity = 4095;

// The value as one delimited item: every quote doubled, and the whole
// enclosed in quotes when it holds a quote, the delimiter character
// (the settings' utilsImportDelimiter), CR or LF, or when forceQuotes is
// set. The form without forceQuotes forces quotes when utilsUseQuotes is set.
void FixQuotesAndCommas(const DelimitedTextSettings& settings, std::string_view value,
                        std::string& out, bool forceQuotes);
void FixQuotesAndCommas(const DelimitedTextSettings& settings, std::string_view value,
                        std::string& out);
// Appends the quoted form with an explicit delimiter character.
void AppendDelimitedValue(std::string& out, std::string_view value, char delimiter,
                          bool forceQuotes);

// The columns of an export: the used, valid fields marked exportable, in
// display order.
std::vector<int> ExportColumns(const MasterRecord& master);

// Writes the records of the current view (those ShouldInclude admits), in
// record order, one line each ended by LF, the exportable fields in display
// order joined by the delimiter string; with firstLineHasFieldNames a line
// of field names comes first. Each value is its export text (Link and
// Linked values carry their identity; enciphered values are empty), cut to
// 4095 characters and quoted (always when useQuotes). Sets
// utilsImportDelimiter. Fails (kExportFailed, "a record could not be read")
// when a record slot was empty; the text then holds every other record.
// `exported` (if given) receives the number of records written.
Result ExportRecordsToText(Database& db, bool useQuotes, bool firstLineHasFieldNames,
                           std::string_view delimiter, std::string& out, int* exported = nullptr);
// The same into a file, which is replaced only once the whole text is
// written; fails (kExportFailed, with the reason) when it can't be written,
// and then `exported` is 0.
Result ExportRecords(Database& db, bool useQuotes, bool firstLineHasFieldNames, const std::string& path,
                     std::string_view delimiter, int* exported = nullptr);

}  // namespace corvane
