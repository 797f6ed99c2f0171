// Numbers read from text: decimal, exponent and radix forms, to the nearest double.
#include "console/parse_number.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/whole_numbers.h"

namespace domuscan {

namespace {

constexpr int kSignificantDigits = 18;
// Far beyond any power a double can reach, small enough to add digit counts to without overflow.
constexpr long kExponentCap = 100000;
// Bits of a radix number beyond its leading 64 that still matter: past these it is beyond the
// double range whatever they hold.
constexpr int kRadixDroppedCap = 2048;

constexpr bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads the text character by character with blanks skipped, remembering where the last
// character that belonged to the number ended.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  // The next character that is not a blank, or 0 at the end.
  char peek() {
    std::size_t at = position_;
    while (at < text_.size() && isBlank(text_[at])) ++at;
    next_ = at;
    return at < text_.size() ? text_[at] : '\0';
  }
  // Takes the character that peek showed.
  void take() {
    position_ = next_ + 1;
    used_ = position_;
  }
  std::size_t used() const { return used_; }

 private:
  std::string_view text_;
  std::size_t position_ = 0;
  std::size_t next_ = 0;
  std::size_t used_ = 0;
};

// The digits of an &H, &O or & number, read as a whole number: up to hexadecimal FFFF as a
// 16-bit two's complement value, above it as the number itself, rounded to the nearest double.
void readRadix(Scanner& scanner, ParsedNumber& result) {
  int bitsPerDigit = 3;
  const char letter = scanner.peek();
  if (letter == 'H' || letter == 'h') {
    bitsPerDigit = 4;
    scanner.take();
  } else if (letter == 'O' || letter == 'o') {
    scanner.take();
  }
  const int base = 1 << bitsPerDigit;
  // The value is leading times 2 to the power dropped, plus less than that power; dropped digits
  // only count for the magnitude and, when not zero, for rounding (sticky).
  std::uint64_t leading = 0;
  int dropped = 0;
  bool sticky = false;
  for (;;) {
    const int digit = hexValue(scanner.peek());
    if (digit < 0 || digit >= base) break;
    scanner.take();
    result.hasDigits = true;
    if (leading >> (64 - bitsPerDigit) == 0) {
      leading = leading << bitsPerDigit | static_cast<std::uint64_t>(digit);
    } else {
      if (dropped < kRadixDroppedCap) dropped += bitsPerDigit;
      sticky = sticky || digit != 0;
    }
  }
  if (dropped == 0 && leading <= 0xFFFF) {
    result.value = leading > 0x7FFF ? static_cast<double>(static_cast<long>(leading) - 0x10000)
                                    : static_cast<double>(leading);
    return;
  }
  // Once digits are dropped, leading has at least 61 bits, so its lowest bit lies below the
  // rounding point of a double and can stand for them.
  if (sticky) leading |= 1;
  // Times 2^dropped, by powers of two, each product exact until it overflows to infinity.
  auto magnitude = static_cast<double>(leading);
  for (; dropped >= 63; dropped -= 63) magnitude *= static_cast<double>(std::uint64_t{1} << 63);
  magnitude *= static_cast<double>(std::uint64_t{1} << dropped);
  if (std::isinf(magnitude)) {
    result.error = NumberError::Overflow;
    return;
  }
  result.value = magnitude;
}

// Sign, digits with one point and exponent, converted from the decimal digits in one correctly
// rounded step.
void readDecimal(Scanner& scanner, ParsedNumber& result) {
  bool negative = false;
  const char sign = scanner.peek();
  if (sign == '+' || sign == '-') {
    negative = sign == '-';
    scanner.take();
  }

  std::string digits;
  long power = 0;  // the number is digits times 10 to this power
  bool point = false;
  for (;;) {
    const char c = scanner.peek();
    if (c == '.' && !point) {
      point = true;
      scanner.take();
      continue;
    }
    if (!isDigit(c)) break;
    scanner.take();
    result.hasDigits = true;
    if (c == '0' && digits.empty()) {
      if (point) --power;
    } else if (static_cast<int>(digits.size()) < kSignificantDigits) {
      digits += c;
      if (point) --power;
    } else if (!point) {
      if (power < kExponentCap) ++power;  // a digit past the eighteenth only scales
    }
  }
  if (!result.hasDigits) return;

  const char letter = scanner.peek();
  if (letter == 'E' || letter == 'e' || letter == 'D' || letter == 'd') {
    scanner.take();
    bool negativePower = false;
    const char powerSign = scanner.peek();
    if (powerSign == '+' || powerSign == '-') {
      negativePower = powerSign == '-';
      scanner.take();
    }
    long written = 0;  // no digits: the power 0
    for (char c = scanner.peek(); isDigit(c); c = scanner.peek()) {
      scanner.take();
      written = std::min(written * 10 + (c - '0'), kExponentCap);
    }
    power += negativePower ? -written : written;
  }

  if (digits.empty()) {
    result.value = 0;
    return;
  }
  const std::string decimal = digits + 'e' + std::to_string(power);
  // strtod rounds correctly; beyond the double range it gives infinity, below it 0.
  const double magnitude = std::strtod(decimal.c_str(), nullptr);
  if (std::isinf(magnitude)) {
    result.error = NumberError::Overflow;
    return;
  }
  result.value = negative ? -magnitude : magnitude;
}

// A type mark after the number: ! and # are taken as they stand, % needs a whole number that
// fits 16 bits and & any whole number.
void readTypeMark(Scanner& scanner, ParsedNumber& result) {
  const char mark = scanner.peek();
  if (mark != '!' && mark != '#' && mark != '%' && mark != '&') return;
  scanner.take();
  const double value = result.value;
  const bool whole = isWhole(value);
  const bool fits16 = whole && value >= -32768 && value <= 32767;
  if ((mark == '%' && !fits16) || (mark == '&' && !whole)) {
    result.error = NumberError::TypeMismatch;
  }
}

}  // namespace

ParsedNumber parseNumber(std::string_view text) {
  ParsedNumber result;
  Scanner scanner(text);
  if (scanner.peek() == '&') {
    scanner.take();
    readRadix(scanner, result);
  } else {
    readDecimal(scanner, result);
  }
  if (result.hasDigits && result.error == NumberError::None) readTypeMark(scanner, result);
  if (result.value == 0) result.value = 0;  // no negative zero
  result.used = scanner.used();
  return result;
}

std::string_view errorMessage(NumberError error) {
  switch (error) {
    case NumberError::Overflow: return "Overflow";
    case NumberError::TypeMismatch: return "Type mismatch";
    case NumberError::None: break;
  }
  return {};
}

}  // namespace domuscan
