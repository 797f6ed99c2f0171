// The renderer through a model terminal: what it shows must be the console, cell by cell, and
// each frame must carry little more than what changed.
#include "terminal/renderer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "codepage/cp437.h"
#include "store/posix_folder.h"
#include "testkit/scripted_front_end.h"
#include "tests/support/program_run.h"
#include "tests/terminal/shows_console.h"
#include "tests/terminal/vt_screen.h"

namespace domuscan::testing {
namespace {

struct Harness {
  explicit Harness(int rows = 25, int columns = 80, TerminalTraits traits = {}, VtKind kind = {})
      : renderer(traits), screen(rows, columns, std::move(kind)) {
    renderer.setWindowSize(rows, columns);
  }
  // Renders one frame into the model terminal and returns its bytes.
  std::string frame() {
    std::string out;
    renderer.render(console, out);
    screen.feed(out);
    return out;
  }
  TextConsole console;
  Renderer renderer;
  VtScreen screen;
};

void fillRows(TextConsole& console, int top, int bottom) {
  console.setViewport(top, bottom);
  for (int row = top; row <= bottom; ++row) {
    console.locate(row, 1);
    console.print("ROW " + std::to_string(row) + " OF THE TEXT", Separator::Semicolon);
  }
}

TEST(Renderer, FirstFrameShowsTheWholeGridAndTurnsAutowrapOff) {
  Harness h;
  h.console.setColor(30, 1, 7);
  h.console.clearScreen();
  h.console.print("DOMUSCAN", Separator::NewLine);
  h.frame();
  EXPECT_TRUE(showsConsole(h.screen, h.console));
  EXPECT_FALSE(h.screen.autowrap());
}

TEST(Renderer, FrameCarriesOnlyTheChangedCells) {
  Harness h;
  h.console.setColor(15, 1);
  h.console.clearScreen();
  h.frame();
  h.console.locate(5, 10);
  h.console.print("AB", Separator::Semicolon);
  EXPECT_EQ(h.frame(), "\x1b[5;10H\x1b[97mAB");
  // Nothing changed: nothing is sent.
  EXPECT_EQ(h.frame(), "");
  // The same text again changes nothing on the screen.
  h.console.locate(5, 10);
  h.console.print("AB", Separator::Semicolon);
  EXPECT_EQ(h.frame(), "");
  EXPECT_TRUE(showsConsole(h.screen, h.console));
}

TEST(Renderer, EchoAtTheCursorIsTheGlyphAlone) {
  Harness h;
  h.console.setColor(15, 1);
  h.console.clearScreen();
  h.console.locate(16, 5);
  h.console.print("SELECT NUMBER 1 TO 7 ? ", Separator::Semicolon);
  h.console.setLineInputActive(true);
  h.frame();
  h.console.writeChar('5');
  EXPECT_EQ(h.frame(), "5");
  h.console.writeChar(130);  // é
  EXPECT_EQ(h.frame(), "\xc3\xa9");
  EXPECT_TRUE(showsConsole(h.screen, h.console));
}

TEST(Renderer, ControlCodesInTheGridShowAsGlyphsOnly) {
  // The model terminal fails the test on any control byte other than CR, LF, BS, BEL and ESC
  // starting a known sequence, and on any C1 control.
  for (bool utf8 : {true, false}) {
    Harness h(25, 80, TerminalTraits{utf8, false});
    h.console.setColor(15, 1);
    h.console.clearScreen();
    std::string controls;
    for (int code = 0; code < 32; ++code) controls += static_cast<char>(code);
    controls += '\x7f';
    for (int row = 1; row <= 24; ++row) {
      h.console.locate(row, 1);
      h.console.print(controls + controls, Separator::Semicolon);
    }
    const std::string out = h.frame();
    if (utf8) {
      EXPECT_TRUE(showsConsole(h.screen, h.console));
      EXPECT_EQ(h.screen.at(1, 2).character, U'\u263A');
      EXPECT_EQ(h.screen.at(1, 17).character, U'\u25BA');
      EXPECT_EQ(h.screen.at(1, 33).character, U'\u2302');
    } else {
      for (unsigned char c : out) EXPECT_LT(c, 0x80);
      EXPECT_EQ(h.screen.at(1, 17).character, U'>');
    }
    for (unsigned char c : out) EXPECT_NE(c, 0x7F);
  }
}

TEST(Renderer, DosColoursBecomeExplicitAnsiCodes) {
  Harness h;
  h.console.setColor(7, 0);
  h.console.clearScreen();
  // Every foreground (blinking and not) on every background.
  for (int background = 0; background < 8; ++background) {
    h.console.locate(background + 1, 1);
    for (int foreground = 0; foreground < 32; ++foreground) {
      h.console.setColor(foreground, background);
      h.console.print("X", Separator::Semicolon);
    }
  }
  // Background numbers 8-15 show as 0-7.
  h.console.setColor(14, 9);
  h.console.locate(10, 1);
  h.console.print("Y", Separator::Semicolon);
  h.frame();
  EXPECT_TRUE(showsConsole(h.screen, h.console));
  EXPECT_EQ(h.screen.at(1, 2).foreground, 34);
  EXPECT_EQ(h.screen.at(2, 7).foreground, 33);
  EXPECT_EQ(h.screen.at(2, 7).background, 44);
  EXPECT_EQ(h.screen.at(3, 15).foreground, 93);
  EXPECT_TRUE(h.screen.at(3, 31).blink);
  EXPECT_EQ(h.screen.at(10, 1).background, 44);
  // Colour by colour, over frames that change one cell each: the deltas stay right.
  for (int n = 0; n < 256; ++n) {
    h.console.setColor((n * 7) % 32, n % 8);
    h.console.locate(12, 1 + n % 80);
    h.console.print(n % 3 == 0 ? " " : "Z", Separator::Semicolon);
    h.frame();
    ASSERT_TRUE(showsConsole(h.screen, h.console)) << n;
  }
}

TEST(Renderer, NewScreenIsDrawnOnAClearedWindowWhenThatIsShorter) {
  Harness h;
  h.console.setColor(15, 1);
  h.console.clearScreen();
  fillRows(h.console, 1, 25);
  h.frame();
  h.console.clearScreen();
  h.console.print("HELP", Separator::NewLine);
  const std::string out = h.frame();
  EXPECT_NE(out.find("\x1b[2J"), std::string::npos) << out;
  EXPECT_LT(out.size(), 20u) << out;
  EXPECT_TRUE(showsConsole(h.screen, h.console));
  // Rows that end in blanks are cut short with one erase to the row's end.
  fillRows(h.console, 1, 25);
  h.frame();
  for (int row = 1; row <= 3; ++row) {
    h.console.locate(row, 4);
    h.console.print(std::string(20, ' '), Separator::Semicolon);
  }
  const std::string erased = h.frame();
  EXPECT_NE(erased.find("\x1b[K"), std::string::npos) << erased;
  EXPECT_TRUE(showsConsole(h.screen, h.console));
}

TEST(Renderer, OneLineScrollIsTheRegionAndALineFeed) {
  Harness h;
  h.console.setColor(15, 1);
  h.console.clearScreen();
  fillRows(h.console, 1, 24);
  h.console.locate(24, 1);
  h.frame();
  h.console.lineEnd();
  // The opened row is erased explicitly: some terminals open it in the default colours.
  const std::string first = h.frame();
  EXPECT_EQ(first, "\x1b[1;24r\x1b[24H\n\x1b[K");
  EXPECT_TRUE(showsConsole(h.screen, h.console));
  // The region stays set: the next scroll is a line feed and the erase.
  h.console.lineEnd();
  EXPECT_EQ(h.frame(), "\n\x1b[K");
  // A scroll and a new bottom row: the line feed and the row's text.
  h.console.print("? ", Separator::Semicolon);
  h.console.lineEnd();
  h.console.print("? ", Separator::Semicolon);
  const std::string withText = h.frame();
  EXPECT_LE(withText.size(), 10u) << withText;
  EXPECT_TRUE(showsConsole(h.screen, h.console));
  // Row 25 stays where it is.
  EXPECT_EQ(h.screen.text(25), "");
}

TEST(Renderer, ScrollsOfOtherBandsAndManyAtOnce) {
  Harness h;
  h.console.setColor(15, 1);
  h.console.clearScreen();
  fillRows(h.console, 1, 25);
  h.frame();
  for (const auto& [top, bottom, count] :
       {std::tuple{20, 25, 1}, std::tuple{20, 25, 3}, std::tuple{1, 25, 2}, std::tuple{5, 10, 6},
        std::tuple{1, 24, 30}}) {
    h.console.setViewport(top, bottom);
    h.console.locate(bottom, 1);
    for (int i = 0; i < count; ++i) {
      h.console.print("NEW LINE " + std::to_string(i), Separator::NewLine);
    }
    const std::string out = h.frame();
    ASSERT_TRUE(showsConsole(h.screen, h.console)) << top << "-" << bottom << " x" << count;
  }
}

TEST(Renderer, CursorShapeAndTheLineFullState) {
  Harness h;
  h.console.setColor(15, 1);
  h.console.clearScreen();
  h.console.setLineInputActive(true);
  h.frame();
  EXPECT_EQ(h.screen.cursorShape(), 3);  // underline in overwrite mode
  h.console.setInsertCursor(true);
  EXPECT_EQ(h.frame(), "\x1b[1 q");
  EXPECT_EQ(h.screen.cursorShape(), 1);  // block in insert mode
  h.console.locate(3, 1);
  h.console.print(std::string(80, 'L'), Separator::Semicolon);  // line-full: column 81
  h.frame();
  EXPECT_EQ(h.screen.row(), 3);
  EXPECT_EQ(h.screen.column(), 80);
  EXPECT_TRUE(showsConsole(h.screen, h.console));
  h.console.setLineInputActive(false);
  EXPECT_EQ(h.frame(), "\x1b[?25l");
}

TEST(Renderer, LinuxConsoleShapesItsCursorItsOwnWay) {
  Harness h(25, 80, TerminalTraits{true, true});
  h.console.setLineInputActive(true);
  EXPECT_NE(h.frame().find("\x1b[?2c"), std::string::npos);
  h.console.setInsertCursor(true);
  EXPECT_EQ(h.frame(), "\x1b[?4c");
}

TEST(Renderer, BellsFollowTheFrame) {
  Harness h;
  h.frame();
  h.console.print("X", Separator::Semicolon);
  h.console.bell();
  h.console.bell();
  const std::string out = h.frame();
  EXPECT_EQ(out.substr(out.size() - 2), "\a\a");
  EXPECT_EQ(h.screen.bells(), 2);
  EXPECT_EQ(h.frame(), "");
}

TEST(Renderer, LargerWindowShowsTheBorderColourAroundTheGrid) {
  Harness h(30, 100);
  h.console.setColor(15, 1, 7);
  h.console.clearScreen();
  h.console.print("TOP", Separator::NewLine);
  h.frame();
  EXPECT_TRUE(showsConsole(h.screen, h.console));
  EXPECT_EQ(h.screen.at(1, 81).background, 47);
  EXPECT_EQ(h.screen.at(25, 100).background, 47);
  EXPECT_EQ(h.screen.at(30, 1).background, 47);
  // A scroll spoils the border of the opened row; the frame mends it.
  fillRows(h.console, 1, 24);
  h.console.locate(24, 1);
  h.frame();
  h.console.lineEnd();
  h.frame();
  EXPECT_EQ(h.screen.at(24, 90).background, 47);
  // A new border colour.
  h.console.setColor(std::nullopt, std::nullopt, 12);
  h.frame();
  EXPECT_EQ(h.screen.at(5, 95).background, 101);
  EXPECT_EQ(h.screen.at(28, 5).background, 101);
  EXPECT_TRUE(showsConsole(h.screen, h.console));

  // At the end the cells outside the grid go back to the default colours; the grid stays.
  h.screen.feed(h.renderer.closingSequence());
  EXPECT_EQ(h.screen.at(1, 81).background, 49);
  EXPECT_EQ(h.screen.at(26, 1).background, 49);
  EXPECT_EQ(h.screen.at(30, 100).background, 49);
  EXPECT_EQ(h.screen.at(1, 1).background, 44);
  EXPECT_EQ(h.screen.row(), 26);
  EXPECT_EQ(h.screen.column(), 1);
  EXPECT_TRUE(h.screen.autowrap());
  EXPECT_TRUE(h.screen.cursorVisible());
  EXPECT_EQ(h.screen.cursorShape(), 0);
  EXPECT_EQ(h.screen.regionTop(), 1);
  EXPECT_EQ(h.screen.regionBottom(), 30);
  EXPECT_TRUE(h.screen.attributesReset());
}

// Ended at the notice (Ctrl+C there), the program leaves none of its lines behind.
TEST(Renderer, ClosingAtTheNoticeClearsIt) {
  for (const auto& [rows, columns] : {std::pair{20, 70}, std::pair{20, 100}, std::pair{30, 60}}) {
    Harness h(rows, columns);
    h.frame();
    ASSERT_EQ(h.screen.text(1), "DOMUSCAN needs a window");
    EXPECT_EQ(h.screen.text(5), "Enlarge the window, or Ctrl+C to leave.");
    h.screen.feed(h.renderer.closingSequence());
    for (int row = 1; row <= rows; ++row) {
      EXPECT_EQ(h.screen.text(row), "") << columns << "x" << rows << " row " << row;
    }
    EXPECT_EQ(h.screen.row(), 1);
    EXPECT_EQ(h.screen.column(), 1);
    EXPECT_TRUE(h.screen.cursorVisible());
    EXPECT_TRUE(h.screen.autowrap());
    EXPECT_TRUE(h.screen.attributesReset());
  }
}

TEST(Renderer, ClosingInAWindowOfTheGridsSizeMakesRoomForThePrompt) {
  Harness h;
  h.console.setColor(15, 1);
  h.console.clearScreen();
  fillRows(h.console, 1, 25);
  h.frame();
  h.screen.feed(h.renderer.closingSequence());
  EXPECT_EQ(h.screen.row(), 25);
  EXPECT_EQ(h.screen.linesScrolledOff(), 1);
  EXPECT_EQ(h.screen.text(24), "ROW 25 OF THE TEXT");
  EXPECT_EQ(h.screen.text(25), "");
  EXPECT_TRUE(h.screen.attributesReset());
  EXPECT_TRUE(h.screen.autowrap());
}

TEST(Renderer, SmallWindowShowsANoticeAndRepaintsOnceLargeEnough) {
  Harness h;
  h.console.setColor(15, 1);
  h.console.clearScreen();
  h.console.print("MENU", Separator::NewLine);
  h.frame();

  h.renderer.setWindowSize(20, 70);
  VtScreen small(20, 70);
  std::string out;
  h.renderer.render(h.console, out);
  small.feed(out);
  EXPECT_EQ(small.text(1), "DOMUSCAN needs a window");
  EXPECT_EQ(small.text(2), "of at least 80 columns");
  EXPECT_EQ(small.text(4), "This window: 70 x 20");
  EXPECT_FALSE(small.cursorVisible());
  out.clear();
  h.renderer.render(h.console, out);
  EXPECT_EQ(out, "");  // the notice is shown once

  h.renderer.setWindowSize(25, 80);
  h.screen = VtScreen(25, 80);
  h.frame();
  EXPECT_TRUE(showsConsole(h.screen, h.console));
}

// Random work on the console, a frame after each step: the terminal always shows the console,
// in windows larger than the grid and one row short of it, and on a terminal that erases and
// scrolls in the default colours.
TEST(Renderer, RandomSessionsStayInStep) {
  TerminalTraits noBce;
  noBce.backColourErase = false;
  for (const auto& [rows, columns, bce] :
       {std::tuple{25, 80, true}, std::tuple{27, 90, true}, std::tuple{24, 80, true},
        std::tuple{24, 90, false}, std::tuple{27, 90, false}}) {
    Harness h(rows, columns, bce ? TerminalTraits{} : noBce, VtKind{bce, !bce, "", true});
    std::mt19937 random(1234);
    const auto pick = [&random](int low, int high) {
      return std::uniform_int_distribution<int>(low, high)(random);
    };
    h.console.setColor(30, 1, 7);
    h.console.clearScreen();
    for (int step = 0; step < 600; ++step) {
      switch (pick(0, 9)) {
        case 0:
          h.console.setColor(pick(0, 31), pick(0, 15), pick(0, 3) == 0 ? pick(0, 15) : 7);
          break;
        case 1: {
          const int top = pick(1, 25);
          h.console.setViewport(top, pick(top, 25));
          break;
        }
        case 2:
          h.console.locate(pick(h.console.viewportTop(), h.console.viewportBottom()), pick(1, 80));
          break;
        case 3:
          if (pick(0, 3) == 0)
            h.console.clearScreen();
          else
            h.console.clearViewport();
          break;
        case 4:
          for (int i = pick(1, 4); i > 0; --i) h.console.lineEnd();
          break;
        case 5:
          h.console.setLineInputActive(pick(0, 1) == 1);
          h.console.setInsertCursor(pick(0, 1) == 1);
          break;
        default: {
          std::string text;
          for (int i = pick(0, 100); i > 0; --i) {
            text += static_cast<char>(pick(0, 3) == 0 ? pick(0, 255) : pick(' ', 'Z'));
          }
          h.console.print(text, pick(0, 1) ? Separator::NewLine : Separator::Semicolon);
        }
      }
      h.frame();
      ASSERT_TRUE(showsConsoleInAView(h.screen, h.console))
          << "step " << step << " " << columns << "x" << rows << (bce ? "" : " without bce");
    }
  }
}

TEST(Renderer, WholeProgramFramesAreSmall) {
  TextConsole console;
  // The title screens, a menu choice typed, then refused answers until the screen scrolls.
  std::vector<Key> keys = passTitles() + typed("0");
  for (int i = 0; i < 4; ++i) keys = keys + answers({"12ABC"});
  ScriptedFrontEnd frontEnd(console, currentFolder(), keys);
  frontEnd.keepFrames();
  frontEnd.run();
  // Every wait renders a frame into the model terminal, as the real keyboard does.
  Renderer renderer;
  VtScreen screen(25, 80);
  std::vector<std::size_t> frames;
  for (TextConsole& frame : frontEnd.takeFrames()) {
    std::string out;
    renderer.render(frame, out);
    screen.feed(out);
    frames.push_back(out.size());
    EXPECT_TRUE(showsConsole(screen, frame)) << "frame " << frames.size();
  }
  ASSERT_GE(frames.size(), 4u);
  const std::size_t menu = frames[2];
  EXPECT_LT(menu, 1400u);    // the menu's own glyphs are about 750 bytes of UTF-8
  EXPECT_EQ(frames[3], 1u);  // the echo of "0" is the glyph alone
  // Each refused answer ends near the bottom: the last ones scroll the screen.
  std::printf("menu frame %zu bytes; refused-answer frames:", menu);
  for (std::size_t i = 4; i < frames.size(); ++i) std::printf(" %zu", frames[i]);
  std::printf("\n");
}

}  // namespace
}  // namespace domuscan::testing
