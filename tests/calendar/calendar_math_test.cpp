// Weekdays, month lengths and names, checked against the standard library's civil calendar.
#include "calendar/calendar_math.h"

#include <gtest/gtest.h>

#include <chrono>

namespace domuscan {
namespace {

namespace chr = std::chrono;

// The weekday of day 1 from the library's proleptic Gregorian days (0 Sunday).
int libraryWeekday(int month, int year) {
  const chr::year_month_day date{chr::year{year}, chr::month{static_cast<unsigned>(month)},
                                 chr::day{1}};
  // c_encoding runs from 0 for Sunday to 6 for Saturday, the numbering firstWeekday is compared
  // in; iso_encoding would give 7 for Sunday.
  return static_cast<int>(chr::weekday{chr::sys_days{date}}.c_encoding());
}

int libraryDays(int month, int year) {
  const chr::month_day_last monthLast{chr::month{static_cast<unsigned>(month)}};
  // The last day is resolved only together with the year, so February gives 29 for 2024 and 28 for
  // 2023.
  const chr::year_month_day_last last{chr::year{year}, monthLast};
  return static_cast<int>(static_cast<unsigned>(last.day()));
}

TEST(CalendarMath, FirstWeekdayMatchesCivilCalendarForEveryMonthOfEveryYear) {
  // The library's years run from -32767 to 32767; every month of every one of them.
  for (int year = -32767; year <= 32767; ++year) {
    // The counter is an int because a 16-bit one could never pass 32767 to end the loop. The
    // narrowing loses nothing within these bounds.
    const auto y = static_cast<std::int16_t>(year);
    for (int month = 1; month <= 12; ++month) {
      // ASSERT ends the test at the first wrong month, so a broken rule does not print hundreds of
      // thousands of failures.
      ASSERT_EQ(firstWeekday(static_cast<std::int16_t>(month), y), libraryWeekday(month, year))
          << month << "/" << year;
      ASSERT_EQ(daysInMonth(static_cast<std::int16_t>(month), y), libraryDays(month, year))
          << month << "/" << year;
    }
    // Month 13 is January of the next year. For 32767 that year is beyond the library's range, so
    // the next test checks it through the 400-year cycle.
    if (year < 32767) {
      ASSERT_EQ(firstWeekday(13, y), libraryWeekday(1, year + 1)) << year;
    }
  }
}

TEST(CalendarMath, YearsAtTheEndsOfTheRange) {
  // 400 Gregorian years are exactly 20871 weeks, so -32768 repeats -32368, and month 13 of
  // 32767 (January 32768) repeats January 32368.
  for (std::int16_t month = 1; month <= 12; ++month) {
    EXPECT_EQ(firstWeekday(month, -32768), firstWeekday(month, -32368)) << month;
    EXPECT_EQ(daysInMonth(month, -32768), daysInMonth(month, -32368)) << month;
  }
  EXPECT_EQ(firstWeekday(13, 32767), firstWeekday(1, 32368));
  // The step into the next year has to work from the lowest year as well.
  EXPECT_EQ(firstWeekday(13, -32768), firstWeekday(1, -32767));
}

TEST(CalendarMath, KnownFirstWeekdays) {
  struct Case {
    std::int16_t month, year, weekday;
  };
  // 1 January 2024 was a Monday, hence 1; month 13 of 2023 is the same day and must give the same
  // 1.
  for (const Case c : {Case{1, 2024, 1}, Case{2, 2024, 4}, Case{2, 2000, 2}, Case{3, 1900, 4},
                       Case{10, 2023, 0}, Case{1, 0, 6}, Case{13, 2023, 1}, Case{11, 1988, 2}}) {
    EXPECT_EQ(firstWeekday(c.month, c.year), c.weekday) << c.month << "/" << c.year;
  }
}

TEST(CalendarMath, LeapRuleWithRoundedDownRemainders) {
  struct Case {
    std::int16_t year, february;
  };
  // The 4, 100 and 400 year rules hold below zero too: -4 is a leap year, -100 is not, -400 is
  // again.
  for (const Case c :
       {Case{2000, 29}, Case{1900, 28}, Case{2024, 29}, Case{2023, 28}, Case{2100, 28},
        Case{1996, 29}, Case{0, 29}, Case{-400, 29}, Case{-100, 28}, Case{-4, 29}, Case{-1, 28}}) {
    EXPECT_EQ(daysInMonth(2, c.year), c.february) << c.year;
  }
  // Outside February the length must not depend on the year, whether negative or at either end of
  // the 16-bit range.
  EXPECT_EQ(daysInMonth(4, -7), 30);
  EXPECT_EQ(daysInMonth(1, 32767), 31);
  EXPECT_EQ(daysInMonth(12, -32768), 31);
}

TEST(CalendarMath, MonthNamesFromTheList) {
  const char* const names[] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                               "MAY",       "JUNE",     "JULY",     "AUGUST",
                               "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};
  for (std::int16_t month = 1; month <= 12; ++month) {
    EXPECT_EQ(monthName(month), names[month - 1]);
  }
}

}  // namespace
}  // namespace domuscan
