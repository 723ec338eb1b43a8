// dump prints what the plain definition of each format gives, byte for
// byte, for values that take every path of its printing: quotes, the
// delimiters, tabs and line breaks, backslashes and control characters,
// Windows-1252 characters above ASCII, values around the 40 characters of
// the text form and past the 4095 an exported value holds, Float values in
// and out of their field's form, numbers, dates and times stored short or
// out of range, empty and missing values, unknown popup items, enciphered
// values, long field names; in the default formats and in others.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "CliRunner.h"
#include "engine/Cp1252.h"
#include "engine/Database.h"
#include "engine/DelimitedExport.h"
#include "engine/FieldText.h"
#include "engine/Formats.h"
#include "engine/NumberText.h"
#include "engine/TypedText.h"
#include "storage/ByteOrder.h"
#include "text/RecordWords.h"

namespace corvane::testing {
namespace {

// Builds one database whose values take the printing paths dump has, then dumps it as csv, tsv,
// json and the default text form, once with default formats and once with other date, time and
// decimal options. Expected output comes from Reference, which reads every record of the opened
// file through the engine's value reader and formats it by hand. Records come through SetFieldStr,
// which accepts only values in the field's form, or as raw bytes from Text, LE32 and Raw, which
// can hold anything. The enum gives field indices in the order Raw lays out its slots.
enum Field : int { kName, kQty, kPrice, kRate, kPick, kBox, kWhen, kAt, kNotes, kTail };

// Appends a terminating zero, so Text("") is one byte while Bytes{} is a slot of length zero.
Bytes Text(const std::string& text) {
  Bytes b(text.begin(), text.end());
  b.push_back(0);
  return b;
}

Bytes LE32(std::uint32_t v) {
  Bytes b(4);
  StoreLE32(b.data(), v);
  return b;
}

// A stored record without a header: the values in field order, then the end.
Bytes Raw(const std::vector<Bytes>& slots) {
  // Layout: a leading zero byte, then each slot as a two-byte little-endian length and its bytes,
  // then 0xFF 0xFF; a 5001-byte note gives length bytes 0x89 then 0x13.
  Bytes out{0};
  for (const Bytes& s : slots) {
    out.push_back(static_cast<std::uint8_t>(s.size() & 0xFF));
    out.push_back(static_cast<std::uint8_t>(s.size() >> 8));
    out.insert(out.end(), s.begin(), s.end());
  }
  out.insert(out.end(), {0xFF, 0xFF});
  return out;
}

std::string MakeDatabase(const TempDir& dir) {
  EngineContext context;
  Database db(context);
  db.Store().SetDatabaseName("Edges");
  // For a Float, sizealloc is the decimal count TextTable formats with, so Price prints two
  // decimals and Rate none.
  const auto define = [&db](int field, int type, const std::string& name, int size = 60) {
    FieldDefType& f = db.GetMasterRecord().Fields[field];
    f.fieldtype = type;
    f.sizealloc = size;
    SetFixedText(f.fieldname, name);
  };
  define(kName, kFieldText, "The name of the customer as the order gives it, \xe9");
  define(kQty, kFieldInteger, "Qty");
  define(kPrice, kFieldFloat, "Price", 2);
  define(kRate, kFieldFloat, "Rate", 0);
  define(kPick, kFieldPopup, "Pick");
  define(kBox, kFieldCheckbox, "Box");
  define(kWhen, kFieldDate, "When");
  define(kAt, kFieldTime, "At");
  define(kNotes, kFieldNote, "Notes", 2000);
  define(kTail, kFieldText, "Tail\t\x93x\x94");
  db.Store().AddPopupValue("Red", kPick);
  db.Store().AddPopupValue("Bl\xfc", kPick);
  MasterRecord& m = db.GetMasterRecord();

  const auto add = [&](const std::vector<std::pair<int, std::string>>& texts) {
    WorkingRecord working = InitWorkingRecordHandle(m);
    // Every value must be accepted; kNewRecord makes SaveRecord append and write the new index
    // back.
    for (const auto& [field, text] : texts) EXPECT_EQ(SetFieldStr(db, field, text, m, working), 1) << text;
    int index = kNewRecord;
    EXPECT_EQ(db.SaveRecord(&index, working, false, false), 1);
    return index;
  };
  add({{kName, "plain"}, {kQty, "12"}, {kPrice, "3.5"}, {kRate, "7"}, {kPick, "Red"}, {kBox, "1"},
       {kWhen, "01/02/2020"}, {kAt, "10:11:12"}, {kNotes, "note one"}});
  // Exactly 40 characters, the most the text table shows uncut.
  add({{kName, std::string(40, 'f')}, {kPick, "Bl\xfc"}, {kAt, "00:00:00"}, {kTail, "t"}});
  add({});
  const Bytes unknownItem(14, 0x5A);
  // Raw records skip the field checks, so Qty holds -4 as 32 bits and Rate holds a comma decimal
  // regardless of the chosen decimal option.
  db.AddRawRecord(Raw({Text("say \"hi\", twice\tand\\ more"), LE32(static_cast<std::uint32_t>(-4)),
                       Text("abc"), Text("1,5"), unknownItem, Bytes{0}, LE32(0), Bytes{0, 0, 255, 0},
                       Text("line\nbreak\r\nand\ttab\x01\x7f \x1f"), Text("end  ")}),
                  false, nullptr);
  db.AddRawRecord(Raw({Text("caf\xe9 \x80 \x85 \x93q\x94 \x81\xff"), Bytes{}, Text(""), Bytes{}, Bytes{},
                       Bytes{}, Bytes{3, 0}, Bytes{59, 59, 23, 0}, Text(std::string(5000, 'x')), Text(" ")}),
                  false, nullptr);
  // 39 letters and one Windows-1252 letter make 40 characters; the next record's 41 must be cut.
  db.AddRawRecord(Raw({Text(std::string(39, 'a') + "\xe9"), Bytes{5, 1}, Text("1e3"), Text("  2"),
                       unknownItem, Bytes{1}, LE32(0x7FFFFFFF), Bytes{99, 99, 30, 0},
                       Text("tab\tat\tend\t"), Text("back\\slash")}),
                  false, nullptr);
  db.AddRawRecord(Raw({Text(std::string(41, 'a')), LE32(0x80000000u), Text("-0.005"), Text("123456789.129"),
                       Bytes{}, Bytes{}, LE32(0xFFFFFFFFu), Bytes{0, 0, 12, 0}, Text("\"quoted\""),
                       Text("\xff\xfe")}),
                  false, nullptr);
  // Float values in the field's form and out of it.
  for (const char* price : {"12.50", "-0.00", "-0.50", "007.50", "0.50", ".5", "-.5", "123456789012.25",
                            "1234567890123.25", "+1.00", "-12.30", "1.5e2", "1.005", "0", "12.5 ", " 12.50",
                            "12,50", "1.000", "99999999999999.99", "inf", "0x10", "1.2.3"})
    db.AddRawRecord(Raw({Text(price), LE32(1), Text(price), Text(price)}), false, nullptr);
  // Enciphered values, marked as such.
  const int ciphered = add({{kName, "secret"}, {kQty, "99"}, {kNotes, "n"}, {kTail, "open"}});
  // The flags are set after the record was stored in clear; with the header flag or'ed into
  // data[12], Reference expects the enciphered marker for these fields.
  m.Fields[kName].encrypt = 1;
  m.Fields[kNotes].encrypt = 1;
  Bytes& data = db.Store().GetRecord(ciphered)->data.Mutable();
  EXPECT_TRUE(HasRecordHeader(data));
  data[12] |= kFlagFieldsEnciphered;

  const std::string path = dir / "edges.pdb";
  db.SetFileName(path);
  EXPECT_TRUE(db.Save(db.GetFileName())) << db.LastError();
  return path;
}

// The plain definition of each format, value by value.
struct Reference {
  // Reads the fields and names dump shows, then each record's value per field: the marker when
  // enciphered, otherwise the engine's text capped at kExportValueCapacity.
  explicit Reference(Database& db) : db(db) {
    fields = text::ShownFields(db);
    names = text::ShownFieldNames(db);
    for (int r = 0; r < db.GetNumRecords(); ++r) {
      const ByteView bytes = db.GetRawRecord(r);
      std::vector<std::string> row;
      for (int f : fields) {
        std::string value;
        if (text::IsValueEnciphered(db, bytes, f))
          value = text::kEncipheredMarker;
        else
          GetFieldOfPtrStr(db, bytes, f, value, kExportValueCapacity,
                           db.GetMasterRecord().Fields[f].fieldtype == kFieldInteger ? 0 : 1);
        row.push_back(value);
      }
      rows.push_back(row);
    }
  }

  std::string Delimited(char d) const {
    std::string out;
    const auto line = [&](const std::vector<std::string>& cells) {
      for (std::size_t k = 0; k < cells.size(); ++k) {
        const std::string v = Cp1252ToUtf8(cells[k]);
        // A cell is quoted if it holds a quote, CR, LF or the delimiter, with quotes doubled; a
        // tab forces quoting in tsv but not in csv.
        const bool quote = v.find_first_of(std::string("\"\r\n") + d) != std::string::npos;
        std::string q;
        for (char c : v) q += c == '"' ? "\"\"" : std::string(1, c);
        out += (k ? std::string(1, d) : "") + (quote ? "\"" + q + "\"" : v);
      }
      out += "\n";
    };
    line(names);
    for (const auto& row : rows) line(row);
    return out;
  }

  std::string Json() const {
    nlohmann::json fieldsJson = nlohmann::json::array();
    for (const auto& n : names) fieldsJson.push_back(Cp1252ToUtf8(n));
    nlohmann::json records = nlohmann::json::array();
    for (const auto& row : rows) {
      nlohmann::json cells = nlohmann::json::array();
      for (const auto& v : row) cells.push_back(Cp1252ToUtf8(v));
      records.push_back(cells);
    }
    // Pretty-printed with two-space indent and a final newline.
    return nlohmann::json{{"fields", fieldsJson}, {"records", records}}.dump(2) + "\n";
  }

  // One line per record, "Record" first; each cell on one line, a Float
  // value with its field's decimals, at most 40 characters (39 and an
  // ellipsis); columns as wide as their widest cell and two spaces apart;
  // no spaces at the end of a line.
  std::string TextTable() const {
    std::vector<std::vector<std::string>> table;
    std::vector<std::string> head = names;
    head.insert(head.begin(), "Record");
    for (auto& name : head)
      if (name.size() > 40) name = name.substr(0, 39) + "\x85";
    table.push_back(head);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      std::vector<std::string> line{std::to_string(r + 1)};
      for (std::size_t k = 0; k < fields.size(); ++k) {
        std::string cell = rows[r][k];
        const FieldDefType& f = db.GetMasterRecord().Fields[fields[k]];
        // Only values that read as numbers are reformatted; "1.2.3" or "0x10" would print as
        // stored if they don't.
        if (f.fieldtype == kFieldFloat && !cell.empty() && cell != text::kEncipheredMarker &&
            ReadsAsNumber(db.Formats(), cell))
          cell = format_number(convertatof(cell, db.Formats()), std::clamp(f.sizealloc, 0, 10), db.Formats());
        for (char& c : cell)
          if (c == '\t' || c == '\r' || c == '\n') c = ' ';
        // For example, 41 letters become 39 and the Windows-1252 ellipsis.
        if (cell.size() > 40) cell = cell.substr(0, 39) + "\x85";
        line.push_back(cell);
      }
      table.push_back(line);
    }
    // Widths count bytes of Windows-1252 text, one per character, so converting to UTF-8 after
    // padding keeps columns aligned.
    std::vector<std::size_t> widths(head.size(), 0);
    for (const auto& line : table)
      for (std::size_t c = 0; c < line.size(); ++c) widths[c] = std::max(widths[c], line[c].size());
    std::string out;
    for (const auto& line : table) {
      std::string text;
      for (std::size_t c = 0; c < line.size(); ++c) {
        text += line[c];
        if (c + 1 < line.size()) text += std::string(widths[c] - line[c].size() + 2, ' ');
      }
      while (!text.empty() && text.back() == ' ') text.pop_back();
      out += Cp1252ToUtf8(text) + "\n";
    }
    return out;
  }

  Database& db;
  std::vector<int> fields;
  std::vector<std::string> names;
  std::vector<std::vector<std::string>> rows;
};

TEST(CliDump, EveryFormatPrintsWhatItsPlainDefinitionGives) {
  TempDir dir;
  const std::string path = MakeDatabase(dir);
  struct Formats {
    std::vector<std::string> options;
    const char *date, *time, *decimal;
  };
  for (const Formats& formats :
       {Formats{{}, "%m/%d/%Y", "%H:%M:%S", "."},
        Formats{{"--date-format", "%d.%m.%y", "--time-format", "%I:%M %p", "--decimal", ","}, "%d.%m.%y",
                "%I:%M %p", ","}}) {
    EngineContext context;
    // The engine gets the same formats the command-line options give, so Reference's expected text
    // matches.
    SetGlobalFormats(context.formats, formats.date, formats.time, formats.decimal);
    Database db(context);
    ASSERT_TRUE(db.OpenFile(path));
    const Reference reference(db);
    // Thirty records are built, so fewer would mean the file did not open as written.
    ASSERT_GT(reference.rows.size(), 25u);
    const auto dump = [&](const std::string& format) {
      std::vector<std::string> args{"dump", path};
      if (!format.empty()) args.insert(args.end(), {"--format", format});
      args.insert(args.end(), formats.options.begin(), formats.options.end());
      const CliResult r = RunCli(args);
      EXPECT_EQ(r.exitCode, 0) << r.err;
      // Every dump must also warn on stderr about the enciphered record.
      EXPECT_NE(r.err.find("some values are enciphered"), std::string::npos) << r.err;
      return r.out;
    };
    const std::string decimal = formats.decimal;
    EXPECT_EQ(dump("csv"), reference.Delimited(',')) << decimal;
    EXPECT_EQ(dump("tsv"), reference.Delimited('\t')) << decimal;
    EXPECT_EQ(dump("json"), reference.Json()) << decimal;
    // No format option gives the default text table.
    EXPECT_EQ(dump(""), reference.TextTable()) << decimal;
  }
}

}  // namespace
}  // namespace corvane::testing
