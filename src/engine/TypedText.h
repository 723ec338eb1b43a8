// Text read strictly by a field's type: what a person types into a record
// (the command-line editors, the desktop app's record form) is checked here
// before it is stored, and the import uses the same readers to count the
// values that the lenient stored-value rules would turn into something else.
// Text is Windows-1252.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/Database.h"
#include "engine/Formats.h"
#include "base/Result.h"

namespace corvane {

// Failure code of CheckTypedFieldText.
inline constexpr int kFieldTextRefused = 5003;

struct DateValue {
  int month = 1, day = 1, year = 1904;  // 1 January 1904: no date
};
struct TimeValue {
  int hour = 255, minute = 0, second = 0;  // hour 255: no time
};

// A date in the current date format: three numbers separated by the
// format's separator, a real day of the month, years 1904-9999 (one or two
// digits read as the stored-value rule does: below 20 is 20xx, else 19xx).
// Empty text or "NO DATE" (any case) is no date. None when the text is not
// a date.
std::optional<DateValue> ReadDate(const DisplayFormats& formats, std::string_view text);
// A time: hours and minutes, seconds optional, separated by ":", with an
// optional "am" or "pm" (then the hour is 1-12). Empty text or "No Time"
// (any case) is no time. None when the text is not a time.
std::optional<TimeValue> ReadTime(std::string_view text);
// A whole number within the 32-bit range, optionally signed, white space
// around it allowed.
std::optional<long> ReadInteger(std::string_view text);
// Whether the text is a decimal number in the current decimal style
// (exponent allowed); the empty text is no number.
bool ReadsAsNumber(const DisplayFormats& formats, std::string_view text);
// The Checkbox words: 1/0, yes/no, true/false, on/off, any case. None for
// any other text.
std::optional<bool> ReadCheckboxWord(std::string_view text);

// How the current formats write a date and a time for people, e.g.
// "MM/DD/YYYY" and "HH:MM:SS am/pm".
std::string DateFormWords(const DisplayFormats& formats);
std::string TimeFormWords(const DisplayFormats& formats);

// Checks the text a person typed for a field before it is stored. On
// success `stored` receives the text to hand to SetFieldStr (a Checkbox
// word as "1" or "0", a date or time in the current format, "No Time" for
// an empty time). Refused, with a message naming the field and showing the
// accepted form: text the field's type cannot read (letters in an Integer
// or Float, a date that does not exist, a number beyond the Integer
// range), text longer than the field holds, and every value of a field the
// database fills itself (Unique, Calculated, Conditional) or that takes no
// text.
Result CheckTypedFieldText(const Database& db, int field, std::string_view text,
                           std::string& stored);

}  // namespace corvane
