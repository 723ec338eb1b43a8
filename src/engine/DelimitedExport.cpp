/*
 * Turns the records of a database into delimited text. ExportRecordsToText picks the columns with
 * ExportColumns, writes an optional line of field names, reserves room, then appends each record
 * that ShouldInclude admits through ExportValues, one LF-ended line each. All quoting goes through
 * AppendDelimitedValue, which uses NeedsQuotes to leave plain values unquoted; FixQuotesAndCommas
 * wraps it with the delimiter from the settings. ExportRecords builds the whole text first and
 * only then writes the file atomically.
 */
#include "engine/DelimitedExport.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/DelimitedSettings.h"
#include "engine/FieldText.h"
#include "engine/ExportValues.h"
#include "engine/Filters.h"
#include "base/AtomicFile.h"

namespace corvane {
namespace {

// Whether the value holds a quote, the delimiter, CR or LF. Eight bytes
// are tested at a time: a byte equal to c leaves a zero byte in v ^ c*8.
bool NeedsQuotes(std::string_view value, char delimiter) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighs = 0x8080808080808080ull;
  auto has = [](std::uint64_t v, char c) {
    // x has a zero byte wherever v has a byte equal to c; for example, 0x22 XOR 0x22 is 0.
    const std::uint64_t x = v ^ (kOnes * static_cast<std::uint8_t>(c));
    // This is nonzero exactly when some byte of x is zero. Subtracting 1 sets the high bit of a
    // zero byte, and ~x keeps that bit only for bytes whose own high bit was clear.
    return ((x - kOnes) & ~x & kHighs) != 0;
  };
  auto special = [delimiter](char c) {
    return c == '"' || c == delimiter || c == '\r' || c == '\n';
  };
  const char* p = value.data();
  const std::size_t n = value.size();
  std::size_t i = 0;
  // Whole 8-byte blocks are copied with memcpy, so no unaligned read is made. Byte order does not
  // matter, because the test only asks whether a matching byte exists.
  for (; i + 8 <= n; i += 8) {
    std::uint64_t v;
    std::memcpy(&v, p + i, 8);
    if (has(v, '"') || has(v, delimiter) || has(v, '\r') || has(v, '\n')) return true;
  }
  // The 0 to 7 bytes left over are tested one at a time.
  for (; i < n; ++i)
    if (special(p[i])) return true;
  return false;
}

}  // namespace

void AppendDelimitedValue(std::string& out, std::string_view value, char delimiter,
                          bool forceQuotes) {
  if (!forceQuotes && !NeedsQuotes(value, delimiter)) {
    out.append(value);
    return;
  }
  // Enclosed in quotes, every quote doubled: the runs between quotes are
  // copied whole.
  out.push_back('"');
  for (std::size_t start = 0;;) {
    // Traced on a"b: "a" is copied with its quote, the quote is doubled, then b follows, giving
    // "a""b" inside the outer quotes.
    const std::size_t q = value.find('"', start);
    if (q == std::string_view::npos) {
      out.append(value.substr(start));
      break;
    }
    // The copy runs through the quote itself, and the next push_back doubles it.
    out.append(value.substr(start, q + 1 - start));
    out.push_back('"');
    start = q + 1;
  }
  out.push_back('"');
}

void FixQuotesAndCommas(const DelimitedTextSettings& settings, std::string_view value,
                        std::string& out, bool forceQuotes) {
  std::string quoted;
  // The result is built apart and then moved in, so `out` is replaced rather than appended to.
  AppendDelimitedValue(quoted, value, settings.utilsImportDelimiter, forceQuotes);
  out = std::move(quoted);
}

void FixQuotesAndCommas(const DelimitedTextSettings& settings, std::string_view value,
                        std::string& out) {
  FixQuotesAndCommas(settings, value, out, settings.utilsUseQuotes != 0);
}

std::vector<int> ExportColumns(const MasterRecord& master) {
  std::vector<int> columns;
  for (int pos = 0; pos < kNumFields; ++pos) {
    const int field = master.fieldorder[pos];
    // Order slots holding kNumFields or more are skipped, so there can be fewer columns than
    // kNumFields.
    if (field >= kNumFields) continue;
    const FieldDefType& f = master.Fields[field];
    if (f.fieldtype != kFieldUnused && IsValidFieldType(f.fieldtype) && f.exportable)
      columns.push_back(field);
  }
  return columns;
}

Result ExportRecordsToText(Database& db, bool useQuotes, bool firstLineHasFieldNames,
                           std::string_view delimiter, std::string& out, int* exported) {
  DelimitedTextSettings& settings = db.Context().delimited;
  // The delimiter is stored in the shared settings. Its single character d drives the quoting
  // test, while the full delimiter string separates the columns.
  settings.utilsImportDelimiter = DelimiterChar(delimiter);
  const char d = settings.utilsImportDelimiter;
  const MasterRecord& master = db.GetMasterRecord();
  const std::vector<int> columns = ExportColumns(master);
  out.clear();
  bool unreadable = false;
  int written = 0;

  if (firstLineHasFieldNames) {
    for (std::size_t k = 0; k < columns.size(); ++k) {
      if (k) out.append(delimiter);
      // Names are quoted only where needed, whatever was chosen for values.
      AppendDelimitedValue(out, FieldName(columns[k], master), d, settings.utilsUseQuotes != 0);
    }
    out.push_back('\n');
  }

  // Room for the text at once: roughly the stored bytes of the records.
  std::size_t stored = 0;
  for (int record = 0; record < db.GetNumRecords(); ++record)
    if (const RecordItem* item = db.GetRecord(record)) stored += item->data.size();
  // The stored bytes plus a quarter are reserved. Reserve only sizes the buffer, so a low guess
  // costs reallocations and nothing more.
  out.reserve(out.size() + stored + stored / 4);

  ExportValues values(db, columns);
  for (int record = 0; record < db.GetNumRecords(); ++record) {
    // Records outside the current view are skipped and are not counted.
    if (!ShouldInclude(db, record)) continue;
    const RecordItem* item = db.GetRecord(record);
    // A missing record marks the failure, but the export carries on, so the text still holds every
    // other record.
    if (!item) {
      unreadable = true;
      continue;
    }
    // A field the record holds no entry for (one added to the schema after
    // the record was stored) is empty.
    values.Append(item->data, out, delimiter, d, useQuotes);
    out.push_back('\n');
    ++written;
  }
  // Only the lines actually written are counted.
  if (exported) *exported = written;
  if (unreadable) return Result::Fail(kExportFailed, "a record could not be read");
  return Result::Ok();
}

Result ExportRecords(Database& db, bool useQuotes, bool firstLineHasFieldNames, const std::string& path,
                     std::string_view delimiter, int* exported) {
  std::string text;
  Result result = ExportRecordsToText(db, useQuotes, firstLineHasFieldNames, delimiter, text, exported);
  std::string error;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  // The text is written even when the result reports an unreadable record. A write failure
  // replaces that result and sets the count to zero.
  if (!WriteFileAtomically(path, ByteView(bytes, text.size()), WriteDevice::Default(), &error)) {
    if (exported) *exported = 0;
    // When the writer gives no error text, the message names the path instead.
    return Result::Fail(kExportFailed, error.empty() ? "the export could not be written to " + path : error);
  }
  return result;
}

}  // namespace corvane
