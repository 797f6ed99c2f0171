/*
 * Turns console rows into UTF-8 text, gathering each row's character codes first and converting
 * them together.
 */
#include "testkit/screen_text.h"

#include "terminal/cp437.h"

namespace domuscan::testing {

std::string rows(const TextConsole& console, int from, int to) {
  std::string out;
  for (int row = from; row <= to; ++row) {
    if (row > from) out += '\n';
    std::string bytes;
    for (int column = 1; column <= TextConsole::kColumns; ++column) {
      bytes += static_cast<char>(console.cell(row, column).code);
    }
    std::string text = cp437ToUtf8(bytes);
    // In a row of spaces only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
    // row is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    out += text;
  }
  return out;
}

std::string screenText(const TextConsole& console) { return rows(console, 1, TextConsole::kRows); }

}  // namespace domuscan::testing
