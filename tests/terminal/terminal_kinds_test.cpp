// The renderer on terminals that are not the xterm model: ones that erase in the default colours
// (GNU screen), that open scrolled-in rows in the default colours (kitty), that lack a sequence
// or colours, and windows one row short of the grid or too small for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/renderer.h"
#include "terminal/size_notice.h"
#include "testkit/keys.h"
#include "testkit/tour.h"
#include "tests/terminal/shows_console.h"
#include "tests/terminal/vt_screen.h"

namespace domuscan::testing {
namespace {

struct Kind {
  const char* name;
  TerminalTraits traits;
  VtKind vt;
};

TerminalTraits traitsWith(void (*change)(TerminalTraits&)) {
  TerminalTraits traits;
  change(traits);
  return traits;
}

const std::vector<Kind>& kinds() {
  static const std::vector<Kind> all = {
      {"xterm", {}, {}},
      {"GNU screen",
       traitsWith([](TerminalTraits& t) {
         t.backColourErase = t.eraseCharacters = t.cursorShape = false;
       }),
       {false, false, "X q", true}},
      {"kitty", {}, {true, true, "", true}},
      {"no back-colour erase, scrolled-in rows in the default colours",
       traitsWith([](TerminalTraits& t) { t.backColourErase = false; }),
       {false, true, "", true}},
      {"no column or row addressing, no scroll region, no ECH",
       traitsWith([](TerminalTraits& t) {
         t.columnAddress = t.rowAddress = t.scrollRegion = t.eraseCharacters = false;
       }),
       {true, true, "GdrX", true}},
      {"no colours",
       traitsWith([](TerminalTraits& t) { t.colour = false; }),
       {false, true, "", false}},
      {"24-bit colour",
       traitsWith([](TerminalTraits& t) { t.exactColour = true; }),
       {true, false, "", true, true}},
      {"24-bit colour without back-colour erase",
       traitsWith([](TerminalTraits& t) { t.exactColour = true, t.backColourErase = false; }),
       {false, true, "", true, true}},
  };
  return all;
}

// The tour's frames through the renderer into a model terminal of the kind and size: each frame
// shows the console (in a window of 24 rows, the view that follows the cursor).
TEST(TerminalKinds, TheTourShowsEveryCellOnEveryKindOfTerminal) {
  const std::vector<TextConsole> frames = recordFrames(tourKeys());
  for (const Kind& kind : kinds()) {
    for (const auto& [rows, columns] :
         {std::pair{25, 80}, std::pair{30, 100}, std::pair{24, 80}, std::pair{24, 90}}) {
      Renderer renderer(kind.traits);
      renderer.setWindowSize(rows, columns);
      VtScreen screen(rows, columns, kind.vt);
      for (std::size_t i = 0; i < frames.size(); ++i) {
        TextConsole console = frames[i];
        std::string out;
        renderer.render(console, out);
        screen.feed(out);
        ASSERT_TRUE(
            showsConsoleInAView(screen, console, kind.traits.colour, kind.traits.exactColour))
            << kind.name << " " << columns << "x" << rows << " frame " << i;
      }
      // The end leaves the last screen as it looks, the prompt below it.
      screen.feed(renderer.closingSequence());
      EXPECT_TRUE(screen.attributesReset()) << kind.name;
    }
  }
}

TEST(TerminalKinds, TheMenuIsAllBlueAndTheBorderGreyWithoutBackColourErase) {
  std::vector<TextConsole> frames = recordFrames(answers({"", ""}), true);
  TextConsole& menu = frames.back();
  VtScreen screen(30, 100, kinds()[1].vt);
  Renderer renderer(kinds()[1].traits);
  renderer.setWindowSize(30, 100);
  std::string out;
  renderer.render(menu, out);
  screen.feed(out);
  int blue = 0;
  int grey = 0;
  for (int row = 1; row <= 30; ++row) {
    for (int column = 1; column <= 100; ++column) {
      const bool grid = row <= 25 && column <= 80;
      (grid ? blue : grey) += screen.at(row, column).background == (grid ? 44 : 47);
    }
  }
  EXPECT_EQ(blue, 2000);
  EXPECT_EQ(grey, 3000 - 2000);
  EXPECT_EQ(out.find("\x1b[K"), std::string::npos);
  EXPECT_EQ(out.find("\x1b[J"), std::string::npos);
}

// A console with every row written and the cursor on a row of the bottom band.
TextConsole fullConsole() {
  TextConsole console;
  console.setColor(15, 1, 7);
  console.clearScreen();
  for (int row = 1; row <= 25; ++row) {
    console.locate(row, 1);
    console.print("ROW " + std::to_string(row), Separator::Semicolon);
  }
  console.setLineInputActive(true);
  return console;
}

TEST(TerminalKinds, AWindowOfTwentyFourRowsFollowsTheCursorOneLineAtATime) {
  for (const Kind& kind : {kinds()[0], kinds()[3]}) {
    TextConsole console = fullConsole();
    Renderer renderer(kind.traits);
    renderer.setWindowSize(24, 100);
    VtScreen screen(24, 100, kind.vt);
    const auto frame = [&] {
      std::string out;
      renderer.render(console, out);
      screen.feed(out);
      EXPECT_TRUE(showsConsoleInAView(screen, console)) << kind.name;
      return out;
    };
    console.locate(24, 8);
    frame();
    EXPECT_EQ(screen.text(1), "ROW 1");
    // To row 25: the window scrolls one line and row 25 is written below row 24.
    console.locate(25, 8);
    const std::string down = frame();
    EXPECT_EQ(screen.linesScrolledOff(), 1) << kind.name;
    EXPECT_EQ(screen.text(1), "ROW 2");
    EXPECT_EQ(screen.text(24), "ROW 25");
    EXPECT_LT(down.size(), kind.traits.backColourErase ? 60u : 200u) << down;
    // Back up: one reverse line feed, row 1 written again at the top.
    console.locate(3, 1);
    const std::string up = frame();
    EXPECT_NE(up.find("\x1bM"), std::string::npos) << up;
    EXPECT_LT(up.size(), kind.traits.backColourErase ? 60u : 200u) << up;
    EXPECT_EQ(screen.text(1), "ROW 1");
    EXPECT_EQ(screen.text(24), "ROW 24");
  }
}

TEST(TerminalKinds, ResizeIntoAndOutOfTheView) {
  TextConsole console = fullConsole();
  console.locate(25, 5);
  Renderer renderer;
  for (const auto& [rows, columns] : {std::pair{25, 80}, std::pair{24, 80}, std::pair{30, 100},
                                      std::pair{24, 120}, std::pair{23, 80}, std::pair{24, 81}}) {
    renderer.setWindowSize(rows, columns);
    VtScreen screen(rows, columns);
    std::string out;
    renderer.render(console, out);
    screen.feed(out);
    if (rows < 24) {
      EXPECT_EQ(screen.text(1), "DOMUSCAN needs a window");
      EXPECT_EQ(screen.text(3), "and 24 rows.");
    } else {
      EXPECT_TRUE(showsConsoleInAView(screen, console)) << columns << "x" << rows;
    }
  }
}

// Which rows of the grid a window shows, by example: all of them from row 1 where there is
// room; in a window of 24 rows, rows 1 to 24 unless the cursor stands on row 25.
TEST(TerminalKinds, TheRowsEachWindowShowsWhereverTheCursorIs) {
  struct Case {
    int rows, columns, cursorRow;
    const char* firstRow;
    const char* lastRow;
    int windowCursorRow;
  };
  for (const Case& c :
       {Case{25, 80, 25, "ROW 1", "ROW 25", 25}, Case{30, 100, 25, "ROW 1", "", 25},
        Case{24, 80, 1, "ROW 1", "ROW 24", 1}, Case{24, 80, 24, "ROW 1", "ROW 24", 24},
        Case{24, 80, 25, "ROW 2", "ROW 25", 24}, Case{24, 120, 25, "ROW 2", "ROW 25", 24},
        Case{24, 80, 2, "ROW 1", "ROW 24", 2}}) {
    TextConsole console = fullConsole();
    console.locate(c.cursorRow, 8);
    Renderer renderer;
    renderer.setWindowSize(c.rows, c.columns);
    VtScreen screen(c.rows, c.columns);
    std::string out;
    renderer.render(console, out);
    screen.feed(out);
    const std::string what = std::to_string(c.columns) + "x" + std::to_string(c.rows) +
                             ", cursor on row " + std::to_string(c.cursorRow);
    EXPECT_EQ(screen.text(1), c.firstRow) << what;
    EXPECT_EQ(screen.text(c.rows), c.lastRow) << what;
    EXPECT_EQ(screen.row(), c.windowCursorRow) << what;
  }
}

TEST(TerminalKinds, TheNoticeFitsAnyWindow) {
  for (const auto& [rows, columns] :
       {std::pair{23, 80}, std::pair{20, 70}, std::pair{5, 20}, std::pair{3, 30}, std::pair{2, 12},
        std::pair{1, 1}, std::pair{24, 79}, std::pair{1, 200}}) {
    Renderer renderer;
    renderer.setWindowSize(rows, columns);
    VtScreen screen(rows, columns);
    TextConsole console;
    std::string out;
    renderer.render(console, out);
    screen.feed(out);
    const std::vector<std::string> lines = noticeLines(rows, columns);
    ASSERT_FALSE(lines.empty());
    EXPECT_LE(lines.size(), static_cast<std::size_t>(rows)) << columns << "x" << rows;
    std::string all;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_LE(lines[i].size(), static_cast<std::size_t>(columns)) << lines[i];
      EXPECT_EQ(screen.text(static_cast<int>(i) + 1), lines[i]);
      all += lines[i] + " ";
    }
    // Whatever the wording, the size asked for, in full wherever there is room for it.
    if (columns >= 5) {
      EXPECT_TRUE(all.find("80 x 24") != std::string::npos ||
                  all.find("80x24") != std::string::npos ||
                  all.find("80 columns") != std::string::npos)
          << all;
    }
  }
  // At 20x5 the shorter text, wrapped, what to do included.
  EXPECT_EQ(noticeLines(5, 20),
            (std::vector<std::string>{"DOMUSCAN needs 80 x", "24; this window is",
                                      "20 x 5. Enlarge it,", "or Ctrl+C to leave."}));
}

}  // namespace
}  // namespace domuscan::testing
