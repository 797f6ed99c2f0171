#include "console/format_number.h"
namespace domuscan {
std::string formatNumber(float) { return " 0"; }
std::string formatNumber(std::int16_t) { return " 0"; }
}  // namespace domuscan
