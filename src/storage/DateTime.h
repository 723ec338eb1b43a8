// Dates and times as stored inside field values. A date is a day count from
// 1 January 1904 (day 0 = no date); a time is the bytes second, minute,
// hour, 0, with hour 255 meaning no time.
#pragma once

#include <cstdint>

namespace corvane {

inline constexpr int kNoTimeHour = 255;
inline constexpr std::int32_t kLastValidDay = 47117;  // 31 December 2032

struct DateTriple {
  int month = 1;
  int day = 1;
  int year = 1904;  // four digits
};

// Packs year - 1904 in bits 0-6, month in bits 7-10, day in bits 11-15.
std::uint16_t PackDate(const DateTriple& date);
DateTriple UnpackDate(std::uint16_t packed);

std::int32_t ConvertDateToDays(int month, int day, int year);
void NewDateDaysToDate(std::int32_t days, DateTriple* date);
void SaveDate(int month, int day, int year, std::uint8_t out[4]);
void ExpandDate(const std::uint8_t in[4], DateTriple* date);
std::int32_t LoadDays(const std::uint8_t in[4]);

void SaveTime(int hour, int minute, int second, std::uint8_t out[4]);
// Seconds since midnight; no time counts as 0.
long ExpandTimeToLong(const std::uint8_t in[4]);
void ExpandLongToTimeVars(long seconds, int* hour, int* minute, int* second);

// A day number given as text, clamped to the dates the handheld shows.
std::int32_t InterpretDateValue(const char* text);

}  // namespace corvane
