// Reading numbers: forms, blanks, the used count, type marks, errors and exact conversion.
#include "console/parse_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace domuscan {
namespace {

struct Case {
  std::string text;
  double value;
  std::size_t used;
  bool hasDigits;
  NumberError error = NumberError::None;
};

constexpr auto Overflow = NumberError::Overflow;
constexpr auto TypeMismatch = NumberError::TypeMismatch;

TEST(ParseNumber, Forms) {
  const Case cases[] = {
      {"12ABC", 12, 2, true},
      {"ABC", 0, 0, false},
      {"", 0, 0, false},
      {"1E3", 1000, 3, true},
      {"1.5.2", 1.5, 3, true},
      {"5.", 5, 2, true},
      {".5", 0.5, 2, true},
      {"-.5", -0.5, 3, true},
      {"+7", 7, 2, true},
      {"-", 0, 1, false},
      {".", 0, 1, false},
      {"-0", 0, 2, true},
      // Blanks anywhere, before and inside; trailing blanks are not part of the number.
      {"1 000", 1000, 5, true},
      {"- 5", -5, 3, true},
      {"  42  ", 42, 4, true},
      {"1\t2\n3\r4", 1234, 7, true},
      {"2 5", 25, 3, true},
      {"1 E 2", 100, 5, true},
      // Exponents: E or D in either case, a sign, no digits giving the power 0.
      {"1e3", 1000, 3, true},
      {"1D3", 1000, 3, true},
      {"1d-2", 0.01, 4, true},
      {"2.5E+2", 250, 6, true},
      {"7E", 7, 2, true},
      {"7E-", 7, 3, true},
      {"7EX", 7, 2, true},
      {"E5", 0, 0, false},
      {" 1.234568E+07", 12345680, 13, true},
      {"-1.5E-07", -1.5e-7, 8, true},
      // Radix forms: up to FFFF 16-bit two's complement, above it the whole number itself.
      {"&H1F", 31, 4, true},
      {"&hff", 255, 4, true},
      {"&HFFFF", -1, 6, true},
      {"&H0FFFF", -1, 7, true},
      {"&H8000", -32768, 6, true},
      {"&H7FFF", 32767, 6, true},
      {"&H10000", 65536, 7, true},
      {"&H0010000", 65536, 9, true},
      {"&H1 0000", 65536, 8, true},
      {"&HFFFFF", 1048575, 7, true},
      {"&H7FFFFFFF", 2147483647, 10, true},
      {"&HFFFFFFFFFFFFFFFF", 18446744073709551615.0, 18, true},
      {"&O17", 15, 4, true},
      {"&o17", 15, 4, true},
      {"&17", 15, 3, true},
      {"&18", 1, 2, true},
      {"&O177777", -1, 8, true},
      {"&O200000", 65536, 8, true},
      {"&177777", -1, 7, true},
      {"&777777", 262143, 7, true},
      {"&HG", 0, 2, false},
      // Beyond 64 bits: rounded to the nearest double, a tie to even, the digits past the
      // 64th still deciding a tie; beyond the double range Overflow.
      {"&H10000000000000800", 0x1p64, 19, true},
      {"&H10000000000000801", 0x1.0000000000001p64, 19, true},
      {"&H10000000000000800000001", 0x1.0000000000001p88, 25, true},
      {"&O1" + std::string(341, '0'), 0x1p1023, 344, true},
      {"&O1" + std::string(342, '0'), 0, 345, true, Overflow},
      {"&HFFFFFFFFFFFFF8" + std::string(242, '0'), std::numeric_limits<double>::max(), 258, true},
      {"&HFFFFFFFFFFFFFB" + std::string(242, 'F'), std::numeric_limits<double>::max(), 258, true},
      {"&HFFFFFFFFFFFFFC" + std::string(242, '0'), 0, 258, true, Overflow},
      {"&H" + std::string(256, 'F'), 0, 258, true, Overflow},
      {"&H" + std::string(1000, 'F') + "%", 0, 1002, true, Overflow},
      // Type marks.
      {"5!", 5, 2, true},
      {"2.5#", 2.5, 4, true},
      {"12%", 12, 3, true},
      {"-32768%", -32768, 7, true},
      {"32768%", 32768, 6, true, TypeMismatch},
      {"2.5%", 2.5, 4, true, TypeMismatch},
      {"70000&", 70000, 6, true},
      {"2147483648&", 2147483648.0, 11, true},  // "&" takes any whole number
      {"1E20&", 1e20, 5, true},
      {"1.5&", 1.5, 4, true, TypeMismatch},
      {"&HFFFF%", -1, 7, true},
      {"&H8000%", -32768, 7, true},
      {"&H10000%", 65536, 8, true, TypeMismatch},
      {"&O200000%", 65536, 9, true, TypeMismatch},
      {"&H10000&", 65536, 8, true},
      {"&H7FFFFFFF&", 2147483647, 11, true},
      {"&H10000!", 65536, 8, true},
      {"&777777#", 262143, 8, true},
      // The double range: beyond it Overflow, below it 0.
      {"1E309", 0, 5, true, Overflow},
      {"1.7976931348623157E308", 1.7976931348623157e308, 22, true},
      {"1E-400", 0, 6, true},
      {"1E99999999999999999999", 0, 22, true, Overflow},
      {"1E-99999999999999999999", 0, 23, true},
      {"0.000E999999", 0, 12, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ParsedNumber number = parseNumber(c.text);
    EXPECT_EQ(number.error, c.error);
    if (c.error == NumberError::None) {
      EXPECT_EQ(number.value, c.value);
    }
    EXPECT_EQ(number.used, c.used);
    EXPECT_EQ(number.hasDigits, c.hasDigits);
  }
}

TEST(ParseNumber, NoNegativeZero) {
  EXPECT_FALSE(std::signbit(parseNumber("-0").value));
  EXPECT_FALSE(std::signbit(parseNumber("-1E-999").value));
}

// Only the first 18 significant digits count; later ones only scale the number.
TEST(ParseNumber, EighteenSignificantDigits) {
  EXPECT_EQ(parseNumber("1234567890123456789").value, 1234567890123456780.0);
  EXPECT_EQ(parseNumber("0.0001234567890123456789").value, 0.000123456789012345678);
  // Just above the midpoint between 1 and the next double, but only by its 19th digit.
  EXPECT_EQ(parseNumber("1.000000000000000111").value, 1.0);
  EXPECT_EQ(parseNumber("1.00000000000000012").value, 1.0000000000000002);
  EXPECT_EQ(parseNumber("1" + std::string(400, '0')).error, NumberError::Overflow);
  EXPECT_EQ(parseNumber("." + std::string(400, '0') + "1").value, 0);
}

// Digits that a double accumulation would misround.
TEST(ParseNumber, CorrectlyRounded) {
  EXPECT_EQ(parseNumber("0.1").value, 0.1);
  EXPECT_EQ(parseNumber("123.456").value, 123.456);
  EXPECT_EQ(parseNumber("9007199254740993").value, 9007199254740992.0);  // tie to even
  EXPECT_EQ(parseNumber("2.2250738585072011E-308").value, 2.2250738585072011e-308);
  EXPECT_EQ(parseNumber("4.9E-324").value, std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(parseNumber("3.4028235E38").value, 3.4028235e38);
}

TEST(ParseNumber, ErrorMessages) {
  EXPECT_EQ(errorMessage(NumberError::Overflow), "Overflow");
  EXPECT_EQ(errorMessage(NumberError::TypeMismatch), "Type mismatch");
}

}  // namespace
}  // namespace domuscan
