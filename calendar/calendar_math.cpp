// Calendar arithmetic: the weekday of a month's first day, month lengths, month names.
#include "calendar/calendar_math.h"

#include <cstddef>
#include <string_view>

namespace domuscan {

namespace {

// Two decimal digits a month, January first.
constexpr std::string_view kDayCounts = "312831303130313130313031";
// Twelve names, each followed by a comma.
constexpr std::string_view kMonthNames =
    "JANUARY,FEBRUARY,MARCH,APRIL,MAY,JUNE,JULY,AUGUST,SEPTEMBER,OCTOBER,NOVEMBER,DECEMBER,";

// Division and remainder rounded towards minus infinity, so negative years count like others.
constexpr long floorDiv(long a, long b) {
  const long q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
constexpr long floorMod(long a, long b) { return a - floorDiv(a, b) * b; }

constexpr bool isLeapYear(long year) {
  return floorMod(year, 4) == 0 && (floorMod(year, 100) != 0 || floorMod(year, 400) == 0);
}

}  // namespace

std::int16_t firstWeekday(std::int16_t month, std::int16_t year) {
  long m = month;
  long y = year;
  // Months beyond December (13 is January of the next year) or before January carry into the
  // year, so any month number names a real month.
  y += floorDiv(m - 1, 12);
  m = floorMod(m - 1, 12) + 1;
  // January and February count as months 13 and 14 of the year before.
  if (m <= 2) {
    m += 12;
    y -= 1;
  }
  const long t = 2 * m + floorDiv(3 * (m + 1), 5) + y + floorDiv(y, 4) - floorDiv(y, 100) +
                 floorDiv(y, 400) + 3;
  return static_cast<std::int16_t>(floorMod(floorMod(t, 7) + 6, 7));
}

std::int16_t daysInMonth(std::int16_t month, std::int16_t year) {
  if (month < 1 || month > 12) return 0;
  const std::size_t at = 2 * static_cast<std::size_t>(month - 1);
  int days = (kDayCounts[at] - '0') * 10 + (kDayCounts[at + 1] - '0');
  if (month == 2 && isLeapYear(year)) ++days;
  return static_cast<std::int16_t>(days);
}

std::string monthName(std::int16_t month) {
  if (month < 1 || month > 12) return {};
  std::size_t start = 0;
  for (int i = 1; i < month; ++i) start = kMonthNames.find(',', start) + 1;
  return std::string(kMonthNames.substr(start, kMonthNames.find(',', start) - start));
}

}  // namespace domuscan
