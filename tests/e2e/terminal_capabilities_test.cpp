// The real program on terminals that are not xterm: GNU screen, which erases in the default
// colours; a window of 24 rows; TERM=dumb; NO_COLOR.
#include <fstream>

#include "tests/e2e/pane_colours.h"

namespace domuscan::testing {
namespace {

const std::string kEstate = std::string("'") + DOMUSCAN_ESTATE_BINARY + "'";

int count(const PaneColours& colours, int background) {
  const auto it = colours.backgrounds.find(background);
  return it == colours.backgrounds.end() ? 0 : it->second;
}

// GNU screen as it comes (no defbce), the program inside it, in a tmux window.
class InScreen : public Estate {
 protected:
  void SetUp() override {
    Estate::SetUp();
    if (std::system("command -v screen >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "GNU screen is not installed";
    }
  }
  void TearDown() override {
    // screen outlives its window, detached, unless told to quit.
    const int ignored = std::system(("screen -S " + name_ + " -X quit >/dev/null 2>&1").c_str());
    static_cast<void>(ignored);
  }
  const std::string name_ = "domuscan-e2e-" + std::to_string(getpid());
};

TEST_F(InScreen, TheMenuIsAllBlueAndTheBorderGrey) {
  TmuxRun run;
  RunFolder folder;
  ASSERT_TRUE(startCommand(run, folder, "exec screen -c /dev/null -S " + name_ + " " + kEstate));
  ASSERT_TRUE(run.toMenu()) << run.screen();
  PaneColours colours;
  // The whole frame may take screen a moment to pass on.
  EXPECT_TRUE(waitUntil([&] {
    colours = paneColours(run, folder);
    return count(colours, 4) == 2000;
  })) << count(colours, 4)
      << " blue";
  run.tmux("resize-window -t e2e -x 100 -y 30");
  EXPECT_TRUE(waitUntil([&] {
    colours = paneColours(run, folder);
    return count(colours, 4) == 2000 && count(colours, 7) == 3000 - 2000;
  })) << count(colours, 4)
      << " blue, " << count(colours, 7) << " grey";
}

// The window's rows, the first one 1.
std::string row(const TmuxRun& run, int number) {
  std::istringstream lines(run.screen());
  std::string line;
  for (int i = 0; i < number && std::getline(lines, line); ++i) {
  }
  return line;
}

TEST_F(Estate, AWindowOfTwentyFourRowsShowsTheScreenThroughAViewThatFollowsTheCursor) {
  TmuxRun run;
  RunFolder folder;
  fs::copy_file(fs::path(DOMUSCAN_SOURCE_DIR) / "demo_data" / "ESTATE", folder.path() / "ESTATE");
  // The program's process id where the run looks for it, to tell when it waits for a key.
  ASSERT_TRUE(startCommand(
      run, folder, "echo $$ > '" + (run.folder() / "pid").string() + "'; exec " + kEstate, 24, 80));
  ASSERT_TRUE(run.toMenu()) << run.screen();
  EXPECT_EQ(row(run, 1), "                        ░░{DOMUSCAN}░░");
  EXPECT_EQ(row(run, 16), "    SELECT NUMBER 1 TO 7 ?");
  // Into the modify card: the question for a new loan type is asked on row 25.
  // Each answer read, Enter included, and the program waiting again before the next is typed.
  for (const std::string answer : {"1", "ESTATE", "3", "MORVANE", "N", "1", "Y", "JONES"}) {
    const unsigned long before = run.bytesRead();
    run.keys("'" + answer + "' Enter");
    ASSERT_TRUE(waitUntil([&] {
      return run.bytesRead() >= before + answer.size() + 1 && run.waitsForAKey();
    })) << answer
        << "\n"
        << run.screen();
  }
  ASSERT_TRUE(waitUntil([&] { return row(run, 23).rfind("NEW LOAN TYPE", 0) == 0; }))
      << run.screen();
  EXPECT_EQ(row(run, 24), "?");
  EXPECT_EQ(run.display("#{cursor_y}"), "23");
  EXPECT_NE(row(run, 1).find("MORVANE,LOAN TYPE:"), std::string::npos) << run.screen();
  // Grown to 25 rows the whole screen shows; back at 24 the view again.
  run.tmux("resize-window -t e2e -x 80 -y 25");
  ASSERT_TRUE(waitUntil([&] { return row(run, 24).rfind("NEW LOAN TYPE", 0) == 0; }))
      << run.screen();
  EXPECT_EQ(run.display("#{cursor_y}"), "24");
  run.tmux("resize-window -t e2e -x 80 -y 24");
  ASSERT_TRUE(waitUntil([&] { return row(run, 23).rfind("NEW LOAN TYPE", 0) == 0; }))
      << run.screen();
  EXPECT_EQ(run.display("#{cursor_y}"), "23");
  // The card with the new name and the question on row 24: the view is rows 1 to 24 again.
  run.keys("N Enter");
  EXPECT_TRUE(waitUntil([&] { return row(run, 2).find("JONES,LOAN TYPE:") != std::string::npos; }))
      << run.screen();
  EXPECT_EQ(row(run, 24), "   enter N if you want to modify information?");
  EXPECT_EQ(run.display("#{cursor_y}"), "23");
}

TEST_F(Estate, TermDumbIsRefused) {
  TmuxRun run;
  RunFolder folder;
  ASSERT_TRUE(
      startCommand(run, folder, "TERM=dumb " + kEstate + " 2> err; echo $? > status; touch done"));
  ASSERT_TRUE(waitUntil([&] { return fs::exists(folder.path() / "done"); })) << run.screen();
  EXPECT_EQ(readFile(folder.path() / "status"), "1\n");
  const std::string error = readFile(folder.path() / "err");
  EXPECT_EQ(error.rfind("estate: this terminal (TERM=dumb) cannot place the cursor; ", 0), 0u)
      << error;
  EXPECT_EQ(error.find('\n'), error.size() - 1) << error;
}

TEST_F(Estate, NoColorShowsTheScreensInTheTerminalsOwnColours) {
  TmuxRun run;
  RunFolder folder;
  ASSERT_TRUE(startCommand(run, folder, "NO_COLOR=1 exec " + kEstate));
  ASSERT_TRUE(run.toMenu()) << run.screen();
  const PaneColours colours = paneColours(run, folder);
  for (int code : colours.codes) {
    EXPECT_TRUE(code == 0 || code == 39 || code == 49) << "SGR " << code;
  }
  EXPECT_GT(count(colours, -1), 500);
  EXPECT_EQ(colours.backgrounds.size(), 1u);
}

TEST_F(Estate, TrueColourShowsTheExactBlue) {
  TmuxRun run;
  RunFolder folder;
  ASSERT_TRUE(startCommand(run, folder, "COLORTERM=truecolor exec " + kEstate));
  ASSERT_TRUE(run.toMenu()) << run.screen();
  PaneColours colours;
  EXPECT_TRUE(waitUntil([&] {
    colours = paneColours(run, folder);
    return count(colours, kExactBackground | 0x0000AA) == 2000;
  })) << count(colours, kExactBackground | 0x0000AA)
      << " exact blue";
  EXPECT_EQ(count(colours, 4), 0);
}

}  // namespace
}  // namespace domuscan::testing
