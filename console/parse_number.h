#pragma once
// Numbers read from text, with the overflow and the type mismatch found on the way.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace domuscan {

enum class NumberError : std::uint8_t { None, Overflow, TypeMismatch };

struct ParsedNumber {
  double value = 0;      // the double nearest to the number read; 0 when no digits
  std::size_t used = 0;  // characters of the text that the number took (blanks inside count)
  NumberError error = NumberError::None;
  bool hasDigits = false;  // false for a text with no number at its start
};

// Reads the longest number at the start of text: blanks anywhere, sign, digits with one point,
// E or D exponent, &H / &O / & radix forms, type marks ! # % &. The caller decides what may follow.
ParsedNumber parseNumber(std::string_view text);

// The message of a named error: "Overflow" or "Type mismatch".
std::string_view errorMessage(NumberError error);

}  // namespace domuscan
