#include "console/parse_number.h"
namespace domuscan {
ParsedNumber parseNumber(std::string_view) { return {}; }
std::string_view errorMessage(NumberError e) { return e == NumberError::Overflow ? "Overflow" : "Type mismatch"; }
}  // namespace domuscan
