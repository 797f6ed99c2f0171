// The cursor rules of the text screen: line-full state, line ends and viewport scrolling, the fit
// rule, print zones, tab, locate, clears, colours, print to a file and the report's own output.
#include "console/text_console.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/program_run.h"

namespace domuscan {
namespace {

using testing::rows;

// Every row labelled "ROW n" so that scrolls and overwrites show; cursor left at row 1, column 1.
void labelRows(TextConsole& console) {
  // Semicolon keeps the cursor on the printed row. With NewLine the line ends on rows 24 and 25
  // would scroll the labels away. Row 25 lies below the start viewport, yet locate accepts it.
  for (int row = 1; row <= TextConsole::kRows; ++row) {
    console.locate(row, 1);
    console.print("ROW " + std::to_string(row), Separator::Semicolon);
  }
  console.locate(1, 1);
}

// Trailing blanks are not part of the result, so a row of blanks compares equal to an empty
// string.
std::string rowText(const TextConsole& console, int row) { return rows(console, row, row); }

// Each act starts from the labelled screen with the cursor at row 1, column 1. An expected column
// of 81 stands for the line-full state: the row's last cell is written and the line end is still
// pending.
struct CursorCase {
  const char* name;
  std::function<void(TextConsole&)> act;
  int row;
  int column;
  std::vector<std::pair<int, std::string>> rowTexts;  // rows to check after the act
};

TEST(TextConsole, CursorRules) {
  const std::string eighty(80, 'A');
  const std::string seventyTwo(72, 'B');
  const CursorCase cases[] = {
      {"empty line at the viewport bottom scrolls once",
       [](TextConsole& c) {
         c.locate(24, 1);
         // The text is empty, so the scroll comes from the line end alone. Rows 1 to 24 move up by
         // one, while row 25 keeps its label because it is outside the start viewport.
         c.print("", Separator::NewLine);
       },
       24,
       1,
       {{1, "ROW 2"}, {23, "ROW 24"}, {24, ""}, {25, "ROW 25"}}},
      {"80 characters with Semicolon leave the line-full state",
       [&](TextConsole& c) {
         c.locate(3, 1);
         // The line end is put off until something more is written. If it came at once, the cursor
         // would be at row 4, column 1, and a following NewLine would skip a row.
         c.print(eighty, Separator::Semicolon);
       },
       3,
       81,
       {{3, eighty}, {4, "ROW 4"}}},
      {"the next character after the line-full state goes to the next row",
       [&](TextConsole& c) {
         c.locate(3, 1);
         c.print(eighty, Separator::Semicolon);
         c.writeChar('X');
       },
       4,
       2,
       {{3, eighty}, {4, "XOW 4"}}},
      {"the next character after the line-full state on the bottom row scrolls first",
       [&](TextConsole& c) {
         c.locate(24, 1);
         c.print(eighty, Separator::Semicolon);
         // The pending line end runs before the character is stored, so the 80 letters move up to
         // row 23 and X lands in the freshly opened row 24.
         c.writeChar('X');
       },
       24,
       2,
       {{1, "ROW 2"}, {23, eighty}, {24, "X"}, {25, "ROW 25"}}},
      {"80 characters with NewLine move down exactly one row",
       [&](TextConsole& c) {
         c.locate(3, 1);
         c.print(eighty, Separator::NewLine);
       },
       4,
       1,
       {{3, eighty}, {4, "ROW 4"}}},
      {"an empty text in the line-full state fits; its NewLine moves down once",
       [&](TextConsole& c) {
         c.locate(3, 1);
         c.print(eighty, Separator::Semicolon);
         c.print("", Separator::NewLine);
       },
       4,
       1,
       {{4, "ROW 4"}}},
      {"a text longer than a row wraps from column 1 without a line end first",
       [](TextConsole& c) {
         c.locate(3, 1);
         // The fit rule cannot help a text of more than 80 characters. The first 80 fill row 3 and
         // the other 5 go to row 4, leaving the cursor in column 6.
         c.print(std::string(85, 'C'), Separator::Semicolon);
       },
       4,
       6,
       {{2, "ROW 2"}, {3, std::string(80, 'C')}, {4, "CCCCC"}}},
      {"a text that does not fit starts on the next row",
       [](TextConsole& c) {
         c.locate(3, 5);
         // From column 5 there are 76 columns left, one too few for 77 characters. The text moves
         // as a whole, so row 3 keeps its label.
         c.print(std::string(77, 'D'), Separator::Semicolon);
       },
       4,
       78,
       {{3, "ROW 3"}, {4, std::string(77, 'D')}}},
      {"a text that fits exactly stays on the row",
       [](TextConsole& c) {
         c.locate(3, 71);
         // Ten characters from column 71 end exactly in column 80, so this is the largest text
         // that still stays on the row.
         c.print("0123456789", Separator::Semicolon);
       },
       3,
       81,
       {{3, "ROW 3" + std::string(65, ' ') + "0123456789"}}},
      {"viewport 20 to 25: a line end on row 25 scrolls rows 20 to 25 only",
       [](TextConsole& c) {
         c.setViewport(20, 25);
         c.locate(25, 1);
         // END overwrites only the first three characters of "ROW 25", which gives "END 25", and
         // the scroll then carries that row up to row 24.
         c.print("END", Separator::NewLine);
       },
       25,
       1,
       {{1, "ROW 1"}, {19, "ROW 19"}, {20, "ROW 21"}, {24, "END 25"}, {25, ""}}},
      {"start viewport: a line end on row 24 scrolls rows 1 to 24, row 25 stays",
       [](TextConsole& c) {
         c.locate(24, 1);
         c.print("AB", Separator::Semicolon);
         c.lineEnd();
       },
       24,
       1,
       {{1, "ROW 2"}, {23, "ABW 24"}, {24, ""}, {25, "ROW 25"}}},
      {"a line end on row 25 outside the viewport goes to the viewport bottom and scrolls",
       [](TextConsole& c) {
         c.locate(25, 1);
         // X is written on row 25 itself, but the line end brings the cursor back into the
         // viewport at row 24 and scrolls rows 1 to 24. Row 25 does not move.
         c.print("X", Separator::NewLine);
       },
       24,
       1,
       {{1, "ROW 2"}, {23, "ROW 24"}, {24, ""}, {25, "XOW 25"}}},
      {"a wrap from row 25 outside the viewport scrolls the viewport",
       [&](TextConsole& c) {
         c.locate(25, 1);
         // The text has 81 characters, so it starts at once and fills row 25. Only Z triggers the
         // line end, which scrolls the viewport and puts Z on row 24.
         c.print(eighty + "Z", Separator::Semicolon);
       },
       24,
       2,
       {{23, "ROW 24"}, {24, "Z"}, {25, eighty}}},
      {"tab back to column 20 ends the line and writes 19 blanks",
       [](TextConsole& c) {
         c.locate(3, 58);
         // Column 20 is behind column 58, so a line end comes first. The 19 blanks then cover
         // columns 1 to 19 of row 4 and wipe out its label.
         c.tab(20);
       },
       4,
       20,
       {{4, ""}}},
      {"tab to the column the cursor stands on writes nothing",
       [](TextConsole& c) {
         c.locate(3, 3);
         c.tab(3);
       },
       3,
       3,
       {{3, "ROW 3"}}},
      {"tab forward overwrites with blanks",
       [](TextConsole& c) {
         c.locate(3, 2);
         // Moving from column 2 to column 5 writes three blanks, over columns 2 to 4. The cells
         // passed are erased, not skipped.
         c.tab(5);
       },
       3,
       5,
       {{3, "R   3"}}},
      {"tab in the line-full state counts column 81",
       [&](TextConsole& c) {
         c.locate(3, 1);
         c.print(eighty, Separator::Semicolon);
         // The line-full state counts as column 81, which is beyond 80, so even the last column
         // can only be reached on the next row.
         c.tab(80);
       },
       4,
       80,
       {{3, eighty}, {4, ""}}},
      {"tab columns below 1 and beyond 80 wrap round",
       [](TextConsole& c) {
         c.locate(3, 6);
         // Column 0 wraps to 80, which is ahead of column 6 and stays on row 3. Column 87 wraps to
         // 7, which is behind 80, so the second tab ends the line and writes six blanks on row 4.
         c.tab(0);
         c.tab(87);
       },
       4,
       7,
       {{4, ""}}},
      {"an empty text with Comma writes 14 blanks; 72 characters then do not fit",
       [&](TextConsole& c) {
         c.locate(22, 1);
         // The blanks take columns 1 to 14 and leave 66 columns, too few for the 72 characters.
         // They go to row 23, and their NewLine ends on row 24 without a scroll.
         c.print("", Separator::Comma);
         c.print(seventyTwo, Separator::NewLine);
       },
       24,
       1,
       {{22, ""}, {23, seventyTwo}, {24, "ROW 24"}}},
      {"Comma from zone 4 moves to column 57",
       [](TextConsole& c) {
         c.locate(3, 43);
         // Zones are 14 columns wide, so zone 4 covers columns 43 to 56. ABC ends in column 45,
         // and 11 blanks lead to the next zone at column 57.
         c.print("ABC", Separator::Comma);
       },
       3,
       57,
       {{3, "ROW 3" + std::string(37, ' ') + "ABC"}}},
      {"Comma from the last zone ends the line without blanks",
       [](TextConsole& c) {
         c.locate(3, 57);
         // The zone at column 57 is the last one; no zone starts at 71. The comma therefore acts
         // as a line end, and the label on row 4 stays because no blanks are written there.
         c.print("ABC", Separator::Comma);
       },
       4,
       1,
       {{3, "ROW 3" + std::string(51, ' ') + "ABC"}, {4, "ROW 4"}}},
      {"Comma in the line-full state ends the line once",
       [&](TextConsole& c) {
         c.locate(3, 1);
         c.print(eighty, Separator::Comma);
       },
       4,
       1,
       {{4, "ROW 4"}}},
      {"a number counts its sign and trailing blank: from column 74 it moves on",
       [](TextConsole& c) {
         c.locate(3, 74);
         // The printed form is a sign blank, six digits and a trailing blank, eight characters in
         // all. Column 74 leaves room for seven, while column 73 in the next case leaves exactly
         // eight.
         c.print(200000.0f, Separator::Semicolon);
       },
       4,
       9,
       {{3, "ROW 3"}, {4, " 200000"}}},
      {"a number from column 73 fits and leaves the line-full state",
       [](TextConsole& c) {
         c.locate(3, 73);
         c.print(200000.0f, Separator::Semicolon);
       },
       3,
       81,
       {{3, "ROW 3" + std::string(67, ' ') + " 200000"}}},
      {"numbers print with a sign character and one blank",
       [](TextConsole& c) {
         // The four forms take 4, 3, 6 and 3 characters, so the cursor ends in column 17. A
         // positive number has a blank where a negative one has its minus sign.
         c.locate(3, 1);
         c.print(25.0f, Separator::Semicolon);
         c.print(-3.0f, Separator::Semicolon);
         c.print(std::int16_t{1988}, Separator::Semicolon);
         c.print(std::int16_t{-5}, Separator::Semicolon);
       },
       3,
       17,
       {{3, " 25 -3  1988 -5"}}},
      {"setViewport moves the cursor to its top row",
       [](TextConsole& c) {
         c.locate(3, 7);
         c.setViewport(5, 10);
       },
       5,
       1,
       {{5, "ROW 5"}}},
      {"a line end on a small viewport's bottom scrolls only that band",
       [](TextConsole& c) {
         c.setViewport(5, 7);
         c.locate(7, 1);
         c.lineEnd();
       },
       7,
       1,
       {{4, "ROW 4"}, {5, "ROW 6"}, {6, "ROW 7"}, {7, ""}, {8, "ROW 8"}}},
  };
  for (const CursorCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own console, so a viewport or cursor set by one case cannot affect the
    // next.
    TextConsole console;
    labelRows(console);
    c.act(console);
    EXPECT_EQ(console.cursorRow(), c.row);
    EXPECT_EQ(console.cursorColumn(), c.column);
    for (const auto& [row, text] : c.rowTexts)
      EXPECT_EQ(rowText(console, row), text) << "row " << row;
  }
}

// What writeChar tells of its line end: the band that scrolled, or nothing. The line editor
// moves the cells it remembers by this alone.
TEST(TextConsole, WriteCharReportsTheBandItsLineEndScrolled) {
  struct Case {
    const char* name;
    int top, bottom;  // the viewport
    int row, column;  // where the character is written from
    std::optional<ScrollEvent> scrolled;
  };
  const Case cases[] = {
      {"inside a row", 1, 24, 24, 80, std::nullopt},
      {"line-full above the bottom row", 1, 24, 23, 81, std::nullopt},
      {"line-full on the bottom row", 1, 24, 24, 81, ScrollEvent{1, 24, 1}},
      {"line-full on row 25 below the viewport", 1, 24, 25, 81, ScrollEvent{1, 24, 1}},
      {"line-full on row 25 below a small viewport", 5, 10, 25, 81, ScrollEvent{5, 10, 1}},
      {"line-full on row 25 inside the viewport", 20, 25, 25, 81, ScrollEvent{20, 25, 1}},
      {"line-full on row 25 in a viewport of one row", 25, 25, 25, 81, ScrollEvent{25, 25, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextConsole console;
    console.setViewport(c.top, c.bottom);
    // locate refuses column 81, so the line-full state is reached by writing one character in
    // column 80. The write under test is then the second one, and it carries out the pending line
    // end.
    console.locate(c.row, c.column == 81 ? 80 : c.column);
    if (c.column == 81) console.writeChar('-');
    const std::optional<ScrollEvent> scrolled = console.writeChar('X');
    // This has to be an ASSERT: the lines below dereference both optionals, and a mismatch must
    // end the test before that.
    ASSERT_EQ(scrolled.has_value(), c.scrolled.has_value());
    if (!scrolled) continue;
    EXPECT_EQ(scrolled->top, c.scrolled->top);
    EXPECT_EQ(scrolled->bottom, c.scrolled->bottom);
    EXPECT_EQ(scrolled->count, 1);
    // After a scroll the character stands in column 1 of the viewport's bottom row, even when it
    // was written from row 25 below the viewport.
    EXPECT_EQ(console.cell(c.scrolled->bottom, 1).code, 'X');
  }
}

// The rows locate accepts are exactly the ones addressable tells.
TEST(TextConsole, AddressableRowsAreTheViewportsAndRow25) {
  TextConsole console;
  console.setViewport(5, 10);
  // The loop goes one row past each end of the screen, so row 0 and the row after the last are
  // checked as refused too.
  for (int row = 0; row <= TextConsole::kRows + 1; ++row) {
    SCOPED_TRACE(row);
    const bool want = row == 25 || (row >= 5 && row <= 10);
    EXPECT_EQ(console.addressable(row), want);
    bool accepted = true;
    try {
      console.locate(row, 1);
    } catch (const FatalStop&) {
      accepted = false;
    }
    EXPECT_EQ(accepted, want);
  }
}

TEST(TextConsole, ClearsFillWithTheCurrentColourAndHomeTheCursor) {
  TextConsole console;
  labelRows(console);
  console.setColor(14, 1);
  console.clearScreen();
  // The 25 empty rows are joined by 24 line feeds, so this one comparison shows that no row kept
  // any text, row 25 included.
  EXPECT_EQ(rows(console, 1, 25), std::string(24, '\n'));
  const Attribute yellowOnBlue = Attribute::fromColors(14, 1);
  EXPECT_EQ(console.cell(1, 1).attribute, yellowOnBlue);
  EXPECT_EQ(console.cell(25, 80).attribute, yellowOnBlue);
  EXPECT_EQ(console.cursorRow(), 1);
  EXPECT_EQ(console.cursorColumn(), 1);

  labelRows(console);
  console.setViewport(20, 25);
  console.setColor(7, 4);
  console.locate(22, 9);
  // Row 25 is inside this viewport and is cleared with it. The cursor goes to the viewport's top
  // row, 20, and not to row 1 of the screen.
  console.clearViewport();
  EXPECT_EQ(rowText(console, 19), "ROW 19");
  EXPECT_EQ(rows(console, 20, 25), std::string(5, '\n'));
  EXPECT_EQ(console.cell(20, 1).attribute, Attribute::fromColors(7, 4));
  EXPECT_EQ(console.cell(19, 1).attribute, yellowOnBlue);
  EXPECT_EQ(console.cursorRow(), 20);
  EXPECT_EQ(console.cursorColumn(), 1);

  // clearViewport with the start viewport leaves row 25 alone; clearScreen does not.
  TextConsole other;
  labelRows(other);
  other.clearViewport();
  EXPECT_EQ(rowText(other, 25), "ROW 25");
  other.clearScreen();
  EXPECT_EQ(rowText(other, 25), "");
}

TEST(TextConsole, BlinkingYellowOnBlueScreen) {
  TextConsole console;
  // Foreground 30 is 14 plus 16, where the 16 switches on blinking. The expected colour rows show
  // these cells as u and those written after setColor(15) as F.
  console.setColor(30, 1, 7);
  console.clearScreen();
  console.print("HELLO", Separator::Semicolon);
  console.setColor(15);
  console.print(" WORLD", Separator::NewLine);
  // The number takes six cells and the comma adds eight blanks up to column 15. Those blanks are
  // written in the current colour, so the second row has 19 cells marked F: 14 and then five for
  // 2.5.
  console.print(std::int16_t{1988}, Separator::Comma);
  console.print(2.5f, Separator::NewLine);
  EXPECT_TRUE(testing::screenIs(console,
                                "HELLO WORLD\n"
                                " 1988          2.5",
                                "uuuuuFFFFFFu\n"
                                "FFFFFFFFFFFFFFFFFFFu"));
  EXPECT_EQ(console.border(), 7);
}

TEST(TextConsole, ScrollOpensTheBottomRowInTheCurrentColour) {
  TextConsole console;
  console.setColor(15, 1);
  console.clearScreen();
  // The colour is changed after the clear, so the row opened by the scroll can be told from the
  // old ones. Row 23 holds what was row 24 and keeps its colours, and row 25 is not touched.
  console.setColor(14, 2);
  console.locate(24, 1);
  console.lineEnd();
  EXPECT_EQ(console.cell(24, 1).attribute, Attribute::fromColors(14, 2));
  EXPECT_EQ(console.cell(23, 1).attribute, Attribute::fromColors(15, 1));
  EXPECT_EQ(console.cell(25, 1).attribute, Attribute::fromColors(15, 1));
}

TEST(TextConsole, Colours) {
  TextConsole console;
  EXPECT_EQ(console.foreground(), 7);
  EXPECT_EQ(console.background(), 0);
  console.setColor(30, 1, 7);
  console.clearScreen();
  EXPECT_EQ(console.cell(10, 10).attribute.background(), 1);
  console.print("HI", Separator::Semicolon);
  const Attribute written = console.cell(1, 1).attribute;
  EXPECT_EQ(written.foreground(), 14);
  EXPECT_TRUE(written.blink());
  EXPECT_EQ(written.background(), 1);

  console.setColor(15);
  EXPECT_EQ(console.foreground(), 15);
  EXPECT_EQ(console.background(), 1);
  EXPECT_EQ(console.border(), 7);
  console.print("X", Separator::Semicolon);
  EXPECT_EQ(console.cell(1, 3).attribute, Attribute::fromColors(15, 1));
  EXPECT_FALSE(console.cell(1, 3).attribute.blink());
  // Cells already on the screen keep their colours.
  EXPECT_EQ(console.cell(1, 1).attribute, written);

  // Background 8 to 15 shows as n - 8; the number itself is kept.
  console.setColor(std::nullopt, 12);
  // background() returns the number that was set, 12, while the cell written below stores 12 - 8 =
  // 4. Code that needs the shown colour must read it from the cell.
  EXPECT_EQ(console.background(), 12);
  EXPECT_EQ(console.foreground(), 15);
  console.print("Y", Separator::Semicolon);
  EXPECT_EQ(console.cell(1, 4).attribute.background(), 4);
  EXPECT_EQ(console.cell(1, 4).attribute.foreground(), 15);
  console.setColor(std::nullopt, std::nullopt, 3);
  EXPECT_EQ(console.border(), 3);
  EXPECT_EQ(console.background(), 12);
  // 16 is colour 0 with blinking, so the edge value gives a blinking black and not a refused
  // number.
  console.setColor(16);
  console.print("Z", Separator::Semicolon);
  EXPECT_EQ(console.cell(1, 5).attribute.foreground(), 0);
  EXPECT_TRUE(console.cell(1, 5).attribute.blink());
}

TEST(TextConsole, CursorVisibleFlagStaysUntilChanged) {
  TextConsole console;
  EXPECT_FALSE(console.cursorVisibleFlag());
  EXPECT_FALSE(console.cursorShown());
  console.locate(24, 1, 1);
  EXPECT_TRUE(console.cursorVisibleFlag());
  console.locate(5, 5);
  console.clearScreen();
  console.print("TEXT", Separator::NewLine);
  EXPECT_TRUE(console.cursorVisibleFlag());
  EXPECT_TRUE(console.cursorShown());
  // Only the flag is given. The row is 2 because clearScreen had moved the cursor to row 1 and the
  // printed text's NewLine moved it down by one.
  console.locate(std::nullopt, std::nullopt, 0);
  EXPECT_FALSE(console.cursorShown());
  EXPECT_EQ(console.cursorRow(), 2);  // absent row and column keep the cursor where it is
  // During a line input the cursor shows whatever the flag says.
  console.setLineInputActive(true);
  EXPECT_TRUE(console.cursorShown());
  console.setLineInputActive(false);
  EXPECT_FALSE(console.cursorShown());
}

TEST(TextConsole, ArgumentsOutOfRangeAreAnIllegalFunctionCall) {
  const std::pair<const char*, std::function<void(TextConsole&)>> cases[] = {
      {"foreground 32", [](TextConsole& c) { c.setColor(32); }},
      {"foreground -1", [](TextConsole& c) { c.setColor(-1); }},
      {"background 16", [](TextConsole& c) { c.setColor(7, 16); }},
      {"border 16", [](TextConsole& c) { c.setColor(7, 1, 16); }},
      {"row 0", [](TextConsole& c) { c.locate(0, 1); }},
      {"row 26", [](TextConsole& c) { c.locate(26, 1); }},
      {"row outside the viewport",
       [](TextConsole& c) {
         // Row 9 exists on the screen but lies just above the viewport, so this checks the
         // viewport's limit and not the screen's.
         c.setViewport(10, 20);
         c.locate(9, 1);
       }},
      {"column 0", [](TextConsole& c) { c.locate(1, 0); }},
      {"column 81", [](TextConsole& c) { c.locate(std::nullopt, 81); }},
      {"cursor flag 2", [](TextConsole& c) { c.locate(1, 1, 2); }},
      {"viewport top 0", [](TextConsole& c) { c.setViewport(0, 10); }},
      {"viewport top below bottom", [](TextConsole& c) { c.setViewport(11, 10); }},
      {"viewport bottom 26", [](TextConsole& c) { c.setViewport(1, 26); }},
  };
  for (const auto& [name, act] : cases) {
    TextConsole console;
    try {
      act(console);
      // Reaching this line means act returned normally. It does not end the loop, so the other
      // cases still run.
      ADD_FAILURE() << name << ": no stop";
    } catch (const FatalStop& stop) {
      EXPECT_EQ(stop.message, "Illegal function call") << name;
      EXPECT_FALSE(stop.isBreak) << name;
    }
  }

  // The edges themselves are accepted.
  TextConsole console;
  console.setColor(31, 15, 15);
  console.setColor(0, 0, 0);
  console.locate(25, 80, 0);
  // Rows 25 and 20 are both edges of this viewport. The later viewports of a single row are legal
  // as well, and row 25 stays reachable even when the viewport is row 1 alone.
  console.setViewport(20, 25);
  console.locate(25, 1);
  console.locate(20, 1);
  console.setViewport(25, 25);
  console.setViewport(1, 1);
  console.locate(25, 1);
  EXPECT_EQ(console.cursorRow(), 25);
}

TEST(TextConsole, PrintToAFileAppendsTextFormsWithoutLineWidth) {
  TextConsole console;
  console.locate(3, 7);
  std::string file;
  const std::string longText(100, 'L');
  // These calls use the free print function that appends to a string. The console is there only to
  // show that its cursor and cells do not change.
  print(file, "SMITH,", Separator::Semicolon);
  print(file, longText, Separator::Semicolon);
  print(file, 200000.0f, Separator::Semicolon);
  print(file, -0.5f, Separator::Semicolon);
  // The number's own trailing blank comes before the carriage return and line feed. The digits are
  // rounded to seven, so 12345678 prints as 1.234568E+07.
  print(file, 1.2345678E+07f, Separator::NewLine);
  print(file, "END", Separator::Semicolon);
  EXPECT_EQ(file, "SMITH," + longText + " 200000 -.5  1.234568E+07 \r\nEND");
  EXPECT_EQ(console.cursorRow(), 3);
  EXPECT_EQ(console.cursorColumn(), 7);
  EXPECT_EQ(rows(console, 1, 25), std::string(24, '\n'));
}

TEST(TextConsole, ReportTextKeepsCellColoursAndIgnoresTheViewport) {
  TextConsole console;
  console.setColor(14, 1);
  console.clearScreen();
  console.setColor(12, 4);
  console.setViewport(5, 10);
  console.locate(10, 78);
  // ABC fills columns 78 to 80 of row 10, the viewport's bottom, and DE goes on to row 11 without
  // a scroll. The cells keep 14 on 1 although the current colour is 12 on 4.
  console.writeReportText("ABCDE");
  // Plain console text wraps at once after column 80, past the viewport's bottom.
  EXPECT_EQ(rowText(console, 10), std::string(77, ' ') + "ABC");
  EXPECT_EQ(rowText(console, 11), "DE");
  EXPECT_EQ(console.cell(10, 78).attribute, Attribute::fromColors(14, 1));
  EXPECT_EQ(console.cell(11, 1).attribute, Attribute::fromColors(14, 1));
  EXPECT_EQ(console.cursorRow(), 11);
  EXPECT_EQ(console.cursorColumn(), 3);

  // A line end on row 25 scrolls the whole screen.
  console.locate(5, 1);
  console.print("TOP", Separator::Semicolon);
  // A viewport of 1 to 24 leaves row 25 out, so a line end by print would leave LAST on row 25.
  // reportLineEnd moves all 25 rows: TOP goes from row 5 to 4 and LAST to row 24.
  console.setViewport(1, 24);
  console.locate(25, 1);
  console.writeReportText("LAST");
  console.reportLineEnd();
  EXPECT_EQ(rowText(console, 4), "TOP");
  EXPECT_EQ(rowText(console, 24), "LAST");
  EXPECT_EQ(rowText(console, 25), "");
  EXPECT_EQ(console.cursorRow(), 25);
  EXPECT_EQ(console.cursorColumn(), 1);
}

TEST(TextConsole, BreakTextInTheLineFullStateStartsInColumn80) {
  TextConsole console;
  console.locate(3, 1);
  console.print(std::string(80, 'A'), Separator::Semicolon);
  // Report text does not carry out the pending line end first. Column 81 has no cell, so the star
  // replaces the 80th A and the rest wraps to row 4.
  console.writeReportText("*Break*");
  EXPECT_EQ(rowText(console, 3), std::string(79, 'A') + "*");
  EXPECT_EQ(rowText(console, 4), "Break*");
}

TEST(TextConsole, ScrollsAreKeptForTheRendererUntilTooManyPileUp) {
  TextConsole console;
  console.locate(24, 1);
  console.lineEnd();
  console.lineEnd();
  console.setViewport(20, 25);
  console.locate(25, 1);
  console.lineEnd();
  // The first two line ends scrolled the same band and were merged into one event with count 2;
  // another band starts a new event. Taking the list also empties it, so the same scroll is not
  // handed out twice.
  const std::vector<ScrollEvent> events = console.takeScrolls();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].top, 1);
  EXPECT_EQ(events[0].bottom, 24);
  EXPECT_EQ(events[0].count, 2);
  EXPECT_EQ(events[1].top, 20);
  EXPECT_EQ(events[1].bottom, 25);
  EXPECT_EQ(events[1].count, 1);
  EXPECT_TRUE(console.takeScrolls().empty());

  // Bands that keep changing pile up past what is worth replaying: the list comes back empty.
  for (int i = 0; i < 100; ++i) {
    // The top row alternates between 1 and 2, so no two neighbouring scrolls share a band and none
    // can be merged. An empty list can therefore also mean too many scrolls, not only that nothing
    // moved.
    console.setViewport(i % 2 == 0 ? 1 : 2, 25);
    console.locate(25, 1);
    console.lineEnd();
  }
  EXPECT_TRUE(console.takeScrolls().empty());
  // Once the overflowed list has been taken, recording starts afresh, and this single scroll is
  // reported as usual.
  console.lineEnd();
  EXPECT_EQ(console.takeScrolls().size(), 1u);
}

TEST(TextConsole, StartState) {
  TextConsole console;
  EXPECT_EQ(console.viewportTop(), 1);
  EXPECT_EQ(console.viewportBottom(), 24);
  console.locate(24, 40);
  // Setting the text mode again leaves the cursor where it was, unlike setViewport and the clears,
  // which move it.
  console.setTextMode();
  EXPECT_EQ(console.cursorRow(), 24);
  EXPECT_EQ(console.cursorColumn(), 40);
  console.bell();
  console.bell();
  EXPECT_EQ(console.bellCount(), 2u);
}

}  // namespace
}  // namespace domuscan
