// The printed form of numbers: sign character, seven significant digits, plain or exponent form.
#include "console/format_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace domuscan {
namespace {

struct FloatCase {
  float value;
  const char* printed;
};

void expectAll(std::initializer_list<FloatCase> cases) {
  for (const FloatCase& c : cases) {
    EXPECT_EQ(formatNumber(c.value), c.printed) << "value " << c.value;
  }
}

TEST(FormatNumber, TableOfForms) {
  expectAll({
      {200000.0f, " 200000"},
      {25.0f, " 25"},
      {2.5f, " 2.5"},
      {0.5f, " .5"},
      {-3.0f, "-3"},
      {-0.25f, "-.25"},
      {-0.5f, "-.5"},
      {0.1f, " .1"},
      {1.0f / 3.0f, " .3333333"},
      {2.0f / 3.0f, " .6666667"},
      {123.456f, " 123.456"},
      {10000000.0f, " 1E+07"},
      {0.0001f, " .0001"},
      {0.0000001f, " .0000001"},
      {0.00000015f, " 1.5E-07"},
      {0.012345678f, " 1.234568E-02"},
      {0.0123f, " .0123"},
      {-0.00000001f, "-1E-08"},
      {3.4E+38f, " 3.4E+38"},
      {0.0f, " 0"},
      {-0.0f, " 0"},
      {1.0f, " 1"},
      {1988.0f, " 1988"},
  });
}

TEST(FormatNumber, WholeNumbersOfSevenDigitsArePlainEightAreRounded) {
  expectAll({
      {1000000.0f, " 1000000"},
      {1234567.0f, " 1234567"},
      {9999999.0f, " 9999999"},
      {-9999999.0f, "-9999999"},
      {12345678.0f, " 1.234568E+07"},
      {10000001.0f, " 1E+07"},
      {99999990.0f, " 9.999999E+07"},
      // An eighth digit of 5 rounds up, also where it is exactly half: not to the even digit.
      {10000005.0f, " 1.000001E+07"},
      {16777205.0f, " 1.677721E+07"},
      {100000000.0f, " 1E+08"},
      {120000000.0f, " 1.2E+08"},
  });
}

TEST(FormatNumber, PlainAndExponentThresholds) {
  expectAll({
      {0.0000012f, " .0000012"},   // digits 12, power -7: plain
      {0.00000125f, " 1.25E-06"},  // digits 125, power -8: exponent form
      {0.00000001f, " 1E-08"},
      {0.9999999f, " .9999999"},
      // Single values near powers of ten lie just below them: the rounding carries.
      {0.01f, " .01"},
      {0.00001f, " .00001"},
      {0.000001f, " .000001"},
      {1E+11f, " 1E+11"},
      {0.0009765625f, " 9.765625E-04"},   // seven digits after three zeros: power -10
      {0.00048828125f, " 4.882813E-04"},  // exact half at the eighth digit rounds up
      {0.0390625f, " .0390625"},
      {1234.5678f, " 1234.568"},
      {999999.94f, " 999999.9"},
      {9999999.5f, " 1E+07"},
      {1.5E+07f, " 1.5E+07"},
      {-1.5E+07f, "-1.5E+07"},
  });
}

TEST(FormatNumber, ExtremesOfSinglePrecision) {
  expectAll({
      {std::numeric_limits<float>::max(), " 3.402823E+38"},
      {-std::numeric_limits<float>::max(), "-3.402823E+38"},
      {std::numeric_limits<float>::min(), " 1.175494E-38"},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
      {-std::numeric_limits<float>::denorm_min(), "-1.401298E-45"},
      {std::numeric_limits<float>::denorm_min() * 3, " 4.203895E-45"},
      {std::nextafter(std::numeric_limits<float>::min(), 0.0f), " 1.175494E-38"},
      {std::numeric_limits<float>::infinity(), " 3.402823E+38"},
      {-std::numeric_limits<float>::infinity(), "-3.402823E+38"},
      {std::numeric_limits<float>::quiet_NaN(), " 0"},
      {1E+10f, " 1E+10"},
      {1E-10f, " 1E-10"},
  });
}

TEST(FormatNumber, IntegersPrintLikeSingles) {
  struct IntegerCase {
    std::int16_t value;
    const char* printed;
  };
  for (const IntegerCase& c :
       {IntegerCase{1988, " 1988"}, IntegerCase{-5, "-5"}, IntegerCase{0, " 0"},
        IntegerCase{32767, " 32767"}, IntegerCase{-32768, "-32768"}}) {
    EXPECT_EQ(formatNumber(c.value), c.printed) << "value " << c.value;
  }
}

}  // namespace
}  // namespace domuscan
