#include "cli/RecordStream.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "cli/StreamOutput.h"
#include "engine/ExportValues.h"
#include "engine/NumberText.h"
#include "engine/TypedText.h"
#include "storage/LargeBlock.h"
#include "text/RecordWords.h"

namespace corvane::cli {
namespace {

constexpr std::size_t kWidestColumn = 40;
constexpr char kEllipsis = '\x85';  // Windows-1252

// The values of the rows, with the enciphered marker where the record
// holds a value enciphered (only a record whose header says it is
// enciphered, whole or in its marked fields, can).
class RowValues {
 public:
  RowValues(const Database& db, const std::vector<int>& fields) : db_(db), fields_(fields), values_(db, fields) {}
  const std::vector<std::string_view>& Of(int record) {
    const ByteView bytes = db_.GetRawRecord(record);
    const std::vector<std::string_view>& row = values_.Values(bytes);
    if (!HasRecordHeader(bytes) || !(bytes[12] & (kFlagRecordEnciphered | kFlagFieldsEnciphered))) return row;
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
  std::vector<std::string_view> row_;
  long markers_ = 0;
};

// Cells kept in order between two passes: each cut to 41 characters
// (enough to tell that it is cut), one after another in large blocks, up
// to a limit; Next gives them back in the same order.
class KeptCells {
 public:
  static constexpr std::size_t kLimit = std::size_t{64} << 20;
  static constexpr std::size_t kLongest = kWidestColumn + 1;

  bool Full() const { return blocks_.size() * kBlockSize >= kLimit; }
  void Reserve(std::size_t cells) { sizes_.reserve(std::min(cells, kLimit / 8)); }
  void Add(std::string_view cell) {
    cell = cell.substr(0, kLongest);
    if (static_cast<std::size_t>(end_ - at_) < kLongest) NewBlock(at_, end_);
    std::copy(cell.begin(), cell.end(), at_);
    at_ += cell.size();
    sizes_.push_back(static_cast<std::uint8_t>(cell.size()));
  }
  std::string_view Next() {
    if (static_cast<std::size_t>(readEnd_ - read_) < kLongest) {
      read_ = blocks_[readBlock_].get();
      readEnd_ = read_ + kBlockSize;
      ++readBlock_;
    }
    const std::string_view cell(reinterpret_cast<const char*>(read_), sizes_[next_++]);
    read_ += cell.size();
    return cell;
  }

 private:
  static constexpr std::size_t kBlockSize = std::size_t{2} << 20;
  void NewBlock(std::uint8_t*& at, std::uint8_t*& end) {
    blocks_.push_back(NewLargeBlock(kBlockSize));
    if (!blocks_.back()) throw std::bad_alloc();
    at = blocks_.back().get();
    end = at + kBlockSize;
  }

  std::vector<LargeBlock> blocks_;
  std::vector<std::uint8_t> sizes_;
  std::uint8_t* at_ = nullptr;
  std::uint8_t* end_ = nullptr;
  std::size_t next_ = 0, readBlock_ = 0;
  const std::uint8_t* read_ = nullptr;
  const std::uint8_t* readEnd_ = nullptr;
};

// The text table: a value is shown on one line (tabs and line breaks as
// spaces), a Float value with its field's decimals, and at most 40
// characters (a longer one cut to 39 and an ellipsis). Columns are as wide
// as their widest cell, each Windows-1252 character one column, two spaces
// apart; a line has no spaces at its end. The widths take a pass over the
// rows before the first line; that pass keeps the cells it makes, so that
// the lines need not make them again (past KeptCells' limit they do).
class TextTable {
 public:
  TextTable(Database& db, const RecordRows& rows, const std::vector<int>& fields, StreamOutput& out,
            RowValues& values)
      : db_(db), rows_(rows), out_(out), values_(values) {
    const MasterRecord& m = db.GetMasterRecord();
    for (int f : fields)
      places_.push_back(m.Fields[f].fieldtype == kFieldFloat ? std::clamp(m.Fields[f].sizealloc, 0, 10) : -1);
    floats_.resize(fields.size());
  }

  void Write() {
    std::vector<std::string> names = text::ShownFieldNames(db_);
    names.insert(names.begin(), "Record");
    for (const std::string& name : names) widths_.push_back(std::min(name.size(), kWidestColumn));
    std::size_t keptRows = 0;
    kept_.Reserve(rows_.records.size() * places_.size());
    for (std::size_t r = 0; r < rows_.records.size(); ++r) {
      widths_[0] = std::max(widths_[0], Number(r).size());
      const auto& cells = Cells(rows_.records[r]);
      const bool keep = keptRows == r && !kept_.Full();
      for (std::size_t k = 0; k < cells.size(); ++k) {
        widths_[k + 1] = std::max(widths_[k + 1], std::min(cells[k].size(), kWidestColumn));
        if (keep) kept_.Add(cells[k]);
      }
      if (keep) ++keptRows;
    }
    // The names as they stand (a tab in a name stays a tab).
    for (std::size_t c = 0; c < names.size(); ++c) {
      std::string name = names[c];
      if (name.size() > kWidestColumn) name = name.substr(0, kWidestColumn - 1) + kEllipsis;
      Put(name, false, c + 1 < names.size() ? widths_[c] - std::min(widths_[c], name.size()) + 2 : 0);
    }
    EndLine();
    const std::size_t columns = places_.size();
    for (std::size_t r = 0; r < rows_.records.size(); ++r) {
      const std::string_view number = Number(r);
      Put(number, false, columns == 0 ? 0 : widths_[0] - std::min(widths_[0], number.size()) + 2);
      const std::vector<std::string_view>* made = r < keptRows ? nullptr : &Cells(rows_.records[r]);
      for (std::size_t k = 0; k < columns; ++k) {
        const std::string_view cell = made ? (*made)[k] : kept_.Next();
        const std::size_t shown = std::min(cell.size(), kWidestColumn);
        const std::size_t pad = k + 1 < columns ? widths_[k + 1] - std::min(widths_[k + 1], shown) + 2 : 0;
        if (cell.size() > kWidestColumn) {
          Put(cell.substr(0, kWidestColumn - 1), true, 0);
          Put(std::string_view(&kEllipsis, 1), false, pad);
        } else {
          Put(cell, true, pad);
        }
      }
      EndLine();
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

  // Text of the line, then `pad` spaces. Spaces are held back until
  // something follows them on the line, so that none end it.
  void Put(std::string_view text, bool oneLine, std::size_t pad) {
    std::size_t end = text.size();
    while (end > 0 && IsBlank(text[end - 1], oneLine)) --end;
    if (end > 0) {
      out_.PutAfterSpaces(held_, text.substr(0, end), oneLine);
      held_ = 0;
    }
    held_ += text.size() - end + pad;
  }
  void EndLine() {
    held_ = 0;
    out_.Put('\n');
  }
  // What shows as a space.
  static bool IsBlank(char c, bool oneLine) {
    return c == ' ' || (oneLine && (c == '\t' || c == '\r' || c == '\n'));
  }

  Database& db_;
  const RecordRows& rows_;
  StreamOutput& out_;
  RowValues& values_;
  std::vector<int> places_;  // decimals of a Float column, else -1
  std::vector<std::size_t> widths_;
  std::vector<std::string_view> cells_;  // of the record made last
  std::vector<std::string> floats_;      // its Float cells, where formatted
  char number_[16] = {};
  std::size_t held_ = 0;  // spaces not written yet
  KeptCells kept_;
};

void WriteDelimited(Database& db, const RecordRows& rows, char delimiter, StreamOutput& out, RowValues& values) {
  const auto line = [&](const auto& cells) {
    for (std::size_t k = 0; k < cells.size(); ++k) {
      if (k) out.Put(delimiter);
      out.PutDelimited(cells[k], delimiter);
    }
    out.Put('\n');
  };
  line(text::ShownFieldNames(db));
  for (int record : rows.records) line(values.Of(record));
}

void WriteJson(Database& db, const RecordRows& rows, StreamOutput& out, RowValues& values) {
  const auto array = [&](const auto& cells, std::string_view indent) {
    if (cells.empty()) return out.Put("[]");
    out.Put("[\n");
    for (std::size_t k = 0; k < cells.size(); ++k) {
      out.Put(indent);
      out.Put("  ");
      out.PutJson(cells[k]);
      out.Put(k + 1 < cells.size() ? ",\n" : "\n");
    }
    out.Put(indent);
    out.Put(']');
  };
  out.Put("{\n  \"fields\": ");
  array(text::ShownFieldNames(db), "  ");
  out.Put(",\n  \"records\": ");
  if (rows.records.empty()) {
    out.Put("[]");
  } else {
    out.Put("[\n");
    for (std::size_t r = 0; r < rows.records.size(); ++r) {
      out.Put("    ");
      array(values.Of(rows.records[r]), "    ");
      out.Put(r + 1 < rows.records.size() ? ",\n" : "\n");
    }
    out.Put("  ]");
  }
  out.Put("\n}\n");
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
  StreamOutput output(out);
  RowValues values(db, fields);
  switch (format) {
    case Format::kText: TextTable(db, rows, fields, output, values).Write(); break;
    case Format::kCsv: WriteDelimited(db, rows, ',', output, values); break;
    case Format::kTsv: WriteDelimited(db, rows, '\t', output, values); break;
    case Format::kJson: WriteJson(db, rows, output, values); break;
  }
  ok = output.Finish();
  return values.Markers();
}

}  // namespace corvane::cli
