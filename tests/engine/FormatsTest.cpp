#include "engine/Formats.h"

#include <gtest/gtest.h>

#include "EngineTestSupport.h"

namespace corvane {
namespace {

using test::FormatsGuard;

TEST(SetGlobalFormats, MapsEveryDateFormatString) {
  FormatsGuard guard(0, 0, 0);
  const char* texts[] = {"%m/%d/%Y", "%d/%m/%Y", "%m.%d.%Y", "%d.%m.%Y", "%m-%d-%Y", "%d-%m-%Y",
                         "%m/%d/%y", "%d/%m/%y", "%m.%d.%y", "%d.%m.%y", "%m-%d-%y", "%d-%m-%y"};
  for (int code = 1; code <= 12; ++code) {
    SetGlobalFormats(TestContext().formats, texts[code - 1], "%H:%M:%S", ".");
    EXPECT_EQ(TestContext().formats.dateformat, code) << texts[code - 1];
  }
}

TEST(SetGlobalFormats, UnknownDateStringKeepsTheDateFormat) {
  FormatsGuard guard(8, 0, 0);
  SetGlobalFormats(TestContext().formats, "%Y-%m-%d", "%H:%M", ".");
  EXPECT_EQ(TestContext().formats.dateformat, 8);
  SetGlobalFormats(TestContext().formats, "%m/%d/%Y ", "%H:%M", ".");  // comparison is exact
  EXPECT_EQ(TestContext().formats.dateformat, 8);
}

TEST(SetGlobalFormats, TimeStringsAndTheTwentyFourHourFallback) {
  FormatsGuard guard(1, 0, 0);
  const struct {
    const char* text;
    int code;
  } cases[] = {{"%I:%M:%S %p", 1}, {"%H:%M:%S", 2}, {"%I:%M %p", 3},
               {"%H:%M", 4},       {"%T", 2},       {"", 2}};
  for (const auto& c : cases) {
    SetGlobalFormats(TestContext().formats, "%m/%d/%Y", c.text, ".");
    EXPECT_EQ(TestContext().formats.timeformat, c.code) << '"' << c.text << '"';
  }
}

TEST(SetGlobalFormats, DecimalCommaWhenTheTextStartsWithAComma) {
  FormatsGuard guard(1, 1, 0);
  const struct {
    const char* text;
    int code;
  } cases[] = {{",", 1}, {", (comma)", 1}, {".", 0}, {". (period)", 0}, {"", 0}, {" ,", 0}};
  for (const auto& c : cases) {
    SetGlobalFormats(TestContext().formats, "%m/%d/%Y", "%H:%M", c.text);
    EXPECT_EQ(TestContext().formats.numericformat, c.code) << '"' << c.text << '"';
  }
}

TEST(InitDefaults, StartValuesThenPreferenceDefaults) {
  FormatsGuard guard(5, 4, 0);
  InitDefaults(TestContext().formats);
  EXPECT_EQ(TestContext().formats.dateformat, 1);
  EXPECT_EQ(TestContext().formats.timeformat, 1);
  EXPECT_EQ(TestContext().formats.numericformat, GetNumericFormat());
  SetDefaultGlobalFormats(TestContext().formats);
  EXPECT_EQ(TestContext().formats.dateformat, 1);
  EXPECT_EQ(TestContext().formats.timeformat, 2);
  EXPECT_EQ(TestContext().formats.numericformat, 0);
}

}  // namespace
}  // namespace corvane
