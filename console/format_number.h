#pragma once
// The printed form of a number.
#include <cstdint>
#include <string>

namespace domuscan {

// The plain printed form of a number: a sign character (a blank, or "-") and at most seven
// significant digits, in plain or exponent form ("200000", ".5", "1E+07", "1.5E-07").
std::string formatNumber(float value);
std::string formatNumber(std::int16_t value);

}  // namespace domuscan
