// Printing records as text, CSV, TSV or JSON, shared by the commands that
// show records.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/CliSupport.h"

namespace corvane::cli {

// The preference values that drive the text of dates, times and numbers.
struct TextFormatOptions {
  std::string date = "%m/%d/%Y";
  std::string time = "%H:%M:%S";
  std::string decimal = ".";
};
void AddTextFormatOptions(CLI::App& cmd, TextFormatOptions& options);
// Sets the formats of a context; false (with a message) for an unknown one.
bool ApplyTextFormats(const TextFormatOptions& options, DisplayFormats& formats);

// The used fields in display order.
std::vector<int> ShownFields(const Database& db);
// Quoting of a delimited value: enclosed in quotes when it holds a quote,
// the delimiter, CR or LF, with every quote doubled.
std::string QuoteDelimited(const std::string& value, char delimiter);

// Prints the given records (by record number) in the chosen format. In text
// form `labels` (when given) adds leading columns, e.g. row numbers.
void PrintRecords(Database& db, const std::vector<int>& records, Format format, std::ostream& out);

}  // namespace corvane::cli
