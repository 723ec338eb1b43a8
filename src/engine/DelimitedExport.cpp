#include "engine/DelimitedExport.h"

#include "engine/DelimitedSettings.h"
#include "engine/FieldText.h"
#include "storage/AtomicFile.h"

namespace corvane {

void AppendDelimitedValue(std::string& out, std::string_view value, char delimiter,
                          bool forceQuotes) {
  bool quote = forceQuotes;
  for (char c : value)
    if (c == '"' || c == delimiter || c == '\r' || c == '\n') {
      quote = true;
      break;
    }
  if (!quote) {
    out.append(value);
    return;
  }
  out.push_back('"');
  for (char c : value) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

void FixQuotesAndCommas(std::string_view value, std::string& out, bool forceQuotes) {
  std::string quoted;
  AppendDelimitedValue(quoted, value, DelimitedSettings().utilsImportDelimiter, forceQuotes);
  out = std::move(quoted);
}

void FixQuotesAndCommas(std::string_view value, std::string& out) {
  FixQuotesAndCommas(value, out, DelimitedSettings().utilsUseQuotes != 0);
}

std::vector<int> ExportColumns(const MasterRecord& master) {
  std::vector<int> columns;
  for (int pos = 0; pos < kNumFields; ++pos) {
    const int field = master.fieldorder[pos];
    if (field >= kNumFields) continue;
    const FieldDefType& f = master.Fields[field];
    if (f.fieldtype != kFieldUnused && IsValidFieldType(f.fieldtype) && f.exportable)
      columns.push_back(field);
  }
  return columns;
}

int ExportRecordsToText(CorvanePDB& db, bool useQuotes, bool firstLineHasFieldNames,
                        std::string_view delimiter, std::string& out, int* exported) {
  DelimitedTextSettings& settings = DelimitedSettings();
  settings.utilsImportDelimiter = DelimiterChar(delimiter);
  const char d = settings.utilsImportDelimiter;
  const MasterRecord& master = db.GetMasterRecord();
  const std::vector<int> columns = ExportColumns(master);
  out.clear();
  int result = 1;
  int written = 0;

  if (firstLineHasFieldNames) {
    for (std::size_t k = 0; k < columns.size(); ++k) {
      if (k) out.append(delimiter);
      // Names are quoted only where needed, whatever was chosen for values.
      AppendDelimitedValue(out, FieldName(columns[k], master), d, settings.utilsUseQuotes != 0);
    }
    out.push_back('\n');
  }

  std::string value;
  for (int record = 0; record < db.GetNumRecords(); ++record) {
    if (!db.Engine().ShouldInclude(db, record)) continue;
    if (!db.GetRecord(record)) {
      result = 0;
      continue;
    }
    for (std::size_t k = 0; k < columns.size(); ++k) {
      if (k) out.append(delimiter);
      // A field the record holds no entry for (one added to the schema
      // after the record was stored) is empty.
      GetFieldOfRecordNStr(db, record, columns[k], value, kExportValueCapacity, 1);
      AppendDelimitedValue(out, value, d, useQuotes);
    }
    out.push_back('\n');
    ++written;
  }
  if (exported) *exported = written;
  return result;
}

int ExportRecords(CorvanePDB& db, bool useQuotes, bool firstLineHasFieldNames,
                  const std::string& path, std::string_view delimiter, int* exported) {
  std::string text;
  const int result =
      ExportRecordsToText(db, useQuotes, firstLineHasFieldNames, delimiter, text, exported);
  std::string error;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  if (!WriteFileAtomically(path, ByteView(bytes, text.size()), WriteDevice::Default(), &error)) {
    db.Error("%s", error.c_str());
    if (exported) *exported = 0;
    return 0;
  }
  return result;
}

}  // namespace corvane
