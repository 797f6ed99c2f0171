#pragma once
// A parsed number taken as a single-precision item: the rule that the entry items and the file
// items share.
#include <cmath>

#include "console/parse_number.h"

namespace domuscan {

// Half of the last step below 2^128: a double this large rounds to infinity as a single.
constexpr double kSingleOverflow = 0x1.ffffffp+127;

// A number as a single-precision value, or the error that refuses it.
struct SingleItem {
  float value = 0;
  NumberError error = NumberError::None;
};

inline SingleItem toSingle(const ParsedNumber& number) {
  if (number.error != NumberError::None) return SingleItem{0, number.error};
  if (std::fabs(number.value) >= kSingleOverflow) return SingleItem{0, NumberError::Overflow};
  return SingleItem{static_cast<float>(number.value), NumberError::None};
}

}  // namespace domuscan
