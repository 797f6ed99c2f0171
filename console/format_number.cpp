// Numbers printed in their plain form: seven significant digits, plain or with an exponent.
#include "console/format_number.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace domuscan {

namespace {

// Up to seven significant digits, read as an integer times 10 to the power exponent.
struct Digits {
  char text[8] = {};
  int count = 0;
  int exponent = 0;
};

// The value's 16-digit decimal expansion cut to seven digits: an eighth digit of 5 or more
// rounds up, carrying into a new leading digit when all seven were nines.
Digits sevenDigits(double magnitude) {
  char expansion[32];
  std::snprintf(expansion, sizeof expansion, "%.15e", magnitude);
  // expansion is "d.ddddddddddddddde+XX": digit 1, then digits 2 to 16 after the point.
  char sixteen[16];
  sixteen[0] = expansion[0];
  for (int i = 1; i < 16; ++i) sixteen[i] = expansion[i + 1];
  int power = std::atoi(expansion + 18);  // power of ten of the leading digit

  Digits digits;
  for (int i = 0; i < 7; ++i) digits.text[i] = sixteen[i];
  if (sixteen[7] >= '5') {
    int i = 6;
    while (i >= 0 && digits.text[i] == '9') digits.text[i--] = '0';
    if (i >= 0) {
      ++digits.text[i];
    } else {
      digits.text[0] = '1';  // 9999999.5 and up: 1 followed by zeros, one power higher
      ++power;
    }
  }
  int count = 7;
  while (count > 1 && digits.text[count - 1] == '0') --count;
  digits.text[count] = '\0';
  digits.count = count;
  digits.exponent = power - (count - 1);
  return digits;
}

std::string digitsForm(const Digits& d) {
  const int n = d.count;
  const int e = d.exponent;
  std::string out;
  if (std::abs(e) <= 7 && n + e <= 7) {
    if (e >= 0) {
      out.assign(d.text, n);
      out.append(e, '0');
    } else if (n + e > 0) {
      out.assign(d.text, n + e);
      out += '.';
      out.append(d.text + n + e, -e);
    } else {
      out = '.';
      out.append(-(n + e), '0');
      out.append(d.text, n);
    }
    return out;
  }
  out += d.text[0];
  if (n > 1) {
    out += '.';
    out.append(d.text + 1, n - 1);
  }
  const int power = e + n - 1;
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%02d", power < 0 ? '-' : '+', std::abs(power));
  out += tail;
  return out;
}

}  // namespace

std::string formatNumber(float value) {
  // No entry or file item yields an infinity or a NaN; should one arise, it prints as the
  // nearest single value rather than as text no reader of the data file would take back.
  if (std::isnan(value)) value = 0;
  if (std::isinf(value)) value = std::copysign(std::numeric_limits<float>::max(), value);
  if (value == 0) return " 0";
  const double wide = value;
  std::string out(1, std::signbit(wide) ? '-' : ' ');
  out += digitsForm(sevenDigits(std::fabs(wide)));
  return out;
}

std::string formatNumber(std::int16_t value) {
  const int wide = value;
  std::string out(1, wide < 0 ? '-' : ' ');
  out += std::to_string(std::abs(wide));
  return out;
}

}  // namespace domuscan
