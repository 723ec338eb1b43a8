// The display formats: how dates, times and decimal numbers are written and
// read as text. Each engine context (engine/EngineContext.h) holds a set; the
// text conversions are given the set to use.
#pragma once

#include <string_view>

namespace corvane {

// Date format codes 0-12 and time format codes 0-4; see SetGlobalFormats.
struct DisplayFormats {
  int dateformat = 0;     // 0 and 1: "%m/%d/%Y"
  int timeformat = 0;     // 0 and 1: "%I:%M:%S %p"
  int numericformat = 0;  // 0: decimal point ".", 1: decimal comma ","
};

// The preference values used when the user has chosen none.
inline constexpr std::string_view kDefaultDateFormatText = "%m/%d/%Y";
inline constexpr std::string_view kDefaultTimeFormatText = "%H:%M:%S";
inline constexpr std::string_view kDefaultDecimalText = ".";
inline constexpr std::string_view kDefaultDelimiterText = ",";

// Maps the preference strings to format codes. An unknown date string leaves
// the date format as it was; an unknown time string selects the 24-hour form
// with seconds; a decimal text starting with "," selects the decimal comma.
void SetGlobalFormats(DisplayFormats& formats, std::string_view dateText,
                      std::string_view timeText, std::string_view decimalText);
// SetGlobalFormats with the preference defaults above.
void SetDefaultGlobalFormats(DisplayFormats& formats);

// The decimal-separator code of the system: 1.
int GetNumericFormat();

// Start-up values: date format 1, time format 1, numeric format from
// GetNumericFormat. The preferences are applied afterwards with
// SetGlobalFormats.
void InitDefaults(DisplayFormats& formats);

}  // namespace corvane
