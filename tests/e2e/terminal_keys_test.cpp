// Keys as real terminals deliver them: tmux's keypad Enter, Esc typed quickly before a letter,
// and Ctrl+C while the window is too small for the screen.
#include "tests/support/tmux_run.h"

namespace domuscan::testing {
namespace {

// The menu's prompt row as capture-pane shows it.
std::string promptRow(const TmuxRun& run) {
  const std::string screen = run.screen();
  const std::size_t at = screen.find("SELECT NUMBER 1 TO 7 ?");
  return at == std::string::npos ? "" : screen.substr(at, screen.find('\n', at) - at);
}

TEST_F(Estate, KeypadEnterEndsAnEntry) {
  TmuxRun run;
  ASSERT_TRUE(run.start());
  ASSERT_TRUE(run.toMenu()) << run.screen();
  run.keys("5 KPEnter");
  EXPECT_TRUE(run.screenShows("Are you sure you want to exit  program?")) << run.screen();
}

TEST_F(Estate, EscThenALetterLeavesTheLetterAloneInTheEntry) {
  TmuxRun run;
  ASSERT_TRUE(run.start());
  ASSERT_TRUE(run.toMenu()) << run.screen();
  // Both keys in one write, as tmux passes them on when they come within its escape time.
  run.keys("9 Escape x");
  EXPECT_TRUE(waitUntil([&] { return promptRow(run) == "SELECT NUMBER 1 TO 7 ? x"; }))
      << run.screen();
  // And 100 ms apart.
  run.keys("7 Escape");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  run.keys("y");
  EXPECT_TRUE(waitUntil([&] { return promptRow(run) == "SELECT NUMBER 1 TO 7 ? y"; }))
      << run.screen();
}

TEST_F(Estate, BreakWhileTheWindowIsTooSmallEndsTheProgram) {
  TmuxRun run;
  ASSERT_TRUE(run.start());
  ASSERT_TRUE(run.toMenu()) << run.screen();
  run.tmux("resize-window -t e2e -x 60 -y 20");
  ASSERT_TRUE(run.screenShows("DOMUSCAN needs a window")) << run.screen();
  run.keys("C-c");
  ASSERT_TRUE(run.ended()) << run.screen();
  EXPECT_EQ(run.file("status"), "0\n");
  EXPECT_EQ(run.file("before"), run.file("after"));
}

}  // namespace
}  // namespace domuscan::testing
