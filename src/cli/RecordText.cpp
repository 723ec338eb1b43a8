/*
 * Turns the text-format options into display formats and prints whole records as JSON, CSV, TSV or
 * a text table. Every row is built in memory before it is written. Field names and values are
 * converted to UTF-8 first, so all three forms print the same text. Quoting is left to
 * text::QuoteDelimited and the table layout to PrintTable.
 */
#include "cli/RecordText.h"

#include <iostream>

#include "cli/Choices.h"
#include "engine/FieldText.h"
#include "engine/Formats.h"
#include "text/RecordWords.h"

namespace corvane::cli {

namespace {
// The choices given to OneOf for --date-format: the three orders of separator for day-first and
// month-first dates, each with four-digit (%Y) and two-digit (%y) years.
const std::vector<std::string> kDateFormats = {
    "%m/%d/%Y", "%d/%m/%Y", "%m.%d.%Y", "%d.%m.%Y", "%m-%d-%Y", "%d-%m-%Y",
    "%m/%d/%y", "%d/%m/%y", "%m.%d.%y", "%d.%m.%y", "%m-%d-%y", "%d-%m-%y"};
const std::vector<std::string> kTimeFormats = {"%I:%M:%S %p", "%H:%M:%S", "%I:%M %p", "%H:%M"};
}  // namespace

void AddTextFormatOptions(CLI::App& cmd, TextFormatOptions& o) {
  OneOf(cmd.add_option("--date-format", o.date, "Date format: one of %m/%d/%Y (default), %d/%m/%Y, "
                                                 "%m.%d.%Y, %d.%m.%Y, %m-%d-%Y, %d-%m-%Y and the same "
                                                 "with %y for two-digit years"),
        kDateFormats);
  OneOf(cmd.add_option("--time-format", o.time,
                       "Time format: %H:%M:%S (default), %I:%M:%S %p, %H:%M or %I:%M %p"),
        kTimeFormats);
  OneOf(cmd.add_option("--decimal", o.decimal, "Decimal separator: . (default) or ,"), {".", ","});
}

bool ApplyTextFormats(const TextFormatOptions& o, DisplayFormats& formats) {
  // The c_str pointers stay valid for the call, because they point into `o`. This function never
  // fails, so a caller's kExitUsage branch on its result is not taken.
  SetGlobalFormats(formats, o.date.c_str(), o.time.c_str(), o.decimal.c_str());
  return true;
}

std::vector<int> ShownFields(const Database& db) { return text::ShownFields(db); }

std::string QuoteDelimited(const std::string& value, char delimiter) {
  return text::QuoteDelimited(value, delimiter);
}

void PrintRecords(Database& db, const std::vector<int>& records, Format format,
                  std::ostream& out) {
  std::vector<std::string> names = text::ShownFieldNames(db);
  // The names are converted in place, once, before the switch, so every format below prints the
  // same UTF-8 header.
  for (std::string& name : names) name = ToUtf8(name);
  auto values = [&](int record) {
    std::vector<std::string> row = text::RecordTexts(db, record);
    for (std::string& cell : row) cell = ToUtf8(cell);
    return row;
  };
  switch (format) {
    case Format::kJson: {
      nlohmann::json rows = nlohmann::json::array();
      for (int r : records) rows.push_back(values(r));
      // This prints one object, indented by two, with "fields" holding the names and "records"
      // holding one array per record in the same field order.
      out << nlohmann::json{{"fields", names}, {"records", rows}}.dump(2) << "\n";
      break;
    }
    case Format::kCsv:
    case Format::kTsv: {
      const char delimiter = format == Format::kCsv ? ',' : '\t';
      auto line = [&](const std::vector<std::string>& cells) {
        for (std::size_t i = 0; i < cells.size(); ++i)
          out << (i ? std::string(1, delimiter) : "") << QuoteDelimited(cells[i], delimiter);
        out << "\n";
      };
      line(names);
      for (int r : records) line(values(r));
      break;
    }
    case Format::kText: {
      // The names are the table's first row, followed by one row per record; PrintTable gets the
      // whole table at once.
      std::vector<std::vector<std::string>> table{names};
      for (int r : records) table.push_back(values(r));
      PrintTable(table, out);
      break;
    }
  }
}

}  // namespace corvane::cli
