#pragma once
// Calendar arithmetic for the calendar dialogue, in the Gregorian calendar.
#include <cstdint>
#include <string>

namespace domuscan {

// Weekday (0 Sunday to 6 Saturday) of day 1 of a month, in the Gregorian calendar extended
// backwards; month 13 is January of the following year.
std::int16_t firstWeekday(std::int16_t month, std::int16_t year);
// 28 to 31, for months 1 to 12.
std::int16_t daysInMonth(std::int16_t month, std::int16_t year);
// "JANUARY" to "DECEMBER" for months 1 to 12.
std::string monthName(std::int16_t month);

}  // namespace domuscan
