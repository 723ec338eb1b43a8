/*
 * Converts dates and times between stored 4-byte values, numbers and text. The numbered formats go
 * through a layout of separator, item order and year width, are written by hand into a character
 * buffer that the string forms wrap, and are parsed by splitting text on the same separator. The
 * locale forms fill a std::tm and print it with put_time in the global locale, converted to
 * Windows-1252.
 */
#include "engine/DateTimeText.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

#include "engine/Cp1252.h"
#include "engine/Formats.h"
#include "engine/NumberText.h"
#include "engine/StringHelpers.h"
#include "storage/DateTime.h"

namespace corvane {
namespace {

// How a date format number separates and orders its three items.
struct DateLayout {
  char separator;
  bool dayFirst;
  bool fourDigitYear;
};

// Formats 0 and 1 and any unknown number give month/day/four-digit year; formats 7 to 12 use
// two-digit years.
DateLayout LayoutOf(int format) {
  switch (format) {
    case 2: return {'/', true, true};
    case 3: return {'.', false, true};
    case 4: return {'.', true, true};
    case 5: return {'-', false, true};
    case 6: return {'-', true, true};
    case 7: return {'/', false, false};
    case 8: return {'/', true, false};
    case 9: return {'.', false, false};
    case 10: return {'.', true, false};
    case 11: return {'-', false, false};
    case 12: return {'-', true, false};
    default: return {'/', false, true};  // 0 and 1
  }
}

// Time formats 0, 1 and 3 show a 12-hour clock with am or pm; formats 3 and 4 leave out seconds.
bool IsTwelveHour(int format) { return format == 0 || format == 1 || format == 3; }
bool HasSeconds(int format) { return format != 3 && format != 4; }

// Item n of the text as a number, 0 when missing.
int NumberItem(std::string_view text, int n, char sep) {
  // GetItem returning anything but 0 is taken as a missing item.
  std::string item;
  return GetItem(text, item, n, sep) == 0 ? AtoI(item) : 0;
}

std::string PutTime(const std::tm& tm, const char* pattern, const std::locale& locale) {
  std::ostringstream os;
  os.imbue(locale);
  os << std::put_time(&tm, pattern);
  return os.str();
}

// Text written in the global locale, as Windows-1252. Locale output that
// Windows-1252 cannot hold falls back to the classic locale's form.
std::string PutTime(const std::tm& tm, const char* pattern) {
  std::string converted;
  if (Utf8ToCp1252(PutTime(tm, pattern, std::locale()), converted, nullptr)) return converted;
  return PutTime(tm, pattern, std::locale::classic());
}

}  // namespace

namespace {

// A number as printf's "%0<width>d" writes it: zeros before the digits
// (after the sign) up to `width` characters.
char* PutNumber(char* out, int value, int width) {
  // Values 0 to 9999 at a width up to 4 are written straight into the buffer; n is the larger of
  // the width and the digit count, so 7 at width 2 gives "07" and 2024 at width 2 gives "2024".
  if (value >= 0 && value < 10000 && width <= 4) {  // the usual case, digit by digit
    const int n = std::max(width, value < 10 ? 1 : value < 100 ? 2 : value < 1000 ? 3 : 4);
    for (int i = n - 1; i >= 0; --i, value /= 10) out[i] = static_cast<char>('0' + value % 10);
    return out + n;
  }
  char digits[16];
  // Other values go through to_chars; a leading minus is copied first and counted against the
  // width, so -5 at width 3 gives "-05".
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const char* first = digits;
  if (*first == '-') {
    *out++ = *first++;
    --width;
  }
  for (int n = static_cast<int>(end - first); n < width; ++n) *out++ = '0';
  return std::copy(first, end, out);
}

char* PutText(char* out, std::string_view text) { return std::copy(text.begin(), text.end(), out); }

std::size_t WriteDate(const DisplayFormats& formats, int month, int day, int year, char* out) {
  // Years before 1904 are raised to 1904 first, so such a date with month and day of 1 or less
  // prints as "NO DATE".
  if (year < 1904) year = 1904;
  if (month < 2 && day < 2 && year < 1905) return static_cast<std::size_t>(PutText(out, "NO DATE") - out);
  const DateLayout layout = LayoutOf(formats.dateformat);
  char* p = PutNumber(out, layout.dayFirst ? day : month, 2);
  *p++ = layout.separator;
  p = PutNumber(p, layout.dayFirst ? month : day, 2);
  *p++ = layout.separator;
  p = layout.fourDigitYear ? PutNumber(p, year, 4) : PutNumber(p, year % 100, 2);
  return static_cast<std::size_t>(p - out);
}

}  // namespace

std::string Date2Str(const DisplayFormats& formats, int month, int day, int year) {
  char text[kDateTimeTextSize];
  // The writer returns a length, not a terminated string, so the string is built from the buffer
  // and that count.
  return std::string(text, WriteDate(formats, month, day, year, text));
}

std::size_t WriteDate(const DisplayFormats& formats, const std::uint8_t stored[4], char* out) {
  DateTriple date;
  ExpandDate(stored, &date);
  return WriteDate(formats, date.month, date.day, date.year, out);
}

std::string ExpandDateToStr(const DisplayFormats& formats, const std::uint8_t stored[4]) {
  char text[kDateTimeTextSize];
  return std::string(text, WriteDate(formats, stored, text));
}

std::size_t WriteTime(const DisplayFormats& formats, const std::uint8_t stored[4], char* out) {
  const int second = stored[0], minute = stored[1], hour = stored[2];
  if (hour == kNoTimeHour) return static_cast<std::size_t>(PutText(out, "No Time") - out);
  const int format = formats.timeformat;
  const bool twelve = IsTwelveHour(format);
  // On a 12-hour clock hour 0 shows as 12 and hours 13 to 23 drop 12, so hour 13 gives "01"
  // followed by " pm".
  char* p = PutNumber(out, !twelve ? hour : hour == 0 ? 12 : (hour > 12 ? hour - 12 : hour), 2);
  *p++ = ':';
  p = PutNumber(p, minute, 2);
  if (HasSeconds(format)) {
    *p++ = ':';
    p = PutNumber(p, second, 2);
  }
  if (twelve) p = PutText(p, hour >= 12 ? " pm" : " am");
  return static_cast<std::size_t>(p - out);
}

std::string ExpandTime(const DisplayFormats& formats, const std::uint8_t stored[4]) {
  char text[kDateTimeTextSize];
  return std::string(text, WriteTime(formats, stored, text));
}

std::string ExpandLongToTimeDurStr(long seconds) {
  const bool negative = seconds < 0;
  // The magnitude is taken in unsigned arithmetic, so even the most negative long converts without
  // overflow; 3725 gives "1:02:05".
  const unsigned long s =
      negative ? 0UL - static_cast<unsigned long>(seconds) : static_cast<unsigned long>(seconds);
  char text[64];
  std::snprintf(text, sizeof text, "%s%lu:%02lu:%02lu", negative ? "-" : "", s / 3600,
                (s % 3600) / 60, s % 60);
  return text;
}

int str2datevars(const DisplayFormats& formats, std::string_view text, int& month, int& day,
                 int& year) {
  text = CText(text);
  if (text.empty() || strstri(text, "NO DATE") != std::string_view::npos) {
    month = 1, day = 1, year = 1904;
    return 0;
  }
  const DateLayout layout = LayoutOf(formats.dateformat);
  // Missing items read as 0, which the checks below turn into day 1, month 1 and year 2000.
  const int first = NumberItem(text, 0, layout.separator);
  const int second = NumberItem(text, 1, layout.separator);
  int y = NumberItem(text, 2, layout.separator);
  int d = layout.dayFirst ? first : second;
  int m = layout.dayFirst ? second : first;
  if (d < 1 || d > 31) d = 1;
  if (m < 1 || m > 12) m = 1;
  // Two-digit years pivot at 20: 45 becomes 1945 and 7 becomes 2007; negative years also gain 2000
  // before the clamp.
  if (y >= 20 && y <= 99)
    y += 1900;
  else if (y < 20)
    y += 2000;
  // Keep the day count of the stored date meaningful.
  y = std::clamp(y, 1904, 9999);
  month = m, day = d, year = y;
  return 0;
}

int str2timevars(const DisplayFormats& formats, std::string_view text, int& hour, int& minute,
                 int& second) {
  text = CText(text);
  if (strstri(text, "No Time") != std::string_view::npos) {
    hour = kNoTimeHour, minute = 0, second = 0;
    return 0;
  }
  const int format = formats.timeformat;
  int h = NumberItem(text, 0, ':');
  const int m = NumberItem(text, 1, ':');
  const int s = HasSeconds(format) ? NumberItem(text, 2, ':') : 0;
  if (IsTwelveHour(format)) {
    // Hours above 11 on a 12-hour clock read as 0, so "12:30 am" is 00:30 and "12:30 pm" is 12:30;
    // "pm" or "PM" adds 12.
    if (h > 11) h = 0;
    if (text.find("pm") != std::string_view::npos || text.find("PM") != std::string_view::npos)
      h += 12;
  }
  if (h >= 0 && h < 24 && m >= 0 && m < 60 && s >= 0 && s < 60) {
    hour = h, minute = m, second = s;
    return 0;
  }
  hour = 0, minute = 0, second = 0;
  return -1;
}

std::string FormatDateStringFromLocale(int month, int day, int year) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  // Month and day are clamped so the weekday and day of year, which put_time may use, come from a
  // real date; those use a year kept within 1904 to 9999, while tm_year keeps the given year.
  tm.tm_mon = std::clamp(month, 1, 12) - 1;
  tm.tm_mday = std::clamp(day, 1, 31);
  const std::int32_t days = ConvertDateToDays(tm.tm_mon + 1, tm.tm_mday, std::clamp(year, 1904, 9999));
  // (days + 12) % 7 equals (days + 5) % 7 here, making day 0 weekday 5 with Sunday as 0.
  tm.tm_wday = static_cast<int>((days % 7 + 12) % 7);  // 1 January 1904 was a Friday
  tm.tm_yday = static_cast<int>(days - ConvertDateToDays(1, 1, std::clamp(year, 1904, 9999)));
  return PutTime(tm, "%x");
}

std::string FormatTimeStringFromLocale(int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_hour = std::clamp(hour, 0, 23);
  tm.tm_min = std::clamp(minute, 0, 59);
  tm.tm_sec = std::clamp(second, 0, 59);
  tm.tm_mday = 1;
  tm.tm_year = 101;  // 1 January 2001, the reference day of time values
  tm.tm_wday = 1;
  return PutTime(tm, "%X");
}

std::string ExpandDateToFormattedStr(const std::uint8_t stored[4]) {
  if (LoadDays(stored) == 0) return "No Date";
  DateTriple date;
  ExpandDate(stored, &date);
  return FormatDateStringFromLocale(date.month, date.day, date.year);
}

std::string ExpandTimeToFormattedString(const std::uint8_t stored[4]) {
  if (stored[2] > 23) return "No Time";
  return FormatTimeStringFromLocale(stored[2], stored[1], stored[0]);
}

}  // namespace corvane
