// Printing many records as they are read, through the export's fast value
// path: CSV, TSV, JSON and the aligned text table, none of them built as a
// whole document in memory first.
#pragma once

#include <cstdio>
#include <vector>

#include "cli/CliSupport.h"

namespace corvane::cli {

struct RecordRows {
  std::vector<int> records;  // record indexes, in the order to print
  std::vector<int> numbers;  // the number shown for each (from 1, as set and delete take them)
};

// Prints the used fields of the rows in display order. Text form: a
// "Record" column first, each value on one line (tabs and line breaks as
// spaces, values longer than 40 characters shortened with an ellipsis,
// Float values with their field's decimals). CSV, TSV and JSON give every
// value whole. Enciphered values are shown as "[enciphered]". Returns the
// number of values so shown; false in `ok` when writing failed.
long StreamRecords(Database& db, const RecordRows& rows, Format format, std::FILE* out, bool& ok);

// JSON string form of UTF-8 text, as the JSON output of every command
// writes it.
void AppendJsonString(std::string& out, std::string_view utf8);

}  // namespace corvane::cli
