// The cursor's moves: from where the terminal's cursor is known to be to a cell, the cheapest
// bytes, case by case.
#include "terminal/cursor_moves.h"

#include <gtest/gtest.h>

#include <string>

namespace domuscan::testing {
namespace {

// Both bounds are inclusive rows counted from 1, so this region spans all 25 rows and no move
// between them crosses a margin.
constexpr ScrollRegion kWhole{1, 25};

// Takes a pointer to member, so one helper can switch off whichever capability a case names and
// leave the other traits at their defaults.
TerminalTraits without(bool TerminalTraits::*field) {
  TerminalTraits traits;
  traits.*field = false;
  return traits;
}

TEST(CursorMoves, TheCheapestWayFromTheCursorToTheCell) {
  struct Case {
    const char* what;
    // Row, column and region may each be left empty, meaning unknown. The fourth value shifts the
    // rows sent: with 1, row 25 goes out as 24, and row 2 as row 1, whose number is left out.
    CursorState from;
    int row, column;
    // Compared exactly, so ties count too: three left costs four bytes as ESC[3D or ESC[7G, and
    // the column form is expected.
    std::string bytes;
    TerminalTraits traits = {};
  };
  // Lengths decide most rows: seven up from 20 is ESC[7A, a byte shorter than ESC[13d, while
  // seventeen up is ESC[3d, a byte shorter than ESC[17A. A line feed keeps the column, but on the
  // region's bottom row it would scroll instead of moving, so 24 to 25 under region 1-24 needs an
  // absolute move.
  const Case cases[] = {
      {"already there", {5, 10, kWhole}, 5, 10, ""},
      {"start of the row", {5, 10, kWhole}, 5, 1, "\r"},
      {"start of the next row", {5, 10, kWhole}, 6, 1, "\r\n"},
      {"start of the next row from its own start", {5, 1, kWhole}, 6, 1, "\n"},
      {"the next row's start below the region: absolute",
       {24, 3, ScrollRegion{1, 24}},
       25,
       1,
       "\x1b[25H"},
      {"the next row without a known region: absolute", {5, 10, {}}, 6, 1, "\x1b[6H"},
      {"nothing known", {}, 5, 10, "\x1b[5;10H"},
      {"nothing known, home", {}, 1, 1, "\x1b[H"},
      {"one right", {5, 10, kWhole}, 5, 11, "\x1b[C"},
      {"one left", {5, 10, kWhole}, 5, 9, "\b"},
      {"three left: to the column, as long as the step", {5, 10, kWhole}, 5, 7, "\x1b[7G"},
      {"three left without column moves",
       {5, 10, kWhole},
       5,
       7,
       "\x1b[3D",
       without(&TerminalTraits::columnAddress)},
      {"far right: to the column", {5, 2, kWhole}, 5, 70, "\x1b[70G"},
      {"far right without column moves",
       {5, 2, kWhole},
       5,
       70,
       "\x1b[68C",
       without(&TerminalTraits::columnAddress)},
      {"column unknown: to the column", {5, {}, kWhole}, 5, 10, "\x1b[10G"},
      {"column unknown without column moves",
       {5, {}, kWhole},
       5,
       10,
       "\r\x1b[9C",
       without(&TerminalTraits::columnAddress)},
      {"two down", {5, 10, kWhole}, 7, 10, "\n\n"},
      {"one up", {5, 10, kWhole}, 4, 10, "\x1bM"},
      {"five down", {5, 10, kWhole}, 10, 10, "\x1b[5B"},
      {"seven up", {20, 10, kWhole}, 13, 10, "\x1b[7A"},
      {"seventeen up: to the row", {20, 10, kWhole}, 3, 10, "\x1b[3d"},
      {"down and left", {3, 10, kWhole}, 4, 5, "\n\x1b[5G"},
      {"across the region's bottom: to the row", {3, 10, ScrollRegion{5, 20}}, 22, 10, "\x1b[22d"},
      {"across the region without row moves",
       {3, 10, ScrollRegion{5, 20}},
       22,
       10,
       "\x1b[22;10H",
       without(&TerminalTraits::rowAddress)},
      {"into the region from above", {3, 10, ScrollRegion{5, 20}}, 6, 10, "\x1b[3B"},
      {"in a view from row 2: the window's rows",
       {{}, {}, ScrollRegion{2, 25}, 1},
       25,
       1,
       "\x1b[24H"},
      {"in a view from row 2: to the row", {10, 4, ScrollRegion{2, 25}, 1}, 2, 4, "\x1b[d"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::string(cursorMove(c.from, c.row, c.column, c.traits)), c.bytes) << c.what;
  }
}

// Both rows must lie on the same side of the margins: inside, above or below. An unknown region
// refuses even a step to the adjacent row.
TEST(CursorMoves, RelativeMovesStayInsideTheRegion) {
  const ScrollRegion region{5, 20};
  EXPECT_TRUE(canStepVertically(region, 5, 20));
  EXPECT_TRUE(canStepVertically(region, 20, 5));
  EXPECT_TRUE(canStepVertically(region, 1, 4));
  EXPECT_TRUE(canStepVertically(region, 22, 25));
  EXPECT_FALSE(canStepVertically(region, 20, 21));
  EXPECT_FALSE(canStepVertically(region, 5, 4));
  EXPECT_FALSE(canStepVertically({}, 5, 6));
}

// A gap is written through when its glyphs cost no more than the move over it.
TEST(CursorMoves, AGapIsWrittenWhereThatIsNoLongerThanTheMove) {
  // The first argument is what the glyphs cost, apart from the distance: the last check weighs 5
  // against a move of ten columns, whose sequence is also five bytes, and a tie favours writing.
  const CursorState from{5, 10, kWhole};
  EXPECT_TRUE(gapCheaperWritten(3, from, 5, 13, {}));
  EXPECT_TRUE(gapCheaperWritten(4, from, 5, 14, {}));   // ESC[4C
  EXPECT_FALSE(gapCheaperWritten(5, from, 5, 15, {}));  // ESC[5C
  EXPECT_TRUE(gapCheaperWritten(5, from, 5, 20, {}));   // ESC[10C, ESC[20G
}

}  // namespace
}  // namespace domuscan::testing
