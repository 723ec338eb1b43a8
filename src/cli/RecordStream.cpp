#include "cli/RecordStream.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/Cp1252.h"
#include "engine/ExportValues.h"
#include "engine/NumberText.h"
#include "engine/TypedText.h"
#include "text/RecordWords.h"

namespace corvane::cli {
namespace {

constexpr std::size_t kFlushAt = 1 << 16;
constexpr std::size_t kWidestColumn = 40;
constexpr char kEllipsis = '\x85';  // Windows-1252

class Writer {
 public:
  explicit Writer(std::FILE* out) : out_(out) {
    for (int c = 0x80; c <= 0xFF; ++c) high_[c - 0x80] = Cp1252ToUtf8(std::string(1, static_cast<char>(c)));
    buffer_.reserve(kFlushAt * 2);
  }
  std::string& Buffer() { return buffer_; }
  // Windows-1252 text as UTF-8.
  void AppendUtf8(std::string& out, std::string_view text) const {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      if (c < 0x80) continue;
      out.append(text.substr(start, i - start));
      out.append(high_[c - 0x80]);
      start = i + 1;
    }
    out.append(text.substr(start));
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
    row_ = values_.Values(bytes);
    if (enciphered_)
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

// A value as the text table shows it, in Windows-1252: one line, its
// field's decimals, at most 40 characters.
class TextCell {
 public:
  TextCell(const Database& db, const std::vector<int>& fields) : db_(db) {
    const MasterRecord& m = db.GetMasterRecord();
    for (int f : fields) places_.push_back(m.Fields[f].fieldtype == kFieldFloat ? std::clamp(m.Fields[f].sizealloc, 0, 10) : -1);
  }
  std::string_view Of(std::size_t column, std::string_view value) {
    if (places_[column] >= 0 && !value.empty() && value != text::kEncipheredMarker &&
        ReadsAsNumber(db_.Formats(), value)) {
      cell_ = format_number(convertatof(value, db_.Formats()), places_[column], db_.Formats());
    } else {
      cell_.assign(value);
    }
    for (char& c : cell_)
      if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    if (cell_.size() > kWidestColumn) {
      cell_.resize(kWidestColumn - 1);
      cell_.push_back(kEllipsis);
    }
    return cell_;
  }

 private:
  const Database& db_;
  std::vector<int> places_;
  std::string cell_;
};

void WriteText(Database& db, const RecordRows& rows, const std::vector<int>& fields, Writer& w,
               RowValues& values) {
  std::vector<std::string> names = text::ShownFieldNames(db);
  names.insert(names.begin(), "Record");
  TextCell cells(db, fields);
  // Widths first (each Windows-1252 character is one column), then the lines.
  std::vector<std::size_t> widths;
  for (const std::string& name : names) widths.push_back(std::min(name.size(), kWidestColumn));
  for (std::size_t r = 0; r < rows.records.size(); ++r) {
    widths[0] = std::max(widths[0], std::to_string(rows.numbers[r]).size());
    const auto& row = values.Of(rows.records[r]);
    for (std::size_t k = 0; k < row.size(); ++k)
      widths[k + 1] = std::max(widths[k + 1], cells.Of(k, row[k]).size());
  }
  std::string line;
  const auto put = [&](std::size_t column, std::string_view cell, bool last) {
    line.append(cell);
    if (!last) line.append(widths[column] - std::min(widths[column], cell.size()) + 2, ' ');
  };
  const auto end = [&]() {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    line.push_back('\n');
    w.AppendUtf8(w.Buffer(), line);
    line.clear();
    w.MaybeFlush();
  };
  for (std::size_t c = 0; c < names.size(); ++c) {
    std::string name = names[c];
    if (name.size() > kWidestColumn) name = name.substr(0, kWidestColumn - 1) + kEllipsis;
    put(c, name, c + 1 == names.size());
  }
  end();
  for (std::size_t r = 0; r < rows.records.size(); ++r) {
    put(0, std::to_string(rows.numbers[r]), fields.empty());
    const auto& row = values.Of(rows.records[r]);
    for (std::size_t k = 0; k < row.size(); ++k) put(k + 1, cells.Of(k, row[k]), k + 1 == row.size());
    end();
  }
}

void WriteDelimited(Database& db, const RecordRows& rows, char delimiter, Writer& w, RowValues& values) {
  std::string& out = w.Buffer();
  std::string utf8;
  const auto line = [&](const auto& cells) {
    for (std::size_t k = 0; k < cells.size(); ++k) {
      if (k) out.push_back(delimiter);
      utf8.clear();
      w.AppendUtf8(utf8, cells[k]);
      AppendDelimitedValue(out, utf8, delimiter, false);
    }
    out.push_back('\n');
    w.MaybeFlush();
  };
  line(text::ShownFieldNames(db));
  for (int record : rows.records) line(values.Of(record));
}

void WriteJson(Database& db, const RecordRows& rows, Writer& w, RowValues& values) {
  std::string& out = w.Buffer();
  std::string utf8;
  const auto array = [&](const auto& cells, const char* indent) {
    if (cells.empty()) {
      out.append("[]");
      return;
    }
    out.append("[\n");
    for (std::size_t k = 0; k < cells.size(); ++k) {
      out.append(indent).append("  ");
      utf8.clear();
      w.AppendUtf8(utf8, cells[k]);
      AppendJsonString(out, utf8);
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
    case Format::kText: WriteText(db, rows, fields, w, values); break;
    case Format::kCsv: WriteDelimited(db, rows, ',', w, values); break;
    case Format::kTsv: WriteDelimited(db, rows, '\t', w, values); break;
    case Format::kJson: WriteJson(db, rows, w, values); break;
  }
  ok = w.Finish();
  return values.Markers();
}

}  // namespace corvane::cli
