#pragma once
// The console's screen as text, to compare with the screens written out in the tests.
#include <string>

#include "console/text_console.h"

namespace domuscan::testing {

// The rows from..to (1-based): trailing blanks cut, joined by "\n", glyphs as UTF-8.
std::string rows(const TextConsole& console, int from, int to);
// All 25 rows.
std::string screenText(const TextConsole& console);

}  // namespace domuscan::testing
