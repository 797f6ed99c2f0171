// The terminal output's budgets, kept from sliding back: the scripted tour of the program (the
// same one bench/output_bench measures against ncurses) shown exactly on a model terminal frame
// by frame, within a fifth above the least bytes it can cost; a typed character as its glyph
// alone; a viewport scroll as a scroll, not a repaint.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "codepage/cp437.h"
#include "terminal/renderer.h"
#include "testkit/frame_costs.h"
#include "testkit/keys.h"
#include "testkit/tour.h"
#include "tests/terminal/shows_console.h"
#include "tests/terminal/vt_screen.h"

namespace domuscan::testing {
namespace {

TEST(OutputBudget, TheTourShowsEveryFrameExactlyWithinAFifthAboveTheLeastBytes) {
  const std::vector<TextConsole> frames = recordFrames(tourKeys());
  const std::vector<std::string> written = rendererFrames(frames);
  VtScreen screen(TextConsole::kRows, TextConsole::kColumns);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    screen.feed(written[i]);
    ASSERT_TRUE(showsConsole(screen, frames[i])) << "frame " << i;
  }
  std::size_t ours = 0;
  for (const std::string& frame : written) ours += frame.size();
  std::size_t least = 0;
  for (const LowerBound& bound : lowerBounds(frames)) least += bound.total();
  // 1.15 when this was written.
  EXPECT_LE(static_cast<double>(ours), 1.2 * static_cast<double>(least))
      << ours << " bytes against at least " << least;
}

// In exact colours a colour change costs more, and still each frame shows exactly.
TEST(OutputBudget, TheTourInExactColoursShowsEveryFrameExactlyWithinAFifthAboveTheLeastBytes) {
  const std::vector<TextConsole> frames = recordFrames(tourKeys());
  TerminalTraits traits{true, false};
  traits.exactColour = true;
  const std::vector<std::string> written = rendererFrames(frames, traits);
  VtKind kind;
  kind.exactColours = true;
  VtScreen screen(TextConsole::kRows, TextConsole::kColumns, kind);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    screen.feed(written[i]);
    ASSERT_TRUE(showsConsole(screen, frames[i], {0, true, true})) << "frame " << i;
  }
  std::size_t ours = 0;
  for (const std::string& frame : written) ours += frame.size();
  std::size_t least = 0;
  for (const LowerBound& bound : lowerBounds(frames, true)) least += bound.total();
  // 1.19 when this was written.
  EXPECT_LE(static_cast<double>(ours), 1.2 * static_cast<double>(least))
      << ours << " bytes against at least " << least;
}

// The keys to the main menu, then the given ones; the frames from there on.
std::vector<std::string> framesAtMenu(const std::vector<Key>& keys,
                                      const TerminalTraits& traits = TerminalTraits{true, false}) {
  return rendererFrames(recordFrames(passTitles() + keys, true), traits);
}

TEST(OutputBudget, ATypedCharacterIsItsGlyphAloneInPaletteAndInExactColours) {
  for (const bool exact : {false, true}) {
    TerminalTraits traits{true, false};
    traits.exactColour = exact;
    const std::vector<std::string> written =
        framesAtMenu({Key::character('1'), Key::character('A'), Key::character(0x81)}, traits);
    ASSERT_GE(written.size(), 3u);
    const std::size_t last = written.size() - 1;
    EXPECT_EQ(written[last - 2], "1") << exact;
    EXPECT_EQ(written[last - 1], "A") << exact;
    EXPECT_EQ(written[last], "\xC3\xBC") << exact;  // code 0x81, u with diaeresis
  }
}

TEST(OutputBudget, OneScrollOfTheViewportIsTheRegionALineFeedAndTheNewRow) {
  const std::string scroll = rendererFrames(scrollFrames()).back();
  EXPECT_LE(scroll.size(), std::string("ASKING PRICE 200000").size() + 24) << scroll;
  EXPECT_NE(scroll.find('\n'), std::string::npos);
}

// In a window of 24 rows, once the prompt has passed the bottom at the main menu, each refused
// answer scrolls the window one line, as the 25-row screen does, instead of repainting the view.
TEST(OutputBudget, ARefusedAnswerAtTheMenuIn24RowsScrollsTheWindow) {
  const std::vector<TextConsole> frames =
      recordFrames(passTitles() + answers(std::vector<std::string>(12, "9")), true);
  Renderer renderer(TerminalTraits{true, false});
  renderer.setWindowSize(24, 80);
  VtScreen screen(24, 80);
  int scrolled = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    TextConsole console = frames[i];
    // A line end on the prompt's last row: the screen scrolls.
    const bool scrolls = i > 0 && frames[i - 1].cursorRow() == TextConsole::kRows &&
                         !TextConsole(frames[i]).takeScrolls().empty();
    std::string out;
    renderer.render(console, out);
    screen.feed(out);
    ASSERT_TRUE(showsConsoleInAView(screen, console)) << "frame " << i;
    if (scrolls) {
      ++scrolled;
      EXPECT_LT(out.size(), 200u) << "frame " << i << ": " << out;
      EXPECT_NE(out.find('\n'), std::string::npos) << "frame " << i << ": " << out;
    }
  }
  EXPECT_GE(scrolled, 3);
}

}  // namespace
}  // namespace domuscan::testing
