// Dates and times as text, in the date and time formats given
// (engine/Formats.h), and in the user's locale for display.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Formats.h"

namespace corvane {

// A date in the current date format; "NO DATE" for 1 January 1904 (the
// stored day 0). Years below 1904 count as 1904.
std::string Date2Str(const DisplayFormats& formats, int month, int day, int year);
// The 4-byte stored day count as Date2Str writes it.
std::string ExpandDateToStr(const DisplayFormats& formats, const std::uint8_t stored[4]);
// The 4-byte stored time in the current time format; "No Time" for hour 255.
std::string ExpandTime(const DisplayFormats& formats, const std::uint8_t stored[4]);
// The same two written into `out`, which holds kDateTimeTextSize
// characters; the number of characters written. For the paths that convert
// many values and keep no string of each.
inline constexpr std::size_t kDateTimeTextSize = 48;
std::size_t WriteDate(const DisplayFormats& formats, const std::uint8_t stored[4], char* out);
std::size_t WriteTime(const DisplayFormats& formats, const std::uint8_t stored[4], char* out);
// A count of seconds as "h:mm:ss", hours neither padded nor limited to 24.
// A negative count is written as "-" and the duration of its magnitude.
std::string ExpandLongToTimeDurStr(long seconds);

// Reads a date in the current date format. Empty text or text containing
// "NO DATE" (any case) gives 1 January 1904. Items are clamped: a day
// outside 1-31 and a month outside 1-12 become 1; years 20-99 are 19xx,
// years below 20 are 20xx; the year is then kept within 1904-9999 (the
// years a stored date can represent). Result 0.
int str2datevars(const DisplayFormats& formats, std::string_view text, int& month, int& day,
                 int& year);
// Reads a time in the current time format. Text containing "No Time" (any
// case) gives hour 255 and result 0. A time out of range gives 00:00:00
// and result -1.
int str2timevars(const DisplayFormats& formats, std::string_view text, int& hour, int& minute,
                 int& second);

// The user's short date and medium time styles: strftime's "%x" and "%X" in
// the process's global C++ locale, as Windows-1252 text.
std::string FormatDateStringFromLocale(int month, int day, int year);
std::string FormatTimeStringFromLocale(int hour, int minute, int second);
// Day 0 gives "No Date".
std::string ExpandDateToFormattedStr(const std::uint8_t stored[4]);
// Hour 255 (and any other hour above 23) gives "No Time".
std::string ExpandTimeToFormattedString(const std::uint8_t stored[4]);

}  // namespace corvane
