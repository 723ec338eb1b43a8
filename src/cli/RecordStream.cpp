#include "cli/RecordStream.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/Cp1252.h"
#include "engine/ExportValues.h"
#include "engine/NumberText.h"
#include "engine/TypedText.h"
#include "text/RecordWords.h"

namespace corvane::cli {
namespace {

constexpr std::size_t kFlushAt = 1 << 20;
constexpr std::size_t kWidestColumn = 40;
constexpr char kEllipsis = '\x85';  // Windows-1252

// Most values need nothing done to them: no character above ASCII to
// convert, nothing to quote or escape. They are found eight bytes at a
// time and copied whole; the others take the character loops.
constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;
// The high bit of some byte is set when a byte of x equals c (exact for
// whether any does).
constexpr std::uint64_t Equal(std::uint64_t x, unsigned char c) {
  const std::uint64_t v = x ^ (kOnes * c);
  return (v - kOnes) & ~v & kHighs;
}
// ... when a byte of x is a control character (below 0x20), or above ASCII.
constexpr std::uint64_t ControlOrHigh(std::uint64_t x) { return ((x - kOnes * 0x20) & ~x & kHighs) | (x & kHighs); }

// Whether `pick` finds a byte in the text; the last bytes are padded with
// 'A', which no pick takes.
template <typename Pick>
bool Finds(std::string_view text, Pick pick) {
  std::size_t i = 0;
  std::uint64_t x;
  for (; i + 8 <= text.size(); i += 8) {
    std::memcpy(&x, text.data() + i, 8);
    if (pick(x)) return true;
  }
  if (i == text.size()) return false;
  char tail[8] = {'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A'};
  std::memcpy(tail, text.data() + i, text.size() - i);
  std::memcpy(&x, tail, 8);
  return pick(x) != 0;
}

class Writer {
 public:
  explicit Writer(std::FILE* out) : out_(out) {
    for (int c = 0x80; c <= 0xFF; ++c) high_[c - 0x80] = Cp1252ToUtf8(std::string(1, static_cast<char>(c)));
    buffer_.reserve(kFlushAt + (1 << 16));
  }
  std::string& Buffer() { return buffer_; }
  // Windows-1252 text as UTF-8; with `oneLine` tabs and line breaks
  // become spaces.
  void AppendUtf8(std::string& out, std::string_view text, bool oneLine = false) const {
    if (!Finds(text, ControlOrHigh)) {
      out.append(text);
      return;
    }
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      if (c < 0x80 && !(oneLine && (c == '\t' || c == '\r' || c == '\n'))) continue;
      out.append(text.substr(start, i - start));
      if (c < 0x80)
        out.push_back(' ');
      else
        out.append(high_[c - 0x80]);
      start = i + 1;
    }
    out.append(text.substr(start));
  }
  // A value as one delimited item, in UTF-8.
  void AppendDelimited(std::string_view value, char delimiter) {
    const auto special = [delimiter](std::uint64_t x) {
      return ControlOrHigh(x) | Equal(x, '"') | Equal(x, static_cast<unsigned char>(delimiter));
    };
    if (!Finds(value, special)) {
      buffer_.append(value);
      return;
    }
    scratch_.clear();
    AppendUtf8(scratch_, value);
    AppendDelimitedValue(buffer_, scratch_, delimiter, false);
  }
  // A value as a JSON string.
  void AppendJson(std::string_view value) {
    const auto special = [](std::uint64_t x) { return ControlOrHigh(x) | Equal(x, '"') | Equal(x, '\\'); };
    if (!Finds(value, special)) {
      buffer_.push_back('"');
      buffer_.append(value);
      buffer_.push_back('"');
      return;
    }
    scratch_.clear();
    AppendUtf8(scratch_, value);
    AppendJsonString(buffer_, scratch_);
  }
  void MaybeFlush() {
    if (buffer_.size() >= kFlushAt) Flush();
  }
  bool Flush() {
    if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size()) ok_ = false;
    buffer_.clear();
    return ok_;
  }
  bool Finish() {
    Flush();
    if (std::fflush(out_) != 0) ok_ = false;
    return ok_;
  }

 private:
  std::FILE* out_;
  std::array<std::string, 128> high_;
  std::string buffer_;
  std::string scratch_;
  bool ok_ = true;
};

// The values of the rows, with the enciphered marker where the record
// holds a value enciphered.
class RowValues {
 public:
  RowValues(const Database& db, const std::vector<int>& fields)
      : db_(db), fields_(fields), values_(db, fields), enciphered_(text::EncipheredRecordCount(db) > 0) {}
  const std::vector<std::string_view>& Of(int record) {
    const ByteView bytes = db_.GetRawRecord(record);
    const std::vector<std::string_view>& row = values_.Values(bytes);
    if (!enciphered_) return row;
    row_ = row;
    for (std::size_t k = 0; k < fields_.size(); ++k)
      if (text::IsValueEnciphered(db_, bytes, fields_[k])) {
        row_[k] = text::kEncipheredMarker;
        ++markers_;
      }
    return row_;
  }
  long Markers() const { return markers_; }

 private:
  const Database& db_;
  const std::vector<int>& fields_;
  ExportValues values_;
  bool enciphered_;
  std::vector<std::string_view> row_;
  long markers_ = 0;
};

// The text table: a value is shown on one line (tabs and line breaks as
// spaces), a Float value with its field's decimals, and at most 40
// characters (a longer one cut to 39 and an ellipsis). Columns are as wide
// as their widest cell, each Windows-1252 character one column. The widths
// take a pass over the rows before the first line; the cells are made
// again for the lines rather than kept (fresh memory costs more than
// making them).
class TextTable {
 public:
  TextTable(Database& db, const RecordRows& rows, const std::vector<int>& fields, Writer& w,
            RowValues& values)
      : db_(db), rows_(rows), w_(w), values_(values) {
    const MasterRecord& m = db.GetMasterRecord();
    for (int f : fields)
      places_.push_back(m.Fields[f].fieldtype == kFieldFloat ? std::clamp(m.Fields[f].sizealloc, 0, 10) : -1);
    floats_.resize(fields.size());
  }

  void Write() {
    std::vector<std::string> names = text::ShownFieldNames(db_);
    names.insert(names.begin(), "Record");
    for (const std::string& name : names) widths_.push_back(std::min(name.size(), kWidestColumn));
    for (std::size_t r = 0; r < rows_.records.size(); ++r) {
      widths_[0] = std::max(widths_[0], Number(r).size());
      const auto& cells = Cells(rows_.records[r]);
      for (std::size_t k = 0; k < cells.size(); ++k)
        widths_[k + 1] = std::max(widths_[k + 1], std::min(cells[k].size(), kWidestColumn));
    }
    std::string line;
    for (std::size_t c = 0; c < names.size(); ++c) {
      std::string name = names[c];
      if (name.size() > kWidestColumn) name = name.substr(0, kWidestColumn - 1) + kEllipsis;
      line.append(name);
      if (c + 1 < names.size()) line.append(widths_[c] - std::min(widths_[c], name.size()) + 2, ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    line.push_back('\n');
    w_.AppendUtf8(w_.Buffer(), line);

    std::string& out = w_.Buffer();
    for (std::size_t r = 0; r < rows_.records.size(); ++r) {
      const std::size_t lineStart = out.size();
      const std::string_view number = Number(r);
      out.append(number);
      const auto& cells = Cells(rows_.records[r]);
      if (!cells.empty()) Pad(0, number.size());
      for (std::size_t k = 0; k < cells.size(); ++k) {
        const std::string_view cell = cells[k];
        const bool cut = cell.size() > kWidestColumn;
        w_.AppendUtf8(out, cut ? cell.substr(0, kWidestColumn - 1) : cell, true);
        if (cut) w_.AppendUtf8(out, std::string_view(&kEllipsis, 1));
        if (k + 1 < cells.size()) Pad(k + 1, std::min(cell.size(), kWidestColumn));
      }
      while (out.size() > lineStart && out.back() == ' ') out.pop_back();
      out.push_back('\n');
      w_.MaybeFlush();
    }
  }

 private:
  std::string_view Number(std::size_t row) {
    const char* end = std::to_chars(number_, number_ + sizeof number_, rows_.numbers[row]).ptr;
    return {number_, static_cast<std::size_t>(end - number_)};
  }

  // The record's values as its cells show them, before they are cut.
  const std::vector<std::string_view>& Cells(int record) {
    const auto& row = values_.Of(record);
    cells_.assign(row.begin(), row.end());
    const DisplayFormats& formats = db_.Formats();
    for (std::size_t k = 0; k < cells_.size(); ++k) {
      const std::string_view value = cells_[k];
      // Most stored numbers are already written with the field's decimals.
      if (places_[k] < 0 || value.empty() || value == text::kEncipheredMarker ||
          IsFixedForm(value, places_[k], formats) || !ReadsAsNumber(formats, value))
        continue;
      floats_[k] = format_number(convertatof(value, formats), places_[k], formats);
      cells_[k] = floats_[k];
    }
    return cells_;
  }

  // The spaces after a cell that fill its column, and two between columns.
  void Pad(std::size_t column, std::size_t shown) {
    w_.Buffer().append(widths_[column] - std::min(widths_[column], shown) + 2, ' ');
  }

  Database& db_;
  const RecordRows& rows_;
  Writer& w_;
  RowValues& values_;
  std::vector<int> places_;  // decimals of a Float column, else -1
  std::vector<std::size_t> widths_;
  std::vector<std::string_view> cells_;  // of the record made last
  std::vector<std::string> floats_;      // its Float cells, where formatted
  char number_[16] = {};
};

void WriteDelimited(Database& db, const RecordRows& rows, char delimiter, Writer& w, RowValues& values) {
  std::string& out = w.Buffer();
  const auto line = [&](const auto& cells) {
    for (std::size_t k = 0; k < cells.size(); ++k) {
      if (k) out.push_back(delimiter);
      w.AppendDelimited(cells[k], delimiter);
    }
    out.push_back('\n');
    w.MaybeFlush();
  };
  line(text::ShownFieldNames(db));
  for (int record : rows.records) line(values.Of(record));
}

void WriteJson(Database& db, const RecordRows& rows, Writer& w, RowValues& values) {
  std::string& out = w.Buffer();
  const auto array = [&](const auto& cells, const char* indent) {
    if (cells.empty()) {
      out.append("[]");
      return;
    }
    out.append("[\n");
    for (std::size_t k = 0; k < cells.size(); ++k) {
      out.append(indent).append("  ");
      w.AppendJson(cells[k]);
      out.append(k + 1 < cells.size() ? ",\n" : "\n");
    }
    out.append(indent).append("]");
  };
  out.append("{\n  \"fields\": ");
  array(text::ShownFieldNames(db), "  ");
  out.append(",\n  \"records\": ");
  if (rows.records.empty()) {
    out.append("[]");
  } else {
    out.append("[\n");
    for (std::size_t r = 0; r < rows.records.size(); ++r) {
      out.append("    ");
      array(values.Of(rows.records[r]), "    ");
      out.append(r + 1 < rows.records.size() ? ",\n" : "\n");
      w.MaybeFlush();
    }
    out.append("  ]");
  }
  out.append("\n}\n");
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view utf8) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  std::size_t start = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(utf8.substr(start, i - start));
    start = i + 1;
    switch (c) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\b': out.append("\\b"); break;
      case '\f': out.append("\\f"); break;
      case '\n': out.append("\\n"); break;
      case '\r': out.append("\\r"); break;
      case '\t': out.append("\\t"); break;
      default:
        out.append("\\u00");
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 15]);
    }
  }
  out.append(utf8.substr(start));
  out.push_back('"');
}

long StreamRecords(Database& db, const RecordRows& rows, Format format, std::FILE* out, bool& ok) {
  const std::vector<int> fields = text::ShownFields(db);
  Writer w(out);
  RowValues values(db, fields);
  switch (format) {
    case Format::kText: TextTable(db, rows, fields, w, values).Write(); break;
    case Format::kCsv: WriteDelimited(db, rows, ',', w, values); break;
    case Format::kTsv: WriteDelimited(db, rows, '\t', w, values); break;
    case Format::kJson: WriteJson(db, rows, w, values); break;
  }
  ok = w.Finish();
  return values.Markers();
}

}  // namespace corvane::cli
