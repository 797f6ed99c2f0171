#pragma once
// Whole numbers of floating-point values, exact and without the maths library: the program links
// no libm, which a call to floor or trunc would load at start at some optimisation levels.
#include <cstdint>

namespace domuscan {

// The largest whole number not above the value (the C library's floor): the sign of a zero is
// kept, and values of 2^52 or more in size, infinities and NaN are whole as they stand.
constexpr double floorOf(double value) {
  constexpr double kAllWhole = 4503599627370496.0;  // 2^52: from here on every double is whole
  if (!(value > -kAllWhole && value < kAllWhole)) return value;
  const auto truncated = static_cast<double>(static_cast<std::int64_t>(value));
  if (truncated == value) return value;
  return truncated > value ? truncated - 1 : truncated;
}

// Whether the value has no fraction (infinities count as whole, NaN does not).
constexpr bool isWhole(double value) { return floorOf(value) == value; }

}  // namespace domuscan
