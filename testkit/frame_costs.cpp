// What each way of drawing the tour's frames writes.
#include "testkit/frame_costs.h"

#include <algorithm>
#include <array>

#include "console/cell_looks.h"
#include "terminal/renderer.h"

namespace domuscan::testing {

namespace {

// Measures in bytes what bringing a terminal from one frame to the next takes: the Renderer's own
// output, a full repaint, the glyphs of changed cells, and a lower bound. Apart from the full
// repaint, which starts afresh at every frame, the functions carry state from one frame into the
// next, so the order of the frames changes their results. The table swaps the blue and red bits of
// a colour number, because ANSI counts red as 1 and blue as 4: 1 becomes 4, 3 becomes 6.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::size_t glyphBytes(std::uint8_t code) { return kCellGlyphsUtf8[code].length; }

std::string fullAttribute(Attribute attribute) {
  const int f = attribute.foreground();
  const int b = attribute.background();
  // The leading 0 resets everything, so a blink set earlier does not linger. Foreground 12 gives
  // 90 + kAnsiColour[4] = 91; the background must lie in 0 to 7, as it indexes the table directly.
  std::string out = "\x1b[0;" +
                    std::to_string(f < 8 ? 30 + kAnsiColour[f] : 90 + kAnsiColour[f - 8]) + ";" +
                    std::to_string(40 + kAnsiColour[b]);
  if (attribute.blink()) out += ";5";
  return out + "m";
}

}  // namespace

std::vector<std::string> rendererFrames(const std::vector<TextConsole>& frames,
                                        const TerminalTraits& traits) {
  Renderer renderer(traits);
  renderer.setWindowSize(TextConsole::kRows, TextConsole::kColumns);
  std::vector<std::string> out;
  out.reserve(frames.size());
  for (const TextConsole& frame : frames) {
    TextConsole copy = frame;
    std::string bytes;
    renderer.render(copy, bytes);
    out.push_back(std::move(bytes));
  }
  return out;
}

std::vector<std::size_t> naiveFrameBytes(const std::vector<TextConsole>& frames) {
  std::vector<std::size_t> out;
  for (const TextConsole& frame : frames) {
    std::string bytes = "\x1b[?25l\x1b[H";
    // No attribute equals -1, so the first cell of every frame writes its colours in full.
    int attribute = -1;
    for (int row = 1; row <= TextConsole::kRows; ++row) {
      if (row > 1) bytes += "\r\n";
      for (int column = 1; column <= TextConsole::kColumns; ++column) {
        const Cell cell = frame.cell(row, column);
        if (cell.attribute.value != attribute) {
          bytes += fullAttribute(cell.attribute);
          attribute = cell.attribute.value;
        }
        bytes.append(kCellGlyphsUtf8[cell.code].bytes, kCellGlyphsUtf8[cell.code].length);
      }
    }
    if (frame.cursorShown()) {
      bytes += "\x1b[" + std::to_string(frame.cursorRow()) + ";" +
               std::to_string(std::min(frame.cursorColumn(), TextConsole::kColumns)) + "H\x1b[?25h";
    }
    out.push_back(bytes.size());
  }
  return out;
}

std::vector<std::size_t> changedGlyphBytes(const std::vector<TextConsole>& frames) {
  std::vector<std::size_t> out;
  const TextConsole blank;
  const TextConsole* before = &blank;
  for (const TextConsole& frame : frames) {
    std::size_t bytes = 0;
    for (int row = 1; row <= TextConsole::kRows; ++row) {
      for (int column = 1; column <= TextConsole::kColumns; ++column) {
        if (!looksSame(frame.cell(row, column), before->cell(row, column))) {
          bytes += glyphBytes(frame.cell(row, column).code);
        }
      }
    }
    out.push_back(bytes);
    before = &frame;
  }
  return out;
}

std::vector<LowerBound> lowerBounds(const std::vector<TextConsole>& frames, bool exactColours) {
  using Grid = std::array<Cell, TextConsole::kRows * TextConsole::kColumns>;
  constexpr int kColumns = TextConsole::kColumns;
  std::vector<LowerBound> out;
  Grid before;
  before.fill(Cell{});
  int attribute = Attribute{}.value;
  for (const TextConsole& frame : frames) {
    // The bands that moved cost nothing: the screen before, moved the same way.
    TextConsole copy = frame;
    for (const ScrollEvent& scroll : copy.takeScrolls()) {
      const int height = scroll.bottom - scroll.top + 1;
      // Skipped scrolls leave the band as it was; a count beyond the height would otherwise start
      // the copy past the band's end.
      if (scroll.count <= 0 || scroll.count >= height) continue;
      Cell* band = &before[static_cast<std::size_t>(scroll.top - 1) * kColumns];
      // For rows 1 to 24 and a count of 1, rows 2 to 24 land on 1 to 23 and row 24 turns blank.
      // The copy runs forwards, which suits an overlap whose target lies before its source.
      std::copy(band + scroll.count * kColumns, band + height * kColumns, band);
      std::fill(band + (height - scroll.count) * kColumns, band + height * kColumns, Cell{});
    }
    LowerBound bound;
    int lastRow = 0;
    int lastColumn = 0;
    for (int row = 1; row <= TextConsole::kRows; ++row) {
      for (int column = 1; column <= kColumns; ++column) {
        const Cell want = frame.cell(row, column);
        Cell& have = before[static_cast<std::size_t>((row - 1) * kColumns + column - 1)];
        if (!showsAsBlank(want.code) && !looksSame(want, have)) {
          bound.glyphs += glyphBytes(want.code);
          // Getting there from the glyph written before: a line feed at least to another row,
          // the cells between written or a cursor step of three bytes across a gap.
          if (lastRow != 0 && row != lastRow) {
            bound.travel += 1;
          } else if (lastRow != 0 && column > lastColumn + 1) {
            // From column 10 to 15 four cells lie between, which cost 3; from 10 to 12 one cell
            // lies between and costs 1.
            bound.travel += static_cast<std::size_t>(std::min(column - lastColumn - 1, 3));
          }
          if (want.attribute.value != attribute) {
            // Hides the grid of the same name inside this block.
            const Attribute before{static_cast<std::uint8_t>(attribute)};
            const bool colourChanges = before.foreground() != want.attribute.foreground() ||
                                       before.background() != want.attribute.background();
            bound.travel += exactColours && colourChanges ? 13 : 4;
            attribute = want.attribute.value;
          }
          lastRow = row;
          lastColumn = column;
        }
        // Blanks are stored too, though they cost nothing, so that a glyph returning there in a
        // later frame counts again.
        have = want;
      }
    }
    out.push_back(bound);
  }
  return out;
}

}  // namespace domuscan::testing
