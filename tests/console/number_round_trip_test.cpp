// A printed single-precision number reads back as the value rounded to seven significant digits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "console/format_number.h"
#include "console/parse_number.h"

namespace domuscan {
namespace {

// The value rounded to seven significant digits the way the printed form rounds: from its
// 16-digit decimal expansion, an eighth digit of 5 or more rounding up; then the nearest single.
float sevenDigitValue(float value) {
  // Both zeros return here as plain 0, so the digits below start with a nonzero one. The sign of
  // zero is lost, but the test's != treats 0 and -0 as equal.
  if (value == 0) return 0;
  char expansion[40];
  // The text has the shape d.ddddddddddddddde±xx, so index 0 and indexes 2 to 7 hold the seven
  // kept digits and index 8 holds the eighth, which decides the rounding.
  std::snprintf(expansion, sizeof expansion, "%.15e", std::fabs(static_cast<double>(value)));
  std::string digits;
  digits += expansion[0];
  digits.append(expansion + 2, 6);
  // The seven digits are read as a whole number, so the exponent drops by 6: 12345678 gives
  // 1234567 with power 1, and after rounding 1234568e1, which is 12345680.
  int power = std::atoi(std::strchr(expansion, 'e') + 1) - 6;
  if (expansion[8] >= '5') {
    int i = 6;
    while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') {
      digits[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    // All seven digits were 9, so the carry ran off the front: 9999999 rounds up to 1000000 with
    // the power one higher.
    if (i < 0) {
      digits = "1000000";
      ++power;
    } else {
      ++digits[static_cast<std::size_t>(i)];
    }
  }
  const std::string decimal = digits + "e" + std::to_string(power);
  const float magnitude = std::strtof(decimal.c_str(), nullptr);
  return value < 0 ? -magnitude : magnitude;
}

float readBack(float value) { return static_cast<float>(parseNumber(formatNumber(value)).value); }

std::vector<float> sample() {
  std::vector<float> values;
  const float specials[] = {std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min(),
                            0.1f,
                            1.0f / 3,
                            2.0f / 3,
                            123.456f,
                            12345678.0f,
                            9999999.0f,
                            99999995.0f,
                            0.00000015f,
                            0.012345678f};
  for (float v : specials) values.push_back(v);
  // 1e-45 reads as the smallest subnormal, so its lower neighbour is 0 and zero is in the sample
  // too. At the top, 1e38 and its neighbours are still finite.
  for (int power = -45; power <= 38; ++power) {
    const float ten = std::strtof(("1e" + std::to_string(power)).c_str(), nullptr);
    values.push_back(ten);
    values.push_back(std::nextafter(ten, 0.0f));
    values.push_back(std::nextafter(ten, std::numeric_limits<float>::infinity()));
  }
  for (std::int32_t whole = 9999990; whole <= 10000010; ++whole) {
    values.push_back(static_cast<float>(whole));
  }
  // The size is taken before the loop because the loop itself makes the vector longer.
  const std::size_t chosen = values.size();
  for (std::size_t i = 0; i < chosen; ++i) values.push_back(-values[i]);
  std::mt19937 generator(20240611);
  while (values.size() < 1'100'000) {
    const std::uint32_t bits = generator();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    // Random bit patterns spread over every exponent; NaN is dropped because it would never
    // compare equal, and infinities have no digits.
    if (std::isfinite(v)) values.push_back(v);
  }
  return values;
}

TEST(NumberRoundTrip, PrintedFormReadsBackAsSevenDigitValue) {
  const std::vector<float> values = sample();
  ASSERT_GE(values.size(), 1'000'000u);
  std::size_t failures = 0;
  for (float v : values) {
    const float want = sevenDigitValue(v);
    const float got = readBack(v);
    if (got != want) {
      if (++failures <= 10) {
        ADD_FAILURE() << "value " << std::hexfloat << v << std::defaultfloat << " printed as ["
                      << formatNumber(v) << "] reads back " << got << ", expected " << want;
      }
    }
  }
  EXPECT_EQ(failures, 0u);
}

TEST(NumberRoundTrip, OracleAgreesWithThePrintedExamples) {
  EXPECT_EQ(sevenDigitValue(12345678.0f), 12345680.0f);
  EXPECT_EQ(sevenDigitValue(1.0f / 3), 0.3333333f);
  EXPECT_EQ(sevenDigitValue(-0.25f), -0.25f);
  EXPECT_EQ(sevenDigitValue(0.012345678f), 0.01234568f);
  EXPECT_EQ(sevenDigitValue(2.5f), 2.5f);
}

}  // namespace
}  // namespace domuscan
