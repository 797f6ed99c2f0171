// The real program in a real terminal: the menu in an 80x25 tmux window, the end, signals from
// outside, the break, a small window, suspend and continue, and no terminal at all.
#include <algorithm>

#include "tests/support/menu_screen.h"
#include "tests/support/tmux_run.h"

namespace domuscan::testing {
namespace {

// The menu as capture-pane shows it, trailing blanks cut.
const std::string kMenuInWindow = kMenuRows + "    SELECT NUMBER 1 TO 7 ?\n";

TEST_F(Estate, MenuInTmuxThenEndWithTerminalRestored) {
  TmuxRun run;
  ASSERT_TRUE(run.start());
  ASSERT_TRUE(run.toMenu()) << run.screen();
  EXPECT_EQ(run.screen().substr(0, kMenuInWindow.size()), kMenuInWindow);
  // What the window showed before went up into the scrollback, not under the program's screen.
  EXPECT_NE(run.history().find("WHAT THE SHELL SHOWED"), std::string::npos) << run.history();
  EXPECT_EQ(run.display("#{cursor_x},#{cursor_y}"), "27,15");  // after "? " on row 16

  run.keys("5 Enter");
  ASSERT_TRUE(run.answerTheExitQuestion()) << run.screen();
  EXPECT_EQ(run.file("status"), "0\n");
  EXPECT_EQ(run.file("before"), run.file("after"));
  EXPECT_EQ(run.display(kModes), kModesRestored);
  // The last screen stays, moved up one row for the prompt below it.
  EXPECT_NE(run.screen().find("    SELECT NUMBER 1 TO 7 ? 5\n"
                              " Are you sure you want to exit  program?\n"
                              " If so 'Y' = YES, 'N' = NO.\n"
                              "? Y\n"),
            std::string::npos)
      << run.screen();
}

TEST_F(Estate, SignalsFromOutsideRestoreTheTerminal) {
  for (const auto& [signal, name] : {std::pair{SIGTERM, "SIGTERM"}, std::pair{SIGHUP, "SIGHUP"},
                                     std::pair{SIGINT, "SIGINT"}, std::pair{SIGQUIT, "SIGQUIT"}}) {
    TmuxRun run;
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(run.toMenu()) << name << "\n" << run.screen();
    ASSERT_EQ(kill(run.estatePid(), signal), 0) << name;
    ASSERT_TRUE(run.ended()) << name << "\n" << run.screen();
    EXPECT_EQ(run.file("status"), std::to_string(128 + signal) + "\n") << name;
    EXPECT_EQ(run.file("before"), run.file("after")) << name;
    EXPECT_EQ(run.display(kModes), kModesRestored) << name;
  }
}

TEST_F(Estate, BreakAtTheMenuEndsThroughItsReport) {
  TmuxRun run;
  ASSERT_TRUE(run.start());
  ASSERT_TRUE(run.toMenu());
  run.keys("C-c");
  ASSERT_TRUE(run.screenShows("Hit any key to return to system")) << run.screen();
  // After the report's pause the first key ends the program, and those typed with it never
  // reach the shell.
  ASSERT_TRUE(waitUntil([&] { return run.waitsForAKey(); }));
  run.keys("x y Home z");
  ASSERT_TRUE(run.ended()) << run.screen();
  EXPECT_EQ(run.file("status"), "0\n");
  EXPECT_EQ(run.file("before"), run.file("after"));
  EXPECT_EQ(run.display(kModes), kModesRestored);
  EXPECT_NE(run.screen().find("*Break*"), std::string::npos);
  EXPECT_EQ(run.file("leaked"), "");
}

TEST_F(Estate, SmallWindowTakesNoKeysTypedAtTheNotice) {
  TmuxRun run;
  ASSERT_TRUE(run.start());
  ASSERT_TRUE(run.toMenu());
  run.tmux("resize-window -t e2e -x 60 -y 20");
  ASSERT_TRUE(run.screenShows("DOMUSCAN needs a window")) << run.screen();
  const unsigned long before = run.bytesRead();
  run.keys("5 Enter");
  // Read and dropped: the program waits again with the notice still up, the choice not taken.
  ASSERT_TRUE(waitUntil([&] { return run.bytesRead() >= before + 2 && run.waitsForAKey(); }));
  EXPECT_NE(run.screen().find("This window: 60 x 20"), std::string::npos) << run.screen();
  run.tmux("resize-window -t e2e -x 100 -y 30");
  ASSERT_TRUE(run.screenShows("SELECT NUMBER 1 TO 7 ?")) << run.screen();
  EXPECT_EQ(run.screen().substr(0, kMenuInWindow.size() - 25),
            kMenuInWindow.substr(0, kMenuInWindow.size() - 25));
  EXPECT_EQ(run.screen().find("SELECT NUMBER 1 TO 7 ? 5"), std::string::npos) << run.screen();
  run.keys("5 Enter");
  ASSERT_TRUE(run.answerTheExitQuestion()) << run.screen();
  EXPECT_EQ(run.file("status"), "0\n");
  EXPECT_EQ(run.file("before"), run.file("after"));
}

TEST_F(Estate, SuspendedAndContinuedItTakesTheTerminalAgain) {
  TmuxRun run;
  ASSERT_TRUE(run.start());
  ASSERT_TRUE(run.toMenu());
  ASSERT_EQ(kill(run.estatePid(), SIGTSTP), 0);
  // Stopped, the terminal is the shell's again: autowrap on, the whole window scrolls.
  ASSERT_TRUE(waitUntil([&] { return run.display(kModes) == kModesRestored; }))
      << run.display(kModes);
  ASSERT_EQ(kill(run.estatePid(), SIGCONT), 0);
  ASSERT_TRUE(waitUntil([&] { return run.display("#{wrap_flag}") == "0"; }));
  ASSERT_TRUE(run.screenShows("    SELECT NUMBER 1 TO 7 ?"));
  run.keys("9 Enter");  // raw mode again: the answer is typed into the entry
  ASSERT_TRUE(run.screenShows("SELECT NUMBER 1 TO 7 ? 9")) << run.screen();
  ASSERT_EQ(kill(run.estatePid(), SIGTERM), 0);
  ASSERT_TRUE(run.ended());
  EXPECT_EQ(run.file("before"), run.file("after"));
}

// Started with & from an interactive shell, the program stops before it changes the terminal:
// the shell's next command runs, the modes are as they were, nothing is drawn; fg brings the
// screen. Under dash and bash, whose job control differs.
TEST_F(Estate, ABackgroundStartWaitsItsTurn) {
  for (const char* shell : {"dash", "bash"}) {
    SCOPED_TRACE(shell);
    if (std::system((std::string("command -v ") + shell + " >/dev/null").c_str()) != 0) {
      std::printf("skipped without %s\n", shell);
      continue;
    }
    TmuxRun run;
    ASSERT_EQ(run.tmux("new-session -d -s e2e -x 80 -y 25 'env -i TERM=screen PATH=/usr/bin:/bin "
                       "HOME=/nonexistent ENV= PS1=\\$\\  " +
                       std::string(shell) + " -i'"),
              0);
    const std::string folder = run.folder().string();
    run.keys("'cd " + folder + "; stty -g > before; " + DOMUSCAN_ESTATE_BINARY +
             " & sleep 1; stty -g > after; echo NEXT $((1 + 1)) RAN; echo $! > pid' Enter");
    ASSERT_TRUE(run.screenShows("NEXT 2 RAN\n")) << run.screen();
    EXPECT_TRUE(run.screenShows("Stopped")) << run.screen();
    EXPECT_EQ(run.screen().find("DOMUSCAN"), std::string::npos) << run.screen();
    ASSERT_TRUE(waitUntil([&] { return !run.file("pid").empty(); }));
    EXPECT_EQ(run.file("before"), run.file("after"));
    EXPECT_EQ(run.display(kModes), kModesRestored);

    run.keys("fg Enter");
    EXPECT_TRUE(run.screenShows("press enter to continue?")) << run.screen();
    ::kill(run.estatePid(), SIGTERM);
  }
}

TEST_F(Estate, WithoutATerminalItSaysSoAndEnds) {
  int status = 0;
  const std::string message =
      output(std::string(DOMUSCAN_ESTATE_BINARY) + " </dev/null 2>&1", &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
  EXPECT_NE(message.find("interactive terminal"), std::string::npos) << message;
}

}  // namespace
}  // namespace domuscan::testing
