// Keys as real terminals deliver them: tmux's keypad Enter, CR LF, Esc typed quickly before a
// letter, Ctrl+C while the window is too small for the screen, and a paste.
#include <fstream>

#include "testkit/tour.h"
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

// A terminal or tool that sends CR LF for Enter: one Enter, so that 5 at the menu waits at the
// exit question instead of taking the LF as an empty answer there.
TEST_F(Estate, CrLfIsOneEnter) {
  TmuxRun run;
  ASSERT_TRUE(run.start());
  ASSERT_TRUE(run.toMenu()) << run.screen();
  run.keys("-H 35 0d 0a");
  ASSERT_TRUE(run.screenShows("Are you sure you want to exit  program?")) << run.screen();
  EXPECT_FALSE(run.ended(500)) << run.screen();
  run.keys("-H 59 0d 0a");
  ASSERT_TRUE(run.ended()) << run.screen();
  EXPECT_EQ(run.file("status"), "0\n");
  EXPECT_NE(run.screen().find("If so 'Y' = YES, 'N' = NO.\n? Y"), std::string::npos)
      << run.screen();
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
  EXPECT_TRUE(run.screenShows("Enlarge the window, or Ctrl+C to leave.")) << run.screen();
  run.keys("C-c");
  ASSERT_TRUE(run.ended()) << run.screen();
  EXPECT_EQ(run.screen().find("This window"), std::string::npos) << run.screen();
  EXPECT_EQ(run.file("status"), "0\n");
  EXPECT_EQ(run.file("before"), run.file("after"));
}

// Seven lines that typed would delete a MORVANE listing and save, pasted by tmux with the
// markers the program asked for: one entry at the prompt, nothing answered, ESTATE unchanged.
TEST_F(Estate, APasteAtTheMenuAnswersNothing) {
  TmuxRun run;
  std::ofstream(run.folder() / "ESTATE", std::ios::binary) << tourEstate();
  std::ofstream(run.folder() / "lines", std::ios::binary) << "4\nMORVANE\nN\n2\n\nY\nESTATE\n";
  ASSERT_TRUE(run.start());
  ASSERT_TRUE(run.toMenu()) << run.screen();
  run.keys("1 Enter");
  ASSERT_TRUE(run.screenShows("ENTER- ESTATE")) << run.screen();
  run.keys("ESTATE Enter");
  ASSERT_TRUE(waitUntil([&] {
    return run.screen().find("ENTER- ESTATE") == std::string::npos &&
           promptRow(run) == "SELECT NUMBER 1 TO 7 ?" && run.waitsForAKey();
  })) << run.screen();

  ASSERT_EQ(run.tmux("load-buffer -b lines " + (run.folder() / "lines").string()), 0);
  ASSERT_EQ(run.tmux("paste-buffer -p -b lines -t e2e"), 0);
  EXPECT_TRUE(waitUntil([&] {
    return promptRow(run) == "SELECT NUMBER 1 TO 7 ? 4 MORVANE N 2  Y ESTATE" && run.waitsForAKey();
  })) << run.screen();
  EXPECT_EQ(run.file("ESTATE"), tourEstate());

  // The operator reads it, erases it and leaves.
  run.keys("C-u 5 Enter");
  ASSERT_TRUE(run.answerTheExitQuestion()) << run.screen();
  EXPECT_EQ(run.file("status"), "0\n");
  EXPECT_EQ(run.file("ESTATE"), tourEstate());
}

}  // namespace
}  // namespace domuscan::testing
