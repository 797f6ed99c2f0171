// parseNumber over arbitrary text: never reads past the text, and the characters it says it used
// read as the same number again.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/parse_number.h"

using domuscan::NumberError;
using domuscan::parseNumber;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto number = parseNumber(text);
  if (number.used > text.size()) std::abort();
  if (!number.hasDigits && number.value != 0) std::abort();
  if (number.error == NumberError::None && !std::isfinite(number.value)) std::abort();
  if (number.error != NumberError::None) return 0;

  const auto again = parseNumber(text.substr(0, number.used));
  if (again.used != number.used || again.error != NumberError::None) std::abort();
  if (!(again.value == number.value || (std::isnan(again.value) && std::isnan(number.value)))) {
    std::abort();
  }
  return 0;
}
