#pragma once
// Whether a model terminal shows the console: every grid cell with its glyph and colours, the
// border colour in every cell right of and below the grid, and the cursor where it should be.
#include <gtest/gtest.h>

#include <algorithm>

#include "codepage/cp437.h"
#include "console/cell_looks.h"
#include "console/text_console.h"
#include "tests/terminal/vt_screen.h"

namespace domuscan::testing {

// DOS colour number to the SGR code a terminal must receive.
inline constexpr int kSgrForeground[16] = {30, 34, 32, 36, 31, 35, 33, 37,
                                           90, 94, 92, 96, 91, 95, 93, 97};
inline constexpr int kSgrBackground[16] = {40,  44,  42,  46,  41,  45,  43,  47,
                                           100, 104, 102, 106, 101, 105, 103, 107};

// The standard text palette's exact values, 0xRRGGBB, as 24-bit colour shows them.
inline constexpr int kExactRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                      0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                      0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// How the grid is to be seen: through a window one row short of it, from row 1 + view on; in
// colours or in the terminal's own; in palette colours or in their exact values.
struct Showing {
  int view = 0;
  bool colours = true;
  bool exact = false;
};

// A blank shows as a space in its background alone; any other code as its glyph, in its
// foreground, background and blinking (without colours: in the default ones, none blinking).
inline ::testing::AssertionResult showsConsole(const VtScreen& screen, const TextConsole& console,
                                               Showing showing = {}) {
  const int view = showing.view;
  const int lastRow = std::min(TextConsole::kRows, screen.rows() + view);
  for (int row = 1 + view; row <= lastRow; ++row) {
    for (int column = 1; column <= TextConsole::kColumns; ++column) {
      const Cell cell = console.cell(row, column);
      const VtCell& shown = screen.at(row - view, column);
      const bool blank = showsAsBlank(cell.code);
      const bool glyphRight = shown.character == (blank ? U' ' : kCp437ToUnicode[cell.code]);
      const int foreground = showing.exact ? kExactColour | kExactRgb[cell.attribute.foreground()]
                                           : kSgrForeground[cell.attribute.foreground()];
      const int background = showing.exact ? kExactColour | kExactRgb[cell.attribute.background()]
                                           : kSgrBackground[cell.attribute.background()];
      const bool coloursRight =
          showing.colours
              ? shown.background == background && (blank || (shown.foreground == foreground &&
                                                             shown.blink == cell.attribute.blink()))
              : shown.background == 49 && (blank || (shown.foreground == 39 && !shown.blink));
      if (!glyphRight || !coloursRight) {
        return ::testing::AssertionFailure()
               << "cell " << row << "," << column << ": code " << int(cell.code) << " attribute "
               << int(cell.attribute.value) << " shown as U+" << std::hex
               << unsigned(shown.character) << std::dec << " fg " << shown.foreground << " bg "
               << shown.background << " blink " << shown.blink << " in row \""
               << screen.text(row - view) << "\"";
      }
    }
  }
  const int border = !showing.colours ? 49
                     : showing.exact  ? kExactColour | kExactRgb[console.border()]
                                      : kSgrBackground[console.border()];
  for (int row = 1; row <= screen.rows(); ++row) {
    for (int column = row + view > TextConsole::kRows ? 1 : TextConsole::kColumns + 1;
         column <= screen.columns(); ++column) {
      if (screen.at(row, column).background != border) {
        return ::testing::AssertionFailure()
               << "border cell " << row << "," << column << " has background "
               << screen.at(row, column).background << " instead of " << border;
      }
    }
  }
  if (screen.cursorVisible() != console.cursorShown()) {
    return ::testing::AssertionFailure() << "cursor visibility " << screen.cursorVisible();
  }
  if (console.cursorShown() &&
      (screen.row() != console.cursorRow() - view ||
       screen.column() != std::min(console.cursorColumn(), TextConsole::kColumns))) {
    return ::testing::AssertionFailure()
           << "cursor at " << screen.row() << "," << screen.column() << " instead of "
           << console.cursorRow() << "," << console.cursorColumn();
  }
  return ::testing::AssertionSuccess();
}

// Whether the screen shows the console through one of the views its window can have: the
// grid from row 1 in a window of 25 rows or more; rows 1 to 24 or rows 2 to 25 in a window of
// 24. Which of the two a window of 24 rows is to show is tested on its own, by example.
inline ::testing::AssertionResult showsConsoleInAView(const VtScreen& screen,
                                                      const TextConsole& console,
                                                      bool colours = true, bool exact = false) {
  ::testing::AssertionResult fromRow1 = showsConsole(screen, console, {0, colours, exact});
  if (fromRow1 || screen.rows() != TextConsole::kRows - 1) return fromRow1;
  if (showsConsole(screen, console, {1, colours, exact})) return ::testing::AssertionSuccess();
  return fromRow1;
}

}  // namespace domuscan::testing
