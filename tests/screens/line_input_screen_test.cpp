// Whole screens of line input: refused entries, the break report and a long entry that wraps
// and scrolls at the viewport bottom.
#include <algorithm>
#include <string>
#include <vector>

#include "console/line_input.h"
#include "tests/support/program_run.h"

namespace domuscan::testing {
namespace {

using enum Separator;

// A blue screen in bright white, as the dialogues have it.
struct Terminal {
  Terminal() {
    console.setColor(15, 1, 7);
    console.clearScreen();
  }
  TextConsole console;
  ScriptedKeyboard keyboard;
  LineInput input{console, keyboard};
};

std::string lines(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) text += "LINE " + std::to_string(i) + "\n";
  return text;
}

// At the viewport bottom the row passed over is the blank row opened by scrolling; row 25,
// outside the viewport, stays.
TEST(LineInputScreen, RedoFromStartAtTheViewportBottom) {
  Terminal terminal;
  for (int i = 1; i <= 22; ++i) terminal.console.print("LINE " + std::to_string(i), NewLine);
  terminal.console.locate(25, 1);
  terminal.console.print("ROW 25", Semicolon);
  terminal.console.locate(23, 1);
  terminal.console.print("ASKING PRICE", Semicolon);
  terminal.keyboard.add(answers({"12ABC", "200000"}));
  EXPECT_EQ(terminal.input.inputNumber(""), 200000.0f);
  EXPECT_TRUE(screenIs(terminal.console,
                       lines(4, 22) + "ASKING PRICE? 12ABC\n"
                                      "\n"
                                      "Redo from start\n"
                                      "? 200000\n"
                                      "\n"
                                      "ROW 25",
                       "F"));
  EXPECT_EQ(terminal.console.cursorRow(), 24);
}

// A refused entry: a blank row passed over, the error if there is one, "Redo from start", and
// the whole prompt again; the cursor then stands at the start of the row below the answer.
TEST(LineInputScreen, ARefusedEntryIsAnsweredAndAskedAgain) {
  const struct {
    const char* printed;  // before the question, on its row
    const char* prompt;
    bool integer;
    std::vector<std::string> entries;
    float taken;
    std::string screen;
  } cases[] = {
      {"ASKING PRICE",
       "",
       false,
       {"12ABC", "200000"},
       200000.0f,
       "ASKING PRICE? 12ABC\n"
       "\n"
       "Redo from start\n"
       "? 200000\n"},
      {"",
       "ENTER THE YEAR (ALL FOUR DIGITS) ",
       true,
       {"40000", "1E400A", "1988"},
       1988.0f,
       "ENTER THE YEAR (ALL FOUR DIGITS) ? 40000\n"
       "\n"
       "Overflow\n"
       "Redo from start\n"
       "ENTER THE YEAR (ALL FOUR DIGITS) ? 1E400A\n"
       "\n"
       "Overflow\n"
       "Redo from start\n"
       "ENTER THE YEAR (ALL FOUR DIGITS) ? 1988\n"},
      {"",
       "",
       false,
       {"2.5%", "2.5"},
       2.5f,
       "? 2.5%\n"
       "\n"
       "Type mismatch\n"
       "Redo from start\n"
       "? 2.5\n"},
  };
  for (const auto& c : cases) {
    Terminal terminal;
    if (*c.printed != 0) terminal.console.print(c.printed, Semicolon);
    terminal.keyboard.add(answers(c.entries));
    const float taken =
        c.integer ? terminal.input.inputInteger(c.prompt) : terminal.input.inputNumber(c.prompt);
    EXPECT_EQ(taken, c.taken) << c.entries.front();
    EXPECT_TRUE(screenIs(terminal.console, c.screen, "F")) << c.entries.front();
    EXPECT_EQ(terminal.console.cursorRow(),
              static_cast<int>(std::count(c.screen.begin(), c.screen.end(), '\n')) + 1);
    EXPECT_EQ(terminal.console.cursorColumn(), 1);
  }
}

const std::string kTitleRows =
    "\n\n\n\n"
    "                             DOMUSCAN-!!!\n"
    "                     (VERSION 1.0)-DEMONSTRATION PROGRAM\n"
    "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n";

// The break at the title screen: "*Break*" right after the entry, wherever the edit position
// was, and the one-key wait on the row below, each character in the colours of its cell.
TEST(LineInputScreen, BreakReport) {
  const std::vector<Key> keys =
      typed("ABCDEF") + Key::named(KeyName::Home) + Key::named(KeyName::Break);
  ProgramRun waiting;
  EXPECT_FALSE(waiting.run(keys));
  EXPECT_TRUE(screenIs(waiting.console(),
                       kTitleRows + "press enter to continue? ABCDEF*Break*\n"
                                    "Hit any key to return to system",
                       "u\n\n\n\n\n" + std::string(56, 'F') +
                           "u\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n" + std::string(31, 'F') +
                           "u\nu"));

  ProgramRun ended;
  EXPECT_TRUE(ended.run(keys + Key::character('Q')));
  EXPECT_EQ(ended.exitStatus(), 0);
  EXPECT_EQ(rows(ended.console(), 23, 25),
            "press enter to continue? ABCDEF*Break*\n"
            "Hit any key to return to system\n");
}

// 150 characters from column 8 of the viewport bottom: the wrap scrolls the viewport, the
// edits that follow reach the entry's first row where it now stands, and Enter from the middle
// ends after the entry's last row.
TEST(LineInputScreen, LongEntryWrapsAndScrolls) {
  Terminal terminal;
  for (int i = 1; i <= 23; ++i) terminal.console.print("LINE " + std::to_string(i), NewLine);
  terminal.console.print("OWNER", Semicolon);
  std::string entry;
  for (int i = 0; i < 150; ++i) entry += static_cast<char>('A' + i % 26);
  std::vector<Key> keys = typed(entry);
  for (int i = 0; i < 10; ++i) keys = keys + Key::named(KeyName::Backspace);
  keys = keys + Key::named(KeyName::Home) + typed("X") + Key::named(KeyName::CtrlRight) +
         Key::named(KeyName::Enter);
  terminal.keyboard.add(keys);

  const std::string taken = "X" + entry.substr(1, 139);
  EXPECT_EQ(terminal.input.inputText(""), taken);
  EXPECT_TRUE(screenIs(
      terminal.console,
      lines(3, 23) + "OWNER? " + taken.substr(0, 73) + "\n" + taken.substr(73) + "\n", "F"));
  EXPECT_EQ(terminal.console.cursorRow(), 24);
  EXPECT_EQ(terminal.console.cursorColumn(), 1);
}

}  // namespace
}  // namespace domuscan::testing
