#include "calendar/calendar_math.h"
namespace domuscan {
std::int16_t firstWeekday(std::int16_t, std::int16_t) { return 0; }
std::int16_t daysInMonth(std::int16_t, std::int16_t) { return 31; }
std::string monthName(std::int16_t) { return {}; }
}  // namespace domuscan
