// The faster ways the engine sorts, exports and converts line breaks give
// exactly what the straightforward definitions give: the quicksort with its
// keys laid out per column orders records as the same quicksort comparing
// whole records does (ties included), export writes what value-by-value
// conversion writes, line breaks convert as a character loop does, a number
// recognised as already formatted is what formatting it gives, and dates
// and times are written as printf wrote them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "SortFilterSupport.h"
#include "engine/DelimitedExport.h"
#include "engine/DateTimeText.h"
#include "engine/DelimitedSettings.h"
#include "engine/FieldText.h"
#include "engine/QuickSortOrder.h"
#include "engine/Filters.h"
#include "engine/NumberText.h"
#include "engine/Sorting.h"
#include "engine/StringHelpers.h"
#include "engine/TypedText.h"
#include "storage/DateTime.h"
#include "storage/PopupList.h"

namespace corvane {
namespace {

using test::LE32Bytes;
using test::RawRecord;
using test::SortFilterDb;
using test::TextBytes;

enum Field { kText, kInteger, kFloat, kPopup, kBox, kDate, kTime, kNote, kCalc, kFieldsUsed };

// The quicksort PerformQuickSort runs, comparing whole records with
// CompareRecords instead of the per-column keys.
std::vector<int> ReferenceOrder(const Database& db, int first, int last) {
  std::vector<int> order;
  for (int i = first; i <= last; ++i) order.push_back(i);
  auto cmp = [&db](int a, int b) { return CompareRecords(db, a, b); };
  QuickSortOrder(order, cmp);
  return order;
}

// Texts that often share their first eight characters and differ in case,
// so that both the prefix and the full comparison decide.
std::string RandomText(std::mt19937& rng) {
  static const char* stems[] = {"", "a", "Apple", "applesauce", "APPLESAUCE pie", "Banana split",
                                "banana splits", "cherry", ("\xC9" "clair"), "zz", "Zz top"};
  std::string text = stems[rng() % std::size(stems)];
  if (rng() % 3 == 0) text += static_cast<char>('a' + rng() % 3);
  return text;
}

// A database of every sortable kind, with ties, no-value entries, records
// cut short (no entry for later fields) and records without bytes.
void Fill(SortFilterDb& t, int count, std::uint32_t seed) {
  test::DefineField(t.db, kText, kFieldText, 40, "Text");
  test::DefineField(t.db, kInteger, kFieldInteger, 4, "Integer");
  test::DefineField(t.db, kFloat, kFieldFloat, 2, "Float");
  test::DefineField(t.db, kPopup, kFieldPopup, 40, "Popup");
  test::DefineField(t.db, kBox, kFieldCheckbox, 1, "Box");
  test::DefineField(t.db, kDate, kFieldDate, 4, "Date");
  test::DefineField(t.db, kTime, kFieldTime, 4, "Time");
  test::DefineField(t.db, kNote, kFieldNote, 400, "Note");
  for (const char* item : {"Red", "green", "Blue", "amber"}) t.db.Store().AddPopupValue(item, kPopup);
  std::mt19937 rng(seed);
  const char* popups[] = {"Red", "green", "Blue", "amber", "No Value"};
  for (int i = 0; i < count; ++i) {
    const unsigned shape = rng() % 20;
    if (shape == 0) {
      t.AddRaw(RawRecord({TextBytes(RandomText(rng))}));  // no entry past the first field
      continue;
    }
    if (shape == 1) {
      t.AddRaw(Bytes{});  // a record without bytes
      continue;
    }
    const std::string date = rng() % 8 == 0 ? "" : std::to_string(1 + rng() % 3) + "/" +
                                                       std::to_string(1 + rng() % 3) + "/2024";
    t.Add({{kText, RandomText(rng)},
           {kInteger, std::to_string(static_cast<int>(rng() % 7) - 3)},
           {kFloat, std::to_string(rng() % 5) + "." + std::to_string(rng() % 3)},
           {kPopup, popups[rng() % 5]},
           {kBox, rng() % 2 ? "1" : "0"},
           {kDate, date},
           {kTime, rng() % 6 == 0 ? "No Time" : std::to_string(rng() % 3) + ":00:00"},
           {kNote, RandomText(rng) + " " + RandomText(rng)}});
  }
}

struct SortCase {
  const char* name;
  std::vector<std::pair<int, int>> keys;  // field, direction
};

void PrintTo(const SortCase& c, std::ostream* os) { *os << c.name; }

class SortMatchesWholeRecordComparison : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortMatchesWholeRecordComparison, OnEveryKeyKind) {
  EngineContext context;
  context.formats = DisplayFormats{1, 2, 0};
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    SortFilterDb t{context};
    Fill(t, 700, seed);
    for (std::size_t k = 0; k < GetParam().keys.size(); ++k)
      t.SetSort(static_cast<int>(k), GetParam().keys[k].first, GetParam().keys[k].second);
    const int n = t.db.GetNumRecords();
    // The whole table, and a range inside it.
    for (const auto& [first, last] : {std::pair{0, n - 1}, std::pair{37, n - 51}}) {
      std::vector<const RecordItem*> before;
      for (int i = 0; i < n; ++i) before.push_back(t.db.GetRecord(i));
      const std::vector<int> expected = ReferenceOrder(t.db, first, last);
      PerformQuickSort(t.db, first, last);
      for (int p = 0; p < n; ++p) {
        const int from = p < first || p > last ? p : expected[static_cast<std::size_t>(p - first)];
        ASSERT_EQ(t.db.GetRecord(p), before[static_cast<std::size_t>(from)])
            << "seed " << seed << ", position " << p << " of " << first << "..." << last;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SortMatchesWholeRecordComparison,
    ::testing::Values(SortCase{"TextAscending", {{kText, 1}}},
                      SortCase{"TextDescending", {{kText, 0}}},
                      SortCase{"NoteAscending", {{kNote, 1}}},
                      SortCase{"IntegerDescending", {{kInteger, 0}}},
                      SortCase{"DateAscending", {{kDate, 1}}},
                      SortCase{"TimeDescending", {{kTime, 0}}},
                      SortCase{"PopupThenText", {{kPopup, 1}, {kText, 0}}},
                      SortCase{"BoxDateText", {{kBox, 1}, {kDate, 0}, {kText, 1}}},
                      SortCase{"FloatThenInteger", {{kFloat, 1}, {kInteger, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The export, value by value, as the export is defined.
std::string ReferenceExport(Database& db, bool useQuotes, std::string_view delimiter) {
  const char d = DelimiterChar(delimiter);
  auto quoted = [d](const std::string& value, bool force) {
    bool quote = force;
    for (char c : value) quote = quote || c == '"' || c == d || c == '\r' || c == '\n';
    if (!quote) return value;
    std::string out = "\"";
    for (char c : value) {
      if (c == '"') out += '"';
      out += c;
    }
    return out + "\"";
  };
  const std::vector<int> columns = ExportColumns(db.GetMasterRecord());
  std::string out;
  for (std::size_t k = 0; k < columns.size(); ++k)
    out += (k ? std::string(delimiter) : "") + quoted(FieldName(columns[k], db.GetMasterRecord()), false);
  out += '\n';
  std::string value;
  for (int r = 0; r < db.GetNumRecords(); ++r) {
    if (!ShouldInclude(db, r)) continue;
    for (std::size_t k = 0; k < columns.size(); ++k) {
      GetFieldOfRecordNStr(db, r, columns[k], value, kExportValueCapacity, 1);
      out += (k ? std::string(delimiter) : "") + quoted(value, useQuotes);
    }
    out += '\n';
  }
  return out;
}

TEST(ExportMatchesValueByValue, EveryKindAndEdge) {
  EngineContext context;
  context.formats = DisplayFormats{1, 2, 0};
  context.delimited.utilsUseQuotes = 0;
  SortFilterDb t{context};
  Fill(t, 300, 9);
  test::DefineField(t.db, kCalc, kFieldCalculated, 20, "Calc");
  MasterRecord& m = t.db.GetMasterRecord();
  std::swap(m.fieldorder[0], m.fieldorder[kNote]);  // display order differs from field order
  // Values that need quotes, a value past the export limit, text after a
  // NUL, a popup entry naming no item, a short date entry, a calculated
  // value and a record whose enciphered fields export as the engine says.
  const Bytes unknownItem(kGuidSize, 0x5A);
  t.AddRaw(RawRecord({TextBytes("say \"hi\", twice"), LE32Bytes(static_cast<std::uint32_t>(-12)),
                      TextBytes("1.5"), unknownItem, Bytes{1}, Bytes{3, 0}, Bytes{0, 30, 9, 0},
                      TextBytes(std::string(5000, 'n')), TextBytes("42")}));
  t.AddRaw(RawRecord({Bytes{'a', 0, 'b', 0}, LE32Bytes(7), TextBytes("x\ry"), unknownItem,
                      Bytes{}, LE32Bytes(0), Bytes{0, 0, kNoTimeHour, 0}, TextBytes("line\nbreak"),
                      TextBytes("")}));
  // Empty and short numbers, dates and times out of range.
  t.AddRaw(RawRecord({TextBytes("z"), Bytes{}, TextBytes(""), Bytes{}, Bytes{1}, LE32Bytes(0x7FFFFFFF),
                      Bytes{59, 99, 30, 0}, TextBytes(""), Bytes{}}));
  t.AddRaw(RawRecord({TextBytes("y"), Bytes{5, 1}, Bytes{}, Bytes{}, Bytes{0}, LE32Bytes(0xFFFFFFF0u), Bytes{1},
                      Bytes{}, Bytes{}}));
  const int ciphered = t.Add({{kText, "secret"}, {kInteger, "99"}, {kDate, "2/2/2024"}});
  m.Fields[kText].encrypt = 1;
  m.Fields[kInteger].encrypt = 1;
  m.Fields[kDate].encrypt = 1;
  Bytes& data = t.db.Store().GetRecord(ciphered)->data.Mutable();
  ASSERT_TRUE(HasRecordHeader(data));
  data[12] |= kFlagFieldsEnciphered;
  // A filter leaves some records out.
  FilterType& f = t.Filter(0, kBox);
  f.values[0] = 1;
  f.filtermode = 1;  // negated: unchecked boxes

  for (bool useQuotes : {false, true}) {
    for (std::string_view delimiter : {",", ";", "\t", "||"}) {
      std::string text;
      int written = 0;
      EXPECT_TRUE(ExportRecordsToText(t.db, useQuotes, true, delimiter, text, &written).ok());
      EXPECT_EQ(text, ReferenceExport(t.db, useQuotes, delimiter))
          << "quotes " << useQuotes << ", delimiter " << delimiter;
      EXPECT_GT(written, 0);
    }
  }
}

// Line-break conversion as a character loop does it.
std::string ReferenceBreaks(std::string_view src, std::size_t capacity, std::string_view brk) {
  src = CText(src);
  const std::size_t limit = capacity == 0 ? 0 : std::min(src.size(), capacity - 1);
  std::string out;
  for (std::size_t i = 0; i < limit; ++i) {
    if (src[i] != '\r' && src[i] != '\n') {
      out += src[i];
      continue;
    }
    out += brk;
    if (i + 1 < limit && (src[i + 1] == '\r' || src[i + 1] == '\n')) ++i;
  }
  return out;
}

TEST(LineBreaksMatchCharacterLoop, RandomTexts) {
  std::mt19937 rng(5);
  const char alphabet[] = {'a', 'b', '\r', '\n', '\r', '\n', '\0'};
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    for (unsigned n = rng() % 12; n > 0; --n) text += alphabet[rng() % std::size(alphabet)];
    const std::size_t capacity = rng() % 4 == 0 ? std::string::npos : rng() % 14;
    ASSERT_EQ(GetRidOfExtraCRs(text, capacity), ReferenceBreaks(text, capacity, "\n"))
        << "round " << round << ", capacity " << capacity;
    ASSERT_EQ(ChangeLFToCRLF(text, capacity), ReferenceBreaks(text, capacity, "\r\n"))
        << "round " << round << ", capacity " << capacity;
  }
}

// A stored number already in its field's form is shown as it stands: the
// form it is recognised in always comes back unchanged from the long way,
// and the usual forms are recognised.
TEST(FixedFormMatchesFormatting, EveryRecognisedTextComesBackUnchanged) {
  std::mt19937 rng(13);
  std::vector<std::string> texts = {"0",     "-0",    "0.00",  "-0.00", "-0.50",  "12.50", "007.50",
                                    ".5",    "-.5",   "+1.00", "1e3",   "1.005",  " 1.00", "1.00 ",
                                    "12,50", "1,000", "inf",   "nan",   "0x1.0p", "-",     "",
                                    "1.",    ".",     "1.0.0", "--1",   "1-"};
  for (int round = 0; round < 20000; ++round) {
    std::string text = rng() % 3 == 0 ? "-" : "";
    const unsigned whole = 1 + rng() % 15;
    for (unsigned i = 0; i < whole; ++i) text += static_cast<char>('0' + rng() % 10);
    if (rng() % 2) text += rng() % 2 ? "." : ",";
    for (unsigned n = rng() % 12; n > 0; --n) text += static_cast<char>('0' + rng() % 10);
    texts.push_back(text);
  }
  int recognised = 0;
  for (int numeric : {0, 1}) {
    const DisplayFormats formats{1, 1, numeric};
    for (int places = 0; places <= 10; ++places) {
      // The form format_number writes is recognised while it has 15 digits
      // at most.
      for (const char* number : {"1046.95", "-3.5", "0", "123456789", "0.004"}) {
        const std::string shown = format_number(std::strtod(number, nullptr), places, formats);
        const auto digits = std::count_if(shown.begin(), shown.end(), [](char c) { return c >= '0' && c <= '9'; });
        EXPECT_EQ(IsFixedForm(shown, places, formats), digits <= 15) << shown << " places " << places;
      }
      for (const std::string& text : texts) {
        if (!IsFixedForm(text, places, formats)) continue;
        ++recognised;
        ASSERT_TRUE(ReadsAsNumber(formats, text)) << text;
        ASSERT_EQ(format_number(convertatof(text, formats), places, formats), text)
            << "places " << places << ", numeric format " << numeric;
      }
    }
  }
  EXPECT_GT(recognised, 5000);
}

// Dates and times are written as printf wrote them, in every format and
// for stored values in and out of range.
TEST(DateTimeTextMatchesPrintf, EveryFormat) {
  const auto referenceDate = [](int format, int month, int day, int year) {
    if (year < 1904) year = 1904;
    if (month < 2 && day < 2 && year < 1905) return std::string("NO DATE");
    const bool dayFirst = format == 2 || format == 4 || format == 6 || format == 8 || format == 10 || format == 12;
    const char sep = format >= 3 && format <= 6 ? (format <= 4 ? '.' : '-')
                     : format >= 9               ? (format <= 10 ? '.' : '-')
                                                 : '/';
    char text[64];
    if (format >= 7)
      std::snprintf(text, sizeof text, "%02d%c%02d%c%02d", dayFirst ? day : month, sep, dayFirst ? month : day,
                    sep, year % 100);
    else
      std::snprintf(text, sizeof text, "%02d%c%02d%c%04d", dayFirst ? day : month, sep, dayFirst ? month : day,
                    sep, year);
    return std::string(text);
  };
  std::vector<std::int32_t> days = {0, 1, 58, 59, 60, 365, 366, 1460, 1461, 40000, -1, -400, 0x7FFFFFFF,
                                    static_cast<std::int32_t>(0x80000000u)};
  std::mt19937 rng(17);
  for (int i = 0; i < 3000; ++i) days.push_back(static_cast<std::int32_t>(rng() % 80000));
  for (int format = 0; format <= 12; ++format) {
    const DisplayFormats formats{format, 1, 0};
    for (std::int32_t day : days) {
      std::uint8_t stored[4];
      StoreLE32(stored, static_cast<std::uint32_t>(day));
      DateTriple date;
      ExpandDate(stored, &date);
      ASSERT_EQ(ExpandDateToStr(formats, stored), referenceDate(format, date.month, date.day, date.year))
          << "format " << format << ", day " << day;
    }
    ASSERT_EQ(Date2Str(formats, 7, 4, 123456), referenceDate(format, 7, 4, 123456));
  }
  for (int format = 0; format <= 4; ++format) {
    const DisplayFormats formats{1, format, 0};
    const bool twelve = format == 0 || format == 1 || format == 3;
    const bool seconds = format != 3 && format != 4;
    for (int hour = 0; hour < 256; ++hour)
      for (int minute : {0, 1, 9, 10, 59, 60, 99, 100, 255})
        for (int second : {0, 7, 59, 255}) {
          const std::uint8_t stored[4] = {static_cast<std::uint8_t>(second), static_cast<std::uint8_t>(minute),
                                          static_cast<std::uint8_t>(hour), 0};
          char text[64];
          const int shown = !twelve ? hour : hour == 0 ? 12 : (hour > 12 ? hour - 12 : hour);
          if (seconds)
            std::snprintf(text, sizeof text, "%02d:%02d:%02d", shown, minute, second);
          else
            std::snprintf(text, sizeof text, "%02d:%02d", shown, minute);
          std::string expected = text;
          if (twelve) expected += hour >= 12 ? " pm" : " am";
          if (hour == kNoTimeHour) expected = "No Time";
          ASSERT_EQ(ExpandTime(formats, stored), expected) << "format " << format;
        }
  }
}

}  // namespace
}  // namespace corvane
