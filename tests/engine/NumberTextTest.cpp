/*
 * Checks the engine's number text helpers against fixed tables. format_number writes fixed-point
 * text with the decimal mark chosen by the third DisplayFormats value, and convertatof and
 * cvt_atof read such text back, so the round-trip test ties both directions together. Other tests
 * pin atol-style parsing that clamps instead of overflowing, ScanDouble's success flag and the
 * decimal text of integers. One test swaps the global C++ locale and restores it before returning.
 */
#include "engine/NumberText.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <locale>
#include <stdexcept>

#include "engine/Formats.h"

namespace corvane {
namespace {

// A third DisplayFormats value of 1 makes the decimal mark a comma and 0 a point, so 3.14159 at 2
// places gives "3,14" or "3.14".
TEST(FormatNumber, FixedPointInTheUsersDecimalStyle) {
  const struct {
    double value;
    int places;
    int numeric;
    const char* text;
  } cases[] = {
      {3.14159, 2, 1, "3,14"},
      {3.14159, 2, 0, "3.14"},
      {3.14159, 4, 0, "3.1416"},
      {-1234.5678, 1, 0, "-1234.6"},
      {2.0, 0, 0, "2"},
      {0.125, 2, 0, "0.12"},  // the exact binary value rounds half to even
      {1e15, 2, 0, "1000000000000000.00"},
      {7.0, -3, 0, "7"},  // negative places count as 0
      {1234567.5, 1, 1, "1234567,5"},
  };
  for (const auto& c : cases) {
    const DisplayFormats formats{1, 1, c.numeric};
    EXPECT_EQ(format_number(c.value, c.places, formats), c.text) << c.value << " " << c.places;
  }
}

TEST(FormatNumber, HugePlacesAreBounded) {
  const DisplayFormats formats{1, 1, 0};
  // A huge place count is capped rather than producing thousands of digits.
  EXPECT_EQ(format_number(1.0, 32767, formats).size(), 32u);  // "1." and 30 decimals
  // The integer part is never cut: 1e308 has 309 digits, plus the point and 2 decimals, 312
  // characters.
  EXPECT_EQ(format_number(1e308, 2, formats).size(), 312u);
}

TEST(ConvertAtof, DecimalCommaAndPlainText) {
  const struct {
    const char* text;
    int numeric;
    double value;
  } cases[] = {
      {"3,14", 1, 3.14},   {"3,14", 0, 3.0},    {"3.14", 1, 3.14},  {"1.5e3", 0, 1500.0},
      {" +2.5x", 0, 2.5},  {"", 0, 0.0},        {"abc", 0, 0.0},    {"1,234.5", 0, 1.0},
      {"-0x10", 0, -16.0}, {"1e-999", 0, 0.0},  {"--5", 0, 0.0},    {".5", 0, 0.5},
  };
  // With 0, a comma ends the number, so "3,14" reads 3 and "1,234.5" reads 1; with 1, a point is
  // still accepted. "-0x10" gives -16 as strtod does, and both functions must agree on every row.
  for (const auto& c : cases) {
    const DisplayFormats formats{1, 1, c.numeric};
    EXPECT_DOUBLE_EQ(convertatof(c.text, formats), c.value) << c.text;
    EXPECT_DOUBLE_EQ(cvt_atof(c.text, formats), c.value) << c.text;
  }
}

TEST(ConvertAtof, OutOfRangeSaturatesLikeAtof) {
  const DisplayFormats formats{1, 1, 0};
  // Overflow saturates to infinity with the input's sign, and a value far below the smallest
  // double comes back as exactly 0.
  EXPECT_TRUE(std::isinf(convertatof("1e999", formats)));
  EXPECT_LT(convertatof("-1e999", formats), 0.0);
  EXPECT_TRUE(std::isinf(convertatof(std::string(400, '9'), formats)));
  EXPECT_EQ(convertatof("0." + std::string(400, '0') + "1", formats), 0.0);
}

// Four places keep every listed value within 1e-9 after formatting and parsing, e.g. 1e-4 becomes
// "0.0001".
TEST(FormatNumber, RoundTripsThroughConvertAtofInBothStyles) {
  for (int numeric : {0, 1}) {
    const DisplayFormats formats{1, 1, numeric};
    for (double v : {0.0, 1.5, -2.25, 12345.6789, 1e-4})
      EXPECT_NEAR(convertatof(format_number(v, 4, formats), formats), v, 1e-9) << numeric << " " << v;
  }
}

// The output must depend only on DisplayFormats, not on the process's global locale; the test is
// skipped when the comma locale cannot be built.
TEST(FormatNumber, IgnoresACommaDecimalCLocale) {
  std::locale comma;
  try {
    comma = std::locale("de_DE.UTF-8");
  } catch (const std::runtime_error&) {
    GTEST_SKIP() << "no de_DE.UTF-8 locale installed";
  }
  const std::locale saved = std::locale::global(comma);
  {
    const DisplayFormats formats{1, 1, 0};
    EXPECT_EQ(format_number(3.5, 1, formats), "3.5");
    EXPECT_DOUBLE_EQ(convertatof("3.5", formats), 3.5);
  }
  // Restoring the saved locale keeps later tests in the same process from running under the comma
  // locale.
  std::locale::global(saved);
}

// Leading spaces, tabs and newlines are skipped, reading stops at the first non-digit, a doubled
// sign reads 0, and out-of-range text clamps to the limits of long, or of int for AtoI.
TEST(AtoL, ReadsLikeAtolWithoutOverflow) {
  const struct {
    const char* text;
    long value;
  } cases[] = {{"  -42abc", -42}, {"+7", 7},         {"", 0},
               {"--5", 0},        {"\t\n 12", 12},   {"99999999999999999999999", LONG_MAX},
               {"-99999999999999999999999", LONG_MIN}, {"x1", 0}};
  for (const auto& c : cases) EXPECT_EQ(AtoL(c.text), c.value) << c.text;
  EXPECT_EQ(AtoI("99999999999"), INT_MAX);
  EXPECT_EQ(AtoI("-99999999999"), INT_MIN);
  EXPECT_EQ(AtoI("15 am"), 15);
}

// The return value says whether a number was read; "- 5" fails because the sign must touch the
// digits.
TEST(ScanDouble, ReportsWhetherANumberWasRead) {
  double v = 0;
  EXPECT_TRUE(ScanDouble("-0.5", v));
  EXPECT_DOUBLE_EQ(v, -0.5);
  EXPECT_TRUE(ScanDouble("  2", v));
  EXPECT_DOUBLE_EQ(v, 2.0);
  EXPECT_FALSE(ScanDouble("no", v));
  EXPECT_FALSE(ScanDouble("- 5", v));
  EXPECT_FALSE(ScanDouble("", v));
}

TEST(StrToA, DecimalText) {
  EXPECT_EQ(StrLToA(-1234567890123L), "-1234567890123");
  // INT_MIN is the case whose magnitude does not fit in a positive int.
  EXPECT_EQ(StrIToA(INT_MIN), "-2147483648");
}

}  // namespace
}  // namespace corvane
