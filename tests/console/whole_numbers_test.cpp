// The program's own floor agrees with the C library's, bit for bit, at the edges that matter: the
// signs of zero, halves, the last fractions below 2^52, huge values, infinities and NaN.
#include "console/whole_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace domuscan {
namespace {

// Holds floorOf and isWhole against the C library's floor and trunc, first on a table of chosen
// values, then on doubles drawn from a fixed seed. Results of floorOf are compared through bitsOf,
// since == takes 0.0 and -0.0 as equal and would miss a lost sign.
std::uint64_t bitsOf(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

TEST(WholeNumbers, FloorIsTheCLibrarysFloorBitForBit) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  const double values[] = {0.0,
                           -0.0,
                           0.5,
                           -0.5,
                           1.5,
                           -1.5,
                           2.0,
                           -2.0,
                           0.9999999999999999,
                           -0.9999999999999999,
                           4503599627370495.5,  // the last half below 2^52
                           -4503599627370495.5,
                           4503599627370496.0,
                           -4503599627370497.0,
                           9007199254740993.0,
                           1e300,
                           -1e300,
                           std::numeric_limits<double>::denorm_min(),
                           -std::numeric_limits<double>::denorm_min(),
                           32767.999,
                           -32768.001,
                           kInfinity,
                           -kInfinity};
  for (const double value : values) {
    EXPECT_EQ(bitsOf(floorOf(value)), bitsOf(std::floor(value))) << value;
    // Both infinities must count as whole here, because floor returns them unchanged.
    EXPECT_EQ(isWhole(value), std::floor(value) == value) << value;
  }
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> anywhere(-1e17, 1e17);
  for (int i = 0; i < 10000; ++i) {
    // Doubles near 1e17 have no fraction bits left, so the divisor, running from 1 to 1000, brings
    // draws down to 1e14 and below, where neighbours lie at most 1/64 apart.
    const double value = anywhere(random) / static_cast<double>(1 + i % 1000);
    ASSERT_EQ(bitsOf(floorOf(value)), bitsOf(std::floor(value))) << value;
  }
  EXPECT_FALSE(isWhole(std::numeric_limits<double>::quiet_NaN()));
  // NaN has many bit patterns, so only its kind is checked.
  EXPECT_TRUE(std::isnan(floorOf(std::numeric_limits<double>::quiet_NaN())));
}

TEST(WholeNumbers, SingleValuesAreWholeAsTheirDoubles) {
  for (const float value :
       {0.0F, -0.0F, 0.1F, 16777215.0F, 16777217.0F, 8388607.5F, -8388607.5F, 1e15F, 3.4e38F}) {
    // 16777217 has no single-precision form and arrives as 16777216, while 8388607.5 is the last
    // half below 2^23.
    EXPECT_EQ(isWhole(value), std::trunc(value) == value) << value;
  }
}

}  // namespace
}  // namespace domuscan
