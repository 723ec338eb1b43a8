/*
 * Turns the date, time and decimal preference strings into the integer codes of a DisplayFormats
 * set, and gives start-up codes that SetGlobalFormats later overwrites.
 */
#include "engine/Formats.h"

#include <array>


namespace corvane {
namespace {

// Index + 1 is the date format code.
constexpr std::array<std::string_view, 12> kDateFormatTexts = {
    "%m/%d/%Y", "%d/%m/%Y", "%m.%d.%Y", "%d.%m.%Y", "%m-%d-%Y", "%d-%m-%Y",
    "%m/%d/%y", "%d/%m/%y", "%m.%d.%y", "%d.%m.%y", "%m-%d-%y", "%d-%m-%y",
};

}  // namespace

void SetGlobalFormats(DisplayFormats& f, std::string_view dateText, std::string_view timeText,
                      std::string_view decimalText) {
  // The date code is the matching table index plus 1, e.g. "%d.%m.%Y" at index 3 gives 4; a string
  // matching no entry leaves dateformat as it was.
  for (std::size_t i = 0; i < kDateFormatTexts.size(); ++i)
    if (dateText == kDateFormatTexts[i]) f.dateformat = static_cast<int>(i) + 1;

  // The default "%H:%M:%S" matches none of these three strings, so it falls to code 2.
  if (timeText == "%I:%M:%S %p")
    f.timeformat = 1;
  else if (timeText == "%I:%M %p")
    f.timeformat = 3;
  else if (timeText == "%H:%M")
    f.timeformat = 4;
  else
    f.timeformat = 2;

  // Only the first character is looked at; empty text gives the decimal point.
  f.numericformat = (!decimalText.empty() && decimalText.front() == ',') ? 1 : 0;
}

void SetDefaultGlobalFormats(DisplayFormats& formats) {
  SetGlobalFormats(formats, kDefaultDateFormatText, kDefaultTimeFormatText, kDefaultDecimalText);
}

int GetNumericFormat() { return 1; }

void InitDefaults(DisplayFormats& f) {
  f.dateformat = 1;
  f.timeformat = 1;
  f.numericformat = GetNumericFormat();
}

}  // namespace corvane
