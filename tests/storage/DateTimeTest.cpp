// Day numbers from 1 January 1904 and the four time bytes.
#include <gtest/gtest.h>

#include <climits>

#include "storage/DateTime.h"

namespace corvane {
namespace {

// A date and its day number, counted from 1 January 1904 as day 0.
struct DayCase {
  int month, day, year;
  std::int32_t days;
};

// Shows each case as month/day/year in test output.
void PrintTo(const DayCase& c, std::ostream* os) { *os << c.month << "/" << c.day << "/" << c.year; }

class DayNumberTest : public ::testing::TestWithParam<DayCase> {};

TEST_P(DayNumberTest, ConvertsBothWays) {
  const auto& c = GetParam();
  EXPECT_EQ(ConvertDateToDays(c.month, c.day, c.year), c.days);
  DateTriple d;
  NewDateDaysToDate(c.days, &d);
  EXPECT_EQ(d.year, c.year);
  EXPECT_EQ(d.month, c.month);
  EXPECT_EQ(d.day, c.day);
  std::uint8_t bytes[4];
  SaveDate(c.month, c.day, c.year, bytes);
  EXPECT_EQ(LoadDays(bytes), c.days);
  // The four bytes hold the day number least significant byte first: 35124 is 0x8934 and is stored
  // as 0x34, 0x89, 0, 0.
  EXPECT_EQ(bytes[0], static_cast<std::uint8_t>(c.days)) << "least significant byte first";
}

// 1904 is a leap year, so 29 February is day 59 and 1905 starts at day 366. Every year divisible
// by four counts as leap here, 2100 included: 196 years with 49 leap days reach 71589 on 1 January
// 2100, and 29 February adds 59 to give 71648.
INSTANTIATE_TEST_SUITE_P(Dates, DayNumberTest,
                         ::testing::Values(DayCase{1, 1, 1904, 0}, DayCase{2, 29, 1904, 59},
                                           DayCase{3, 1, 1904, 60}, DayCase{12, 31, 1904, 365},
                                           DayCase{1, 1, 1905, 366}, DayCase{3, 1, 2000, 35124},
                                           DayCase{12, 31, 2032, 47117},
                                           DayCase{2, 29, 2100, 71648}));

TEST(DateTimeTest, EveryDayRoundTrips) {
  DateTriple d;
  // Every day number up to 80000 must come back unchanged and give a day of at least 1 and a month
  // of at most 12.
  for (std::int32_t days = 1; days <= 80000; ++days) {
    NewDateDaysToDate(days, &d);
    ASSERT_EQ(ConvertDateToDays(d.month, d.day, d.year), days)
        << d.month << "/" << d.day << "/" << d.year;
    ASSERT_GE(d.day, 1);
    ASSERT_LE(d.month, 12);
  }
}

TEST(DateTimeTest, NoDateIsDayZero) {
  std::uint8_t bytes[4] = {9, 9, 9, 9};
  // Day 0 is stored as four zero bytes.
  SaveDate(1, 1, 1904, bytes);
  EXPECT_EQ(bytes[0] | bytes[1] | bytes[2] | bytes[3], 0);
  std::uint8_t stored[4] = {0x34, 0x89, 0, 0};  // 35124
  DateTriple d;
  ExpandDate(stored, &d);
  EXPECT_EQ(d.year, 2000);
  EXPECT_EQ(d.month, 3);
  EXPECT_EQ(d.day, 1);
}

TEST(DateTimeTest, HostileDayNumbersAndYearsStayDefined) {
  // Values from damaged files must not overflow (the UBSan build checks the
  // arithmetic) and still give a date a calendar can show.
  for (std::int32_t days : {INT32_MIN, -1, INT32_MAX, 1 << 30}) {
    DateTriple d{};
    NewDateDaysToDate(days, &d);
    EXPECT_GE(d.month, 1) << days;
    EXPECT_LE(d.month, 12) << days;
    EXPECT_GE(d.day, 1) << days;
    EXPECT_LE(d.day, 31) << days;
  }
  // Day numbers out of range are held at the ends of the stored range.
  EXPECT_EQ(ConvertDateToDays(6, 1, INT_MAX), INT32_MAX);
  EXPECT_EQ(ConvertDateToDays(6, 1, INT_MIN), INT32_MIN);
  EXPECT_LT(ConvertDateToDays(6, 1, -5), ConvertDateToDays(6, 1, 0));
  EXPECT_LT(ConvertDateToDays(6, 1, 1903), 0);
  EXPECT_GT(ConvertDateToDays(6, 1, 99999), ConvertDateToDays(6, 1, 2031));
  // Months past December count as December; days past a month's end run on
  // into the next months, and days before the first run back.
  EXPECT_EQ(ConvertDateToDays(13, 40, 2000), ConvertDateToDays(2, 9, 2001));
  // A month below 1 works as January. Day -3 runs back from 1 January 2000: day 0 is 31 December,
  // so day -3 is 28 December 1999.
  EXPECT_EQ(ConvertDateToDays(-3, -3, 2000), ConvertDateToDays(12, 28, 1999));
}

TEST(DateTimeTest, PackedDateTriple) {
  // Seven bits of year reach 2031.
  const DateTriple d{12, 31, 2031};
  // Bits 0 to 6 hold year minus 1904, bits 7 to 10 the month and bits 11 to 15 the day. 2031 gives
  // 127, the largest seven-bit value.
  const std::uint16_t packed = PackDate(d);
  EXPECT_EQ(packed & 0x7F, 2031 - 1904);
  EXPECT_EQ((packed >> 7) & 0x0F, 12);
  EXPECT_EQ(packed >> 11, 31);
  const DateTriple back = UnpackDate(packed);
  EXPECT_EQ(back.year, 2031);
  EXPECT_EQ(back.month, 12);
  EXPECT_EQ(back.day, 31);
}

TEST(DateTimeTest, TimeBytes) {
  std::uint8_t bytes[4];
  // Hour -1 is stored as 0xFF in byte 2 with zero minutes and seconds, and expands to 0 seconds.
  SaveTime(-1, 0, 0, bytes);
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[1], 0);
  EXPECT_EQ(bytes[2], 0xFF);
  EXPECT_EQ(bytes[3], 0);
  EXPECT_EQ(ExpandTimeToLong(bytes), 0);
  SaveTime(13, 45, 30, bytes);
  // Seconds go in byte 0, minutes in byte 1 and the hour in byte 2.
  EXPECT_EQ(bytes[0], 30);
  EXPECT_EQ(bytes[2], 13);
  EXPECT_EQ(ExpandTimeToLong(bytes), 13 * 3600 + 45 * 60 + 30);
  int h = 0, m = 0, s = 0;
  // 49530 is 13*3600 + 45*60 + 30, split back into 13, 45 and 30.
  ExpandLongToTimeVars(49530, &h, &m, &s);
  EXPECT_EQ(h, 13);
  EXPECT_EQ(m, 45);
  EXPECT_EQ(s, 30);
}

TEST(DateTimeTest, DayTextIsClampedToTheShownRange) {
  // Typed day numbers are held to the range 0 to kLastValidDay. Null and non-numeric text give 0.
  EXPECT_EQ(InterpretDateValue("99999"), kLastValidDay);
  EXPECT_EQ(InterpretDateValue("-5"), 0);
  EXPECT_EQ(InterpretDateValue("35124"), 35124);
  EXPECT_EQ(InterpretDateValue(nullptr), 0);
  EXPECT_EQ(InterpretDateValue("junk"), 0);
  DateTriple d;
  NewDateDaysToDate(kLastValidDay, &d);
  EXPECT_EQ(d.year, 2032);
  EXPECT_EQ(d.month, 12);
  EXPECT_EQ(d.day, 31);
}

}  // namespace
}  // namespace corvane
