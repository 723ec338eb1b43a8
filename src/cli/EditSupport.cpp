/*
 * Shared helpers for the record editing commands. FailEdit turns a document refusal into one error
 * line keyed on its result code. ResolveRecord maps a record number, counted from 1 as dump prints
 * them, to an index. PrintRecordRow shows one record's used fields in display order as JSON, CSV,
 * TSV or a text table.
 */
#include "cli/EditSupport.h"

#include <algorithm>
#include <iostream>
#include <nlohmann/json.hpp>

#include "cli/RecordText.h"
#include "engine/FieldText.h"
#include "engine/TypedText.h"

namespace corvane::cli {
// A damaged document is named with its own path and its problems. A locked one gets the password
// hint only when whole records are enciphered and no encryption password is held. Every branch
// returns what Fail returns.
int FailEdit(const Document& doc, const std::string& path, const Result& refused) {
  switch (refused.code) {
    case kDocumentDamaged:
      return Fail(path, "not saved: " + doc.Path() + " is damaged: " + DamageText(doc.Problems()) +
                            "; nothing was written");
    case kFieldTextRefused:
      return Fail(path, ToUtf8(refused.message) + "; " + path + " was not changed");
    case kDocumentLocked:
      return Fail(path, ToUtf8(refused.message) +
                            (doc.WholeRecordsEnciphered() && !doc.HoldsEncryptionPassword()
                                 ? " (give it with --password-file FILE or --password); " + path + " was not changed"
                                 : std::string()));
    default:
      return Fail(path, ToUtf8(refused.message));
  }
}

int ResolveRecord(const Database& db, const std::string& arg, std::string& why) {
  const int count = db.GetNumRecords();
  // At most six digits, so stoi cannot overflow. An empty string, a sign or any other character
  // gives 0, which fails the range check.
  const bool digits = !arg.empty() && arg.size() <= 6 &&
                      std::all_of(arg.begin(), arg.end(), [](char c) { return c >= '0' && c <= '9'; });
  const int number = digits ? std::stoi(arg) : 0;
  if (number >= 1 && number <= count) return number - 1;
  why = "no record " + arg + " (records are numbered from 1 as dump prints them; the database has " +
        (count ? std::to_string(count) + " record" + (count == 1 ? "" : "s") : "no records") + ")";
  return -1;
}

void PrintRecordRow(Database& db, int index, Format format, std::ostream& out) {
  const std::vector<int> fields = ShownFields(db);
  const MasterRecord& m = db.GetMasterRecord();
  // The first column is the record number, counted from 1. The JSON form below strips that column
  // and carries the number as "record".
  std::vector<std::string> names{"Record"}, values{std::to_string(index + 1)};
  const ByteView bytes = db.GetRawRecord(index);
  for (int f : fields) {
    names.push_back(ToUtf8(FieldName(f, m)));
    std::string text;
    GetFieldOfPtrStr(db, bytes, f, text, kUnbounded, 1);
    values.push_back(ToUtf8(text));
  }
  switch (format) {
    case Format::kJson: {
      const std::vector<std::string> fieldNames(names.begin() + 1, names.end());
      const std::vector<std::string> fieldValues(values.begin() + 1, values.end());
      out << nlohmann::json{{"record", index + 1}, {"fields", fieldNames}, {"values", fieldValues}}.dump(2)
          << "\n";
      break;
    }
    case Format::kCsv:
    case Format::kTsv: {
      const char delimiter = format == Format::kCsv ? ',' : '\t';
      // Prints the header row, then the value row, each quoted for the chosen delimiter.
      for (const auto* row : {&names, &values}) {
        for (std::size_t i = 0; i < row->size(); ++i)
          out << (i ? std::string(1, delimiter) : "") << QuoteDelimited((*row)[i], delimiter);
        out << "\n";
      }
      break;
    }
    case Format::kText:
      PrintTable({names, values}, out);
      break;
  }
}

}  // namespace corvane::cli
