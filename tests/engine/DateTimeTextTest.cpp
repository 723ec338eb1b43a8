/*
 * Tests the date and time text conversions. Dates and times are formatted from month, day and year
 * or from four stored bytes, in each display format, and parsed back into variables. The
 * round-trip tests feed the output of ExpandDateToStr and ExpandTime straight into str2datevars
 * and str2timevars. DisplayFormats is built as {date format, time format, 0}. The last test checks
 * the locale-based forms under the classic locale.
 */
#include "engine/DateTimeText.h"

#include <gtest/gtest.h>

#include <climits>
#include <locale>

#include "engine/Formats.h"
#include "storage/DateTime.h"

namespace corvane {
namespace {

TEST(Date2Str, EveryDateFormat) {
  const char* expected[] = {"03/07/2005", "03/07/2005", "07/03/2005", "03.07.2005", "07.03.2005",
                            "03-07-2005", "07-03-2005", "03/07/05",   "07/03/05",   "03.07.05",
                            "07.03.05",   "03-07-05",   "07-03-05"};
  // Date formats run from 0 to 12, and expected[format] is the text for March 7, 2005. Formats 0
  // and 1 give the same text. Formats 7 to 12 use two-digit years.
  for (int format = 0; format <= 12; ++format) {
    const DisplayFormats formats{format, 1, 0};
    EXPECT_EQ(Date2Str(formats, 3, 7, 2005), expected[format]) << "format " << format;
  }
}

TEST(Date2Str, NoDateAndEarlyYears) {
  const DisplayFormats formats{1, 1, 0};
  // January 1, 1904 is stored as day 0, so it reads as no date rather than as a real day.
  EXPECT_EQ(Date2Str(formats, 1, 1, 1904), "NO DATE");
  EXPECT_EQ(Date2Str(formats, 1, 1, 1800), "NO DATE");  // years below 1904 count as 1904
  EXPECT_EQ(Date2Str(formats, 5, 6, 1800), "05/06/1904");
  EXPECT_EQ(Date2Str(formats, 1, 2, 1904), "01/02/1904");
  EXPECT_EQ(Date2Str(formats, 1, 1, 1905), "01/01/1905");
}

// The stored value counts days after January 1, 1904. Day 59 is 31 January days plus 28, which
// lands on February 29 of leap year 1904. Day 366 is the first day of 1905.
TEST(ExpandDateToStr, StoredDayCounts) {
  const DisplayFormats formats{1, 1, 0};
  const struct {
    std::uint32_t days;
    const char* text;
  } cases[] = {{0, "NO DATE"}, {59, "02/29/1904"}, {365, "12/31/1904"}, {366, "01/01/1905"},
               {35124, "03/01/2000"}};
  for (const auto& c : cases) {
    // Stored as a little-endian 32-bit count, low byte first. The top byte is left zero because
    // every case fits in three bytes.
    const std::uint8_t stored[4] = {static_cast<std::uint8_t>(c.days),
                                    static_cast<std::uint8_t>(c.days >> 8),
                                    static_cast<std::uint8_t>(c.days >> 16), 0};
    EXPECT_EQ(ExpandDateToStr(formats, stored), c.text) << c.days;
  }
}

TEST(ExpandDateToStr, HostileDayCountsGiveSomeText) {
  const DisplayFormats formats{1, 1, 0};
  // All bits set but the top one, and only the top bit set. Neither is a real day; the test only
  // asks for some text.
  const std::uint8_t huge[4] = {0xFF, 0xFF, 0xFF, 0x7F};
  const std::uint8_t negative[4] = {0x00, 0x00, 0x00, 0x80};
  EXPECT_FALSE(ExpandDateToStr(formats, huge).empty());
  EXPECT_FALSE(ExpandDateToStr(formats, negative).empty());
}

struct DateParseCase {
  int format;
  const char* text;
  int month, day, year;
};

TEST(Str2DateVars, ParsesAndClampsItems) {
  // The order is month, day, year. Format 8 reads day before month, so "5/13/07" gives day 5.
  // Two-digit years 20 to 99 become 19xx and 00 to 19 become 20xx. Years are kept within 1904 to
  // 9999. A month or day out of range becomes 1.
  const DateParseCase cases[] = {
      {1, "", 1, 1, 1904},
      {1, "NO DATE", 1, 1, 1904},
      {8, "no date", 1, 1, 1904},
      {1, "the date is No Date here", 1, 1, 1904},
      {8, "5/13/07", 1, 5, 2007},  // day 5, month 13 clamped to 1
      {1, "1/1/19", 1, 1, 2019},
      {1, "1/1/20", 1, 1, 1920},
      {1, "1/1/99", 1, 1, 1999},
      {1, "1/1/2150", 1, 1, 2150},
      {11, "12-31-99", 12, 31, 1999},
      {4, "24.12.2003", 12, 24, 2003},
      {1, "//3//7//2005", 3, 7, 2005},  // runs of separators count as one
      {1, "3/7", 3, 7, 2000},           // a missing year is 0, that is 2000
      {1, "32/40/2001", 1, 1, 2001},
      {1, "0/0/2001", 1, 1, 2001},
      {2, "31/2/2001", 2, 31, 2001},  // the day is not checked against the month
      {1, "1/1/1850", 1, 1, 1904},
      {1, "1/1/99999999999999", 1, 1, 9999},
      {1, "abc", 1, 1, 2000},
      {5, "3/7/2005", 3, 1, 2000},  // wrong separator: one item, atoi gives month 3
  };
  for (const auto& c : cases) {
    const DisplayFormats formats{c.format, 1, 0};
    int month = -1, day = -1, year = -1;
    // The parser returns 0 for every case here, including unreadable text and the no-date words.
    EXPECT_EQ(str2datevars(formats, c.text, month, day, year), 0) << c.text;
    EXPECT_EQ(month, c.month) << c.text;
    EXPECT_EQ(day, c.day) << c.text;
    EXPECT_EQ(year, c.year) << c.text;
  }
}

TEST(Str2DateVars, EveryFormatReadsBackWhatItWrites) {
  const int dates[][3] = {{1, 2, 1904}, {12, 31, 1999}, {2, 29, 2000}, {7, 4, 2019}, {10, 9, 1920}};
  for (int format = 0; format <= 12; ++format) {
    const DisplayFormats formats{format, 1, 0};
    for (const auto& d : dates) {
      std::uint8_t stored[4];
      SaveDate(d[0], d[1], d[2], stored);
      const std::string text = ExpandDateToStr(formats, stored);
      int month = 0, day = 0, year = 0;
      ASSERT_EQ(str2datevars(formats, text, month, day, year), 0);
      if (format >= 7 && d[2] < 1920) continue;  // two-digit years cover 1920-2019
      // The check compares day counts, not the three variables. With a two-digit year, 01/02/1904
      // reads back as 2004, which is why the loop skips early years.
      EXPECT_EQ(ConvertDateToDays(month, day, year), LoadDays(stored))
          << "format " << format << " text " << text;
    }
  }
}

struct TimeCase {
  int format;
  int hour, minute, second;
  const char* text;
};

TEST(ExpandTime, EveryTimeFormat) {
  // Formats 0 and 1 are 12-hour with seconds, 2 is 24-hour with seconds, 3 is 12-hour without
  // seconds, and 4 is 24-hour without seconds. Hour 0 shows as 12 am and hour 12 as 12 pm. Seconds
  // are dropped, not rounded: 13:04:59 becomes 01:04 pm.
  const TimeCase cases[] = {
      {0, 0, 15, 5, "12:15:05 am"}, {1, 0, 15, 5, "12:15:05 am"}, {1, 11, 59, 0, "11:59:00 am"},
      {1, 12, 0, 1, "12:00:01 pm"}, {1, 23, 5, 6, "11:05:06 pm"}, {2, 0, 15, 5, "00:15:05"},
      {2, 23, 5, 6, "23:05:06"},    {3, 13, 4, 59, "01:04 pm"},   {3, 0, 0, 0, "12:00 am"},
      {4, 13, 4, 59, "13:04"},      {4, 0, 0, 0, "00:00"},
  };
  for (const auto& c : cases) {
    const DisplayFormats formats{1, c.format, 0};
    std::uint8_t stored[4];
    SaveTime(c.hour, c.minute, c.second, stored);
    EXPECT_EQ(ExpandTime(formats, stored), c.text) << "format " << c.format;
  }
}

TEST(ExpandTime, NoTimeInEveryFormatAndBack) {
  for (int format = 0; format <= 4; ++format) {
    const DisplayFormats formats{1, format, 0};
    std::uint8_t stored[4];
    // An hour of kNoTimeHour marks no time in every format. Parsing "No Time" gives that hour
    // back, with minute and second 0.
    SaveTime(kNoTimeHour, 0, 0, stored);
    EXPECT_EQ(ExpandTime(formats, stored), "No Time");
    int hour = 0, minute = 1, second = 1;
    EXPECT_EQ(str2timevars(formats, "No Time", hour, minute, second), 0);
    EXPECT_EQ(hour, kNoTimeHour);
    EXPECT_EQ(minute, 0);
    EXPECT_EQ(second, 0);
  }
}

struct TimeParseCase {
  int format;
  const char* text;
  int result, hour, minute, second;
};

TEST(Str2TimeVars, TwelveAndTwentyFourHourText) {
  // A result of -1 marks a rejected item: hour 24, minute 61, second 60 or a negative hour. On
  // rejection every output is 0 rather than left at -9. "14:00" in the 12-hour format without "pm"
  // is not rejected, yet it still yields 0.
  const TimeParseCase cases[] = {
      {3, "12:15 am", 0, 0, 15, 0},
      {3, "12:15 pm", 0, 12, 15, 0},
      {3, "14:00", 0, 0, 0, 0},  // above 11 without "pm": 0
      {1, "02:30:10 PM", 0, 14, 30, 10},
      {1, "02:30:10 Pm", 0, 2, 30, 10},  // only "pm" and "PM" count
      {0, "11:00:00 pm", 0, 23, 0, 0},
      {2, "23:59:59", 0, 23, 59, 59},
      {2, "24:00:00", -1, 0, 0, 0},
      {4, "1:61", -1, 0, 0, 0},
      {2, "10:20:60", -1, 0, 0, 0},
      {4, "10:20:30", 0, 10, 20, 0},  // formats without seconds ignore a third item
      {2, "7", 0, 7, 0, 0},
      {2, "", 0, 0, 0, 0},
      {2, "no time", 0, kNoTimeHour, 0, 0},
      {2, "-1:00:00", -1, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const DisplayFormats formats{1, c.format, 0};
    int hour = -9, minute = -9, second = -9;
    EXPECT_EQ(str2timevars(formats, c.text, hour, minute, second), c.result) << c.text;
    EXPECT_EQ(hour, c.hour) << c.text;
    EXPECT_EQ(minute, c.minute) << c.text;
    EXPECT_EQ(second, c.second) << c.text;
  }
}

TEST(Str2TimeVars, EveryFormatReadsBackEveryHour) {
  for (int format = 0; format <= 4; ++format) {
    const DisplayFormats formats{1, format, 0};
    // Formats 3 and 4 write no seconds, so the 9 seconds come back as 0.
    const bool seconds = format != 3 && format != 4;
    for (int h = 0; h < 24; ++h) {
      std::uint8_t stored[4];
      SaveTime(h, 7, 9, stored);
      int hour = -1, minute = -1, second = -1;
      ASSERT_EQ(str2timevars(formats, ExpandTime(formats, stored), hour, minute, second), 0);
      EXPECT_EQ(hour, h) << "format " << format;
      EXPECT_EQ(minute, 7);
      EXPECT_EQ(second, seconds ? 9 : 0);
    }
  }
}

TEST(ExpandLongToTimeDurStr, Durations) {
  // 90061 seconds is 25 hours, 1 minute and 1 second. Hours neither wrap at 24 nor get padded. A
  // negative count gets a leading minus, so -90 becomes -0:01:30.
  EXPECT_EQ(ExpandLongToTimeDurStr(90061), "25:01:01");
  EXPECT_EQ(ExpandLongToTimeDurStr(0), "0:00:00");
  EXPECT_EQ(ExpandLongToTimeDurStr(3599), "0:59:59");
  EXPECT_EQ(ExpandLongToTimeDurStr(-90), "-0:01:30");
  EXPECT_FALSE(ExpandLongToTimeDurStr(LONG_MIN).empty());
}

TEST(LocaleForms, ClassicLocaleShortDateAndMediumTime) {
  // The formatted forms follow the global locale, so the test switches it to classic and restores
  // it at the end. Note that the no-date text here is "No Date", while Date2Str writes "NO DATE".
  const std::locale saved = std::locale::global(std::locale::classic());
  std::uint8_t date[4];
  SaveDate(1, 31, 2004, date);
  EXPECT_EQ(ExpandDateToFormattedStr(date), "01/31/04");
  const std::uint8_t noDate[4] = {0, 0, 0, 0};
  EXPECT_EQ(ExpandDateToFormattedStr(noDate), "No Date");
  std::uint8_t time[4];
  SaveTime(13, 5, 9, time);
  EXPECT_EQ(ExpandTimeToFormattedString(time), "13:05:09");
  SaveTime(kNoTimeHour, 0, 0, time);
  EXPECT_EQ(ExpandTimeToFormattedString(time), "No Time");
  SaveTime(200, 0, 0, time);
  // Any hour past the valid range also reads as no time, not only kNoTimeHour.
  EXPECT_EQ(ExpandTimeToFormattedString(time), "No Time");
  std::locale::global(saved);
}

}  // namespace
}  // namespace corvane
