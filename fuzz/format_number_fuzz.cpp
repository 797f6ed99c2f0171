// formatNumber over every 32-bit pattern: the printed form is the one worked out here digit by
// digit from the 16-digit expansion, and reading it back gives the value rounded to seven
// significant digits.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "console/format_number.h"
#include "console/parse_number.h"

using namespace domuscan;

namespace {

struct Digits {
  std::string digits;  // 1 to 7 digits, no trailing zero
  int exponent = 0;    // the value is digits * 10^exponent
};

// The 16-significant-digit expansion cut to seven digits, an eighth digit of 5 or more rounding up.
Digits sevenDigits(double magnitude) {
  char expansion[40];
  std::snprintf(expansion, sizeof expansion, "%.15e", magnitude);
  std::string digits;
  digits += expansion[0];
  digits.append(expansion + 2, 15);
  int power = std::atoi(std::strchr(expansion, 'e') + 1);  // of the first digit
  std::string kept = digits.substr(0, 7);
  if (digits[7] >= '5') {
    int at = 6;
    while (at >= 0 && kept[static_cast<std::size_t>(at)] == '9')
      kept[static_cast<std::size_t>(at--)] = '0';
    if (at < 0) {
      kept = "1" + kept.substr(0, 6);
      ++power;
    } else {
      ++kept[static_cast<std::size_t>(at)];
    }
  }
  Digits result{kept, power - 6};
  while (result.digits.size() > 1 && result.digits.back() == '0') {
    result.digits.pop_back();
    ++result.exponent;
  }
  return result;
}

std::string expectedForm(float value) {
  if (std::isnan(value)) value = 0;
  if (std::isinf(value)) value = std::copysign(std::numeric_limits<float>::max(), value);
  if (value == 0) return " 0";
  const std::string sign = value < 0 ? "-" : " ";
  const Digits d = sevenDigits(std::fabs(static_cast<double>(value)));
  const int n = static_cast<int>(d.digits.size());
  const int e = d.exponent;
  if (std::abs(e) <= 7 && n + e <= 7) {
    if (e >= 0) return sign + d.digits + std::string(static_cast<std::size_t>(e), '0');
    if (n + e > 0) {
      return sign + d.digits.substr(0, static_cast<std::size_t>(n + e)) + "." +
             d.digits.substr(static_cast<std::size_t>(n + e));
    }
    return sign + "." + std::string(static_cast<std::size_t>(-(n + e)), '0') + d.digits;
  }
  std::string out = sign + d.digits.substr(0, 1);
  if (n > 1) out += "." + d.digits.substr(1);
  const int power = e + n - 1;
  char tail[8];
  std::snprintf(tail, sizeof tail, "E%c%02d", power < 0 ? '-' : '+', std::abs(power));
  return out + tail;
}

[[noreturn]] void fail(float value, const std::string& got, const std::string& want,
                       const char* what) {
  std::fprintf(stderr, "formatNumber(%.9g): %s: got [%s] want [%s]\n", static_cast<double>(value),
               what, got.c_str(), want.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  std::uint32_t bits;
  std::memcpy(&bits, data, 4);
  float value;
  std::memcpy(&value, &bits, 4);

  const std::string got = formatNumber(value);
  const std::string want = expectedForm(value);
  if (got != want) fail(value, got, want, "printed form");

  const ParsedNumber back = parseNumber(got);
  if (back.error != NumberError::None || back.used != got.size())
    fail(value, got, want, "does not read back");
  if (!std::isfinite(value)) return 0;
  // The seven digits read as a decimal number, then rounded to single precision.
  const Digits d = sevenDigits(std::fabs(static_cast<double>(value)));
  const std::string decimal = (value < 0 ? "-" : "") + d.digits + "e" + std::to_string(d.exponent);
  const float rounded =
      value == 0 ? 0.0f : static_cast<float>(std::strtod(decimal.c_str(), nullptr));
  if (static_cast<float>(back.value) != rounded)
    fail(value, got, decimal, "reads back as another value");
  return 0;
}
