// Faults found by fuzzing the readers, at the storage layer.
#include <gtest/gtest.h>

#include "storage/DateTime.h"

namespace corvane {
namespace {

// Day numbers of dates long after those the handheld shows (kept from typed
// or imported text, or read from a file) give back the date they were made
// from: from the year 3369 on they gave a day of 0 or less.
TEST(StorageFuzzRegression, FarDayNumbersGiveBackTheirDate) {
  for (int year = 1904; year <= 9999; ++year) {
    for (const auto& [month, day] : {std::pair{1, 1}, std::pair{2, year % 4 ? 28 : 29},
                                     std::pair{12, 31}}) {
      const std::int32_t days = ConvertDateToDays(month, day, year);
      DateTriple d;
      NewDateDaysToDate(days, &d);
      ASSERT_EQ(d.year, year) << days;
      ASSERT_EQ(d.month, month) << days;
      ASSERT_EQ(d.day, day) << days;
    }
  }
}

}  // namespace
}  // namespace corvane
