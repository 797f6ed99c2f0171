// The console's screen as text.
#include "testkit/screen_text.h"

#include "console/cell_looks.h"

namespace domuscan::testing {

// Builds the text cell by cell from the glyph table, cutting each row before it is joined to the
// rest.
std::string rows(const TextConsole& console, int from, int to) {
  std::string out;
  for (int row = from; row <= to; ++row) {
    if (row > from) out += '\n';
    std::string text;
    for (int column = 1; column <= TextConsole::kColumns; ++column) {
      const Utf8Bytes& glyph = kCellGlyphsUtf8[console.cell(row, column).code];
      text.append(glyph.bytes, glyph.length);
    }
    // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole row goes.
    text.erase(text.find_last_not_of(' ') + 1);
    out += text;
  }
  return out;
}

std::string screenText(const TextConsole& console) { return rows(console, 1, TextConsole::kRows); }

}  // namespace domuscan::testing
