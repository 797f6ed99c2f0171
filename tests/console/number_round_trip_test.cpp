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

// Whether a single-precision value is one of seven significant digits or fewer: the C library
// prints it with seven and reads that back as the same value.
bool isSevenDigitValue(float value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.6e", static_cast<double>(value));
  return std::strtof(text, nullptr) == value;
}

// Whether `got` lies within half a unit of the seventh significant digit of `value`, give or take
// the single-precision step at got (the nearest single to the rounded decimal).
bool withinHalfASeventhDigit(float value, float got) {
  if (value == 0) return got == 0;
  const double magnitude = std::fabs(static_cast<double>(value));
  const double unit = std::pow(10.0, std::floor(std::log10(magnitude)) - 6);
  const double step = std::fabs(static_cast<double>(std::nextafter(got, 0.0f)) - got);
  return std::fabs(static_cast<double>(got) - value) <= unit / 2 + step;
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

// For a million values, the C library as the oracle: what the printed form reads back as is a
// value of at most seven digits, and the nearest one to the value.
TEST(NumberRoundTrip, PrintedFormReadsBackAsTheNearestSevenDigitValue) {
  const std::vector<float> values = sample();
  ASSERT_GE(values.size(), 1'000'000u);
  std::size_t failures = 0;
  for (float v : values) {
    const float got = readBack(v);
    if (!isSevenDigitValue(got) || !withinHalfASeventhDigit(v, got)) {
      if (++failures <= 10) {
        ADD_FAILURE() << "value " << std::hexfloat << v << std::defaultfloat << " printed as ["
                      << formatNumber(v) << "] reads back " << got;
      }
    }
  }
  EXPECT_EQ(failures, 0u);
}

// The forms and values by example, halves among them: a half in the eighth digit rounds away
// from zero, not to even.
TEST(NumberRoundTrip, ExamplesOfPrintedFormsAndTheirValues) {
  struct Case {
    float value;
    std::string printed;
    float readBack;
  };
  const Case cases[] = {
      {12345678.0f, " 1.234568E+07", 12345680.0f},
      {1.0f / 3, " .3333333", 0.3333333f},
      {-0.25f, "-.25", -0.25f},
      {0.012345678f, " 1.234568E-02", 0.01234568f},
      {2.5f, " 2.5", 2.5f},
      {1234567.5f, " 1234568", 1234568.0f},
      {1234568.5f, " 1234569", 1234569.0f},
      {-1234568.5f, "-1234569", -1234569.0f},
      {0.0f, " 0", 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatNumber(c.value), c.printed) << c.printed;
    EXPECT_EQ(readBack(c.value), c.readBack) << c.printed;
  }
}

}  // namespace
}  // namespace domuscan
