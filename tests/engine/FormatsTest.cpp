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
    SetGlobalFormats(texts[code - 1], "%H:%M:%S", ".");
    EXPECT_EQ(DateFormat(), code) << texts[code - 1];
  }
}

TEST(SetGlobalFormats, UnknownDateStringKeepsTheDateFormat) {
  FormatsGuard guard(8, 0, 0);
  SetGlobalFormats("%Y-%m-%d", "%H:%M", ".");
  EXPECT_EQ(DateFormat(), 8);
  SetGlobalFormats("%m/%d/%Y ", "%H:%M", ".");  // comparison is exact
  EXPECT_EQ(DateFormat(), 8);
}

TEST(SetGlobalFormats, TimeStringsAndTheTwentyFourHourFallback) {
  FormatsGuard guard(1, 0, 0);
  const struct {
    const char* text;
    int code;
  } cases[] = {{"%I:%M:%S %p", 1}, {"%H:%M:%S", 2}, {"%I:%M %p", 3},
               {"%H:%M", 4},       {"%T", 2},       {"", 2}};
  for (const auto& c : cases) {
    SetGlobalFormats("%m/%d/%Y", c.text, ".");
    EXPECT_EQ(TimeFormat(), c.code) << '"' << c.text << '"';
  }
}

TEST(SetGlobalFormats, DecimalCommaWhenTheTextStartsWithAComma) {
  FormatsGuard guard(1, 1, 0);
  const struct {
    const char* text;
    int code;
  } cases[] = {{",", 1}, {", (comma)", 1}, {".", 0}, {". (period)", 0}, {"", 0}, {" ,", 0}};
  for (const auto& c : cases) {
    SetGlobalFormats("%m/%d/%Y", "%H:%M", c.text);
    EXPECT_EQ(NumericFormat(), c.code) << '"' << c.text << '"';
  }
}

TEST(InitDefaults, StartValuesThenPreferenceDefaults) {
  FormatsGuard guard(5, 4, 0);
  InitDefaults();
  EXPECT_EQ(DateFormat(), 1);
  EXPECT_EQ(TimeFormat(), 1);
  EXPECT_EQ(NumericFormat(), GetNumericFormat());
  SetDefaultGlobalFormats();
  EXPECT_EQ(DateFormat(), 1);
  EXPECT_EQ(TimeFormat(), 2);
  EXPECT_EQ(NumericFormat(), 0);
}

}  // namespace
}  // namespace corvane
