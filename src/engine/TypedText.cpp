/*
 * Reads a person's text strictly by field type and turns it into the text a field stores. Dates
 * follow the layout that LayoutOf derives from a sample date the current format writes; times,
 * whole numbers, decimal numbers and checkbox words have fixed readers. CheckTypedFieldText
 * dispatches on the field's type: it either refuses with a message that names the field and the
 * accepted form, or sets stored to a normalised text such as "1" for "yes" or a four-digit-year
 * date. Each reader answers nullopt, or false, instead of guessing.
 */
#include "engine/TypedText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdio>
#include <vector>

#include "engine/DateTimeText.h"
#include "engine/NumberText.h"
#include "engine/StringHelpers.h"
#include "storage/FieldTypes.h"
#include "storage/Schema.h"

namespace corvane {
namespace {

// Drops white space on both sides as std::isspace sees it; the cast keeps bytes above 0x7F from
// reaching isspace as negative values.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The empty text counts as not all digits, so an empty date part, time part or a lone sign is
// refused.
bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Keeps empty items, so "12//2026" gives three items, the middle one empty, and "a" gives one
// item.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> items;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    items.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return items;
    start = at + 1;
  }
}

// How the current date format lays a date out, read from a date it writes.
struct Layout {
  char separator = '/';
  bool dayFirst = false;
  bool fourDigitYear = true;
};

// With the sample "31.12.26" the separator is '.', the day comes first and the year has two digits
// because the text is 8 long; "12/31/2026" gives '/', month first and a four-digit year. The
// separator is read at index 2, which assumes two-digit day and month.
Layout LayoutOf(const DisplayFormats& formats) {
  const std::string sample = Date2Str(formats, 12, 31, 2026);  // "12/31/2026", "31.12.26", ...
  Layout layout;
  if (sample.size() >= 3) layout.separator = sample[2];
  layout.dayFirst = sample.compare(0, 2, "31") == 0;
  layout.fourDigitYear = sample.size() == 10;
  return layout;
}

int DaysInMonth(int month, int year) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The Gregorian rule: 2000 and 2024 have 29 days in February, 1900 has 28. month must already be
  // 1-12.
  if (month == 2 && (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0))) return 29;
  return kDays[month - 1];
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

Result Refuse(const MasterRecord& master, int field, std::string_view text, const std::string& what,
              const std::string& accepted) {
  return Result::Fail(kFieldTextRefused, Quoted(text) + " is not " + what + "; field '" +
                                             FieldName(field, master) + "' takes " + accepted);
}

}  // namespace

std::optional<DateValue> ReadDate(const DisplayFormats& formats, std::string_view text) {
  text = Trim(CText(text));
  // Both the empty text and "NO DATE" return the default DateValue, 1 January 1904, which means no
  // date.
  if (text.empty() || EqualsIgnoringCase(text, "NO DATE")) return DateValue{};
  const Layout layout = LayoutOf(formats);
  const std::vector<std::string_view> items = Split(text, layout.separator);
  if (items.size() != 3) return std::nullopt;
  for (std::string_view item : items)
    if (!AllDigits(item) || item.size() > 4) return std::nullopt;
  const int first = AtoI(items[0]), second = AtoI(items[1]);
  int year = AtoI(items[2]);
  const int day = layout.dayFirst ? first : second;
  const int month = layout.dayFirst ? second : first;
  // Only one- or two-digit years are moved: "5" becomes 2005, "19" becomes 2019 and "20" becomes
  // 1920. A three-digit year such as "999" stays as typed and is then refused as below 1904.
  if (items[2].size() <= 2) year += year < 20 ? 2000 : 1900;
  if (month < 1 || month > 12 || year < 1904 || year > 9999) return std::nullopt;
  if (day < 1 || day > DaysInMonth(month, year)) return std::nullopt;
  return DateValue{month, day, year};
}

std::optional<TimeValue> ReadTime(std::string_view text) {
  text = Trim(CText(text));
  // Returns the default TimeValue, whose hour of 255 means no time.
  if (text.empty() || EqualsIgnoringCase(text, "No Time")) return TimeValue{};
  int half = 0;  // 1: am, 2: pm
  // A suffix is looked for only when the text is longer than two characters, so "am" alone is not
  // stripped and then fails as a time.
  if (text.size() > 2) {
    const std::string_view suffix = text.substr(text.size() - 2);
    if (EqualsIgnoringCase(suffix, "am")) half = 1;
    if (EqualsIgnoringCase(suffix, "pm")) half = 2;
    if (half) text = Trim(text.substr(0, text.size() - 2));
  }
  const std::vector<std::string_view> items = Split(text, ':');
  if (items.size() < 2 || items.size() > 3) return std::nullopt;
  for (std::string_view item : items)
    if (!AllDigits(item) || item.size() > 2) return std::nullopt;
  int hour = AtoI(items[0]);
  const int minute = AtoI(items[1]);
  const int second = items.size() == 3 ? AtoI(items[2]) : 0;
  if (minute > 59 || second > 59) return std::nullopt;
  if (half) {
    if (hour < 1 || hour > 12) return std::nullopt;
    // On the 12-hour clock, 12 am becomes hour 0, 12 pm stays 12 and 1:30 pm becomes 13.
    hour = hour % 12 + (half == 2 ? 12 : 0);
  } else if (hour > 23) {
    return std::nullopt;
  }
  return TimeValue{hour, minute, second};
}

std::optional<long> ReadInteger(std::string_view text) {
  text = Trim(CText(text));
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Twelve digits at most keep from_chars within long long, so the 32-bit range check below sees
  // the true value: "2147483648" is refused and "-2147483648" is accepted.
  if (!AllDigits(text) || text.size() > 12) return std::nullopt;
  long long value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<long>(value);
}

bool ReadsAsNumber(const DisplayFormats& formats, std::string_view text) {
  std::string copy(Trim(CText(text)));
  // A leading '+' is dropped because std::from_chars does not take one.
  if (!copy.empty() && copy.front() == '+') copy.erase(0, 1);
  if (copy.empty()) return false;
  for (char& c : copy) {
    // With numericformat 1 a comma is the decimal mark, so "3,25" is read as 3.25; in any other
    // format a comma refuses the text, and thousands separators are never accepted.
    if (c == ',' && formats.numericformat == 1) c = '.';
    else if (c == ',') return false;
  }
  if (copy.front() == '.' || (copy.front() == '-' && copy.size() > 1 && copy[1] == '.'))
    copy.insert(copy.front() == '-' ? 1 : 0, "0");
  double value = 0;
  const auto [end, error] = std::from_chars(copy.data(), copy.data() + copy.size(), value,
                                            std::chars_format::general);
  // The whole text must be consumed: "3.25x" stops before 'x' and is not a number.
  return error == std::errc() && end == copy.data() + copy.size();
}

std::optional<bool> ReadCheckboxWord(std::string_view text) {
  text = Trim(CText(text));
  for (std::string_view word : {"1", "yes", "true", "on"})
    if (EqualsIgnoringCase(text, word)) return true;
  for (std::string_view word : {"0", "no", "false", "off"})
    if (EqualsIgnoringCase(text, word)) return false;
  return std::nullopt;
}

std::string DateFormWords(const DisplayFormats& formats) {
  const Layout layout = LayoutOf(formats);
  const std::string sep(1, layout.separator);
  const std::string year = layout.fourDigitYear ? "YYYY" : "YY";
  return layout.dayFirst ? "DD" + sep + "MM" + sep + year : "MM" + sep + "DD" + sep + year;
}

std::string TimeFormWords(const DisplayFormats& formats) {
  // timeformat values 0 and 1 both give seconds with am/pm, 3 gives am/pm without seconds, 4 gives
  // 24-hour without seconds, and any other value gives 24-hour with seconds.
  switch (formats.timeformat) {
    case 0:
    case 1: return "HH:MM:SS am/pm";
    case 3: return "HH:MM am/pm";
    case 4: return "HH:MM";
    default: return "HH:MM:SS";
  }
}

Result CheckTypedFieldText(const Database& db, int field, std::string_view text,
                           std::string& stored) {
  const MasterRecord& master = db.GetMasterRecord();
  const DisplayFormats& formats = db.Formats();
  text = CText(text);
  // stored starts as the text itself, so the types accepted unchanged (Text, Note, DBPopup, Popup)
  // store exactly what was typed.
  stored = std::string(text);
  if (field < 0 || field >= kNumFields)
    return Result::Fail(kFieldTextRefused, "there is no field " + std::to_string(field + 1));
  const int type = master.Fields[field].fieldtype;
  const std::string name = "field '" + FieldName(field, master) + "'";
  switch (type) {
    case kFieldText:
    case kFieldNote:
    case kFieldDBPopup: {
      // A Note allows 2001 characters; Text and DBPopup use the field's allocated size, with a
      // negative size treated as 0.
      const std::size_t limit = type == kFieldNote ? 2001 : static_cast<std::size_t>(std::max(0, master.Fields[field].sizealloc));
      if (text.size() > limit)
        return Result::Fail(kFieldTextRefused, "the value is " + std::to_string(text.size()) +
                                                   " characters long; " + name + " holds at most " +
                                                   std::to_string(limit) + " characters");
      return Result::Ok();
    }
    case kFieldPopup:
      return Result::Ok();
    case kFieldInteger: {
      if (Trim(text).empty()) {
        stored = "0";
        return Result::Ok();
      }
      const auto value = ReadInteger(text);
      if (!value)
        return Refuse(master, field, text, "a whole number",
                      "a whole number from -2147483648 to 2147483647, such as 42");
      // Stores the canonical form: " +007 " becomes "7".
      stored = std::to_string(*value);
      return Result::Ok();
    }
    case kFieldFloat: {
      const std::string example = formats.numericformat == 1 ? "3,25" : "3.25";
      if (!Trim(text).empty() && !ReadsAsNumber(formats, text))
        return Refuse(master, field, text, "a number", "a number such as " + example);
      // The 16-character limit applies to the trimmed text, after it has been read as a number.
      stored = std::string(Trim(text));
      if (stored.size() > 16)
        return Result::Fail(kFieldTextRefused, Quoted(text) + " is longer than the 16 characters " +
                                                   name + " holds");
      return Result::Ok();
    }
    case kFieldCheckbox: {
      if (Trim(text).empty()) {
        stored = "0";
        return Result::Ok();
      }
      const auto checked = ReadCheckboxWord(text);
      if (!checked)
        return Refuse(master, field, text, "a checkbox value",
                      "1 or 0, yes or no, true or false, on or off");
      // "Yes", "TRUE" or "on" store "1"; "no", "False" or "0" store "0".
      stored = *checked ? "1" : "0";
      return Result::Ok();
    }
    case kFieldDate: {
      const auto date = ReadDate(formats, text);
      if (!date) {
        const std::string form = DateFormWords(formats);
        return Refuse(master, field, text, "a date",
                      "a date as " + form + ", such as " + Date2Str(formats, 12, 31, 2026) +
                          ", or an empty value for no date");
      }
      // Four digits for the year whatever the format, so that a two-digit
      // format does not move a year outside 1920-2019 to another century.
      if (date->year == 1904 && date->month == 1 && date->day == 1) {
        // The no-date value is stored as "NO DATE" whether it came from empty text or from a typed
        // 1 January 1904.
        stored = "NO DATE";
        return Result::Ok();
      }
      const Layout layout = LayoutOf(formats);
      char out[32];
      // With a day-first '.' format, 5 March 2026 becomes "05.03.2026".
      std::snprintf(out, sizeof out, "%02d%c%02d%c%04d", layout.dayFirst ? date->day : date->month,
                    layout.separator, layout.dayFirst ? date->month : date->day, layout.separator,
                    date->year);
      stored = out;
      return Result::Ok();
    }
    case kFieldTime: {
      const auto time = ReadTime(text);
      if (!time) {
        // The sample is 14:30:00, in the same second, minute, hour byte order as below.
        const std::uint8_t sample[4] = {0, 30, 14, 0};
        return Refuse(master, field, text, "a time",
                      "a time as " + TimeFormWords(formats) + ", such as " + ExpandTime(formats, sample) +
                          ", or an empty value for no time");
      }
      const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(time->second),
                                     static_cast<std::uint8_t>(time->minute),
                                     static_cast<std::uint8_t>(time->hour), 0};
      // An empty or "No Time" text arrives here with hour 255 and is written by ExpandTime as the
      // formats show no time.
      stored = ExpandTime(formats, bytes);
      return Result::Ok();
    }
    case kFieldUnique:
      return Result::Fail(kFieldTextRefused,
                          name + " is numbered by the database; it cannot be set");
    case kFieldCalculated:
    case kFieldConditional:
      return Result::Fail(kFieldTextRefused,
                          name + " is calculated from other fields; it cannot be set");
    case kFieldLink:
    case kFieldLinked:
      return Result::Fail(kFieldTextRefused,
                          name + " links records of two databases; it is not set from text");
    default:
      return Result::Fail(kFieldTextRefused, name + " takes no text value");
  }
}

}  // namespace corvane
