#include "storage/DateTime.h"

#include <cstdint>
#include <cstdlib>

#include "storage/ByteOrder.h"

namespace corvane {
namespace {
constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
}

std::uint16_t PackDate(const DateTriple& d) {
  return static_cast<std::uint16_t>(((d.year - 1904) & 0x7F) | ((d.month & 0x0F) << 7) |
                                    ((d.day & 0x1F) << 11));
}

DateTriple UnpackDate(std::uint16_t packed) {
  DateTriple d;
  d.year = 1904 + (packed & 0x7F);
  d.month = (packed >> 7) & 0x0F;
  d.day = (packed >> 11) & 0x1F;
  return d;
}

std::int32_t ConvertDateToDays(int month, int day, int year) {
  // Computed wide: years and days from damaged input must not overflow.
  const std::int64_t y = year;
  std::int64_t days = (y - 1904) * 365;
  if (y > 1904) days += (y - 1904 + 3) / 4;  // leap years 1904 ... year - 1
  for (int m = 1; m < month && m <= 12; ++m) days += kMonthDays[m - 1];
  if (month > 2 && y % 4 == 0) ++days;
  days += std::int64_t{day} - 1;
  if (days > INT32_MAX) return INT32_MAX;
  if (days < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(days);
}

void NewDateDaysToDate(std::int32_t days, DateTriple* date) {
  int years = days / 365 + 4;  // years since 1900
  int remainder = days - 365 * (years - 4) - ((years - 1) / 4 - 1);
  // days / 365 runs ahead of the year by one more year for every 365 leap
  // days, so far dates step back more than once.
  while (remainder < 0) {
    years -= 1;
    remainder += 365;
    if (years % 4 == 0) remainder += 1;
  }
  // Far before 1904 the leap-day count above goes the other way and leaves
  // more than a year over: carry it into the years, so that a damaged
  // file's day number still gives a day of a month.
  while (remainder > (years % 4 == 0 ? 366 : 365)) {
    remainder -= years % 4 == 0 ? 366 : 365;
    years += 1;
  }
  if (remainder == 0) {
    date->year = 1900 + years - 1;
    date->month = 12;
    date->day = 31;
    return;
  }
  int month = 0;
  while (month < 11) {
    int length = kMonthDays[month];
    if (month == 1 && years % 4 == 0 && remainder > 59 - 31) length = 29;
    if (remainder <= length) break;
    remainder -= length;
    ++month;
  }
  date->year = 1900 + years;
  date->month = month + 1;
  date->day = remainder;
}

void SaveDate(int month, int day, int year, std::uint8_t out[4]) {
  StoreLE32(out, static_cast<std::uint32_t>(ConvertDateToDays(month, day, year)));
}

std::int32_t LoadDays(const std::uint8_t in[4]) { return static_cast<std::int32_t>(LoadLE32(in)); }

void ExpandDate(const std::uint8_t in[4], DateTriple* date) { NewDateDaysToDate(LoadDays(in), date); }

void SaveTime(int hour, int minute, int second, std::uint8_t out[4]) {
  out[0] = static_cast<std::uint8_t>(second);
  out[1] = static_cast<std::uint8_t>(minute);
  out[2] = static_cast<std::uint8_t>(hour);
  out[3] = 0;
}

long ExpandTimeToLong(const std::uint8_t in[4]) {
  const int hour = in[2] == kNoTimeHour ? 0 : in[2];
  return long{hour} * 3600 + long{in[1]} * 60 + long{in[0]};
}

void ExpandLongToTimeVars(long seconds, int* hour, int* minute, int* second) {
  *hour = static_cast<int>(seconds / 3600);
  *minute = static_cast<int>((seconds % 3600) / 60);
  *second = static_cast<int>(seconds % 60);
}

std::int32_t InterpretDateValue(const char* text) {
  long v = text ? std::strtol(text, nullptr, 10) : 0;
  if (v < 0) v = 0;
  if (v > kLastValidDay) v = kLastValidDay;
  return static_cast<std::int32_t>(v);
}

}  // namespace corvane
