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

// The keys to the main menu, then the given ones; the frames from there on.
std::vector<std::string> framesAtMenu(const std::vector<Key>& keys) {
  return rendererFrames(recordFrames(passTitles() + keys, true));
}

TEST(OutputBudget, ATypedCharacterIsItsGlyphAlone) {
  const std::vector<std::string> written =
      framesAtMenu({Key::character('1'), Key::character('A'), Key::character(0x81)});
  ASSERT_GE(written.size(), 3u);
  const std::size_t last = written.size() - 1;
  EXPECT_EQ(written[last - 2], "1");
  EXPECT_EQ(written[last - 1], "A");
  EXPECT_EQ(written[last], "\xC3\xBC");  // code 0x81, u with diaeresis
}

TEST(OutputBudget, OneScrollOfTheViewportIsTheRegionALineFeedAndTheNewRow) {
  const std::string scroll = rendererFrames(scrollFrames()).back();
  EXPECT_LE(scroll.size(), std::string("ASKING PRICE 200000").size() + 24) << scroll;
  EXPECT_NE(scroll.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace domuscan::testing
