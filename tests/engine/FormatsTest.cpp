/*
 * Checks how SetGlobalFormats turns date and time format strings and a decimal-separator text into
 * the numeric codes of DisplayFormats, and the values InitDefaults and SetDefaultGlobalFormats
 * set.
 */
#include "engine/Formats.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(SetGlobalFormats, MapsEveryDateFormatString) {
  DisplayFormats formats{0, 0, 0};
  // Codes 1 to 12 follow this order: slash, dot and dash separators, each month-first then
  // day-first, with four-digit years before two-digit ones.
  const char* texts[] = {"%m/%d/%Y", "%d/%m/%Y", "%m.%d.%Y", "%d.%m.%Y", "%m-%d-%Y", "%d-%m-%Y",
                         "%m/%d/%y", "%d/%m/%y", "%m.%d.%y", "%d.%m.%y", "%m-%d-%y", "%d-%m-%y"};
  for (int code = 1; code <= 12; ++code) {
    SetGlobalFormats(formats, texts[code - 1], "%H:%M:%S", ".");
    EXPECT_EQ(formats.dateformat, code) << texts[code - 1];
  }
}

TEST(SetGlobalFormats, UnknownDateStringKeepsTheDateFormat) {
  DisplayFormats formats{8, 0, 0};
  SetGlobalFormats(formats, "%Y-%m-%d", "%H:%M", ".");
  EXPECT_EQ(formats.dateformat, 8);
  SetGlobalFormats(formats, "%m/%d/%Y ", "%H:%M", ".");  // comparison is exact
  EXPECT_EQ(formats.dateformat, 8);
}

TEST(SetGlobalFormats, TimeStringsAndTheTwentyFourHourFallback) {
  DisplayFormats formats{1, 0, 0};
  const struct {
    const char* text;
    int code;
  } cases[] = {{"%I:%M:%S %p", 1}, {"%H:%M:%S", 2}, {"%I:%M %p", 3},
               {"%H:%M", 4},       {"%T", 2},       {"", 2}};
  for (const auto& c : cases) {
    SetGlobalFormats(formats, "%m/%d/%Y", c.text, ".");
    EXPECT_EQ(formats.timeformat, c.code) << '"' << c.text << '"';
  }
}

TEST(SetGlobalFormats, DecimalCommaWhenTheTextStartsWithAComma) {
  DisplayFormats formats{1, 1, 0};
  const struct {
    const char* text;
    int code;
  } cases[] = {{",", 1}, {", (comma)", 1}, {".", 0}, {". (period)", 0}, {"", 0}, {" ,", 0}};
  for (const auto& c : cases) {
    SetGlobalFormats(formats, "%m/%d/%Y", "%H:%M", c.text);
    EXPECT_EQ(formats.numericformat, c.code) << '"' << c.text << '"';
  }
}

TEST(InitDefaults, StartValuesThenPreferenceDefaults) {
  DisplayFormats formats{5, 4, 0};
  InitDefaults(formats);
  EXPECT_EQ(formats.dateformat, 1);
  EXPECT_EQ(formats.timeformat, 1);
  EXPECT_EQ(formats.numericformat, GetNumericFormat());
  // These overwrite the InitDefaults values with 1, 2 and 0.
  SetDefaultGlobalFormats(formats);
  EXPECT_EQ(formats.dateformat, 1);
  EXPECT_EQ(formats.timeformat, 2);
  EXPECT_EQ(formats.numericformat, 0);
}

}  // namespace
}  // namespace corvane
