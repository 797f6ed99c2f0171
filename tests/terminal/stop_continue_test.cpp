// The program stopped from outside by SIGSTOP, which it cannot see coming: meanwhile the shell
// sets its own modes and writes over the screen. Continued, the program takes raw mode again
// and repaints, so the next keys act as keys and the screen is its own again.
#include <fcntl.h>
#include <unistd.h>

#include "tests/support/tmux_run.h"

namespace domuscan::testing {
namespace {

bool stopped(pid_t pid) {
  const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t end = stat.rfind(')');
  return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] == 'T';
}

TEST_F(Estate, StoppedFromOutsideThenContinuedItTakesTheTerminalAgain) {
  TmuxRun run;
  ASSERT_TRUE(run.start());
  ASSERT_TRUE(run.toMenu()) << run.screen();
  const pid_t pid = run.estatePid();
  ASSERT_EQ(kill(pid, SIGSTOP), 0);
  ASSERT_TRUE(waitUntil([&] { return stopped(pid); }));

  // What a shell does meanwhile: its own modes, its own lines on the screen.
  const std::string tty = run.display("#{pane_tty}");
  ASSERT_EQ(std::system(("stty -F " + tty + " sane").c_str()), 0) << tty;
  const int fd = open(tty.c_str(), O_WRONLY | O_NOCTTY);
  ASSERT_GE(fd, 0) << tty;
  const std::string lines = "\r\nSHELL WROTE HERE\r\n";
  ASSERT_EQ(write(fd, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
  close(fd);
  ASSERT_TRUE(run.screenShows("SHELL WROTE HERE")) << run.screen();

  ASSERT_EQ(kill(pid, SIGCONT), 0);
  ASSERT_TRUE(waitUntil([&] {
    const std::string screen = run.screen();
    return screen.find("SHELL WROTE HERE") == std::string::npos &&
           screen.find("    SELECT NUMBER 1 TO 7 ?") != std::string::npos;
  })) << run.screen();
  EXPECT_EQ(run.display("#{wrap_flag}"), "0");

  // Raw mode again: Enter arrives as Enter (not as a line feed of a cooked line) and ends the
  // answer.
  run.keys("5 Enter");
  ASSERT_TRUE(run.answerTheExitQuestion()) << run.screen();
  EXPECT_EQ(run.file("status"), "0\n");
  EXPECT_EQ(run.file("before"), run.file("after"));
  EXPECT_EQ(run.display(kModes), kModesRestored);
}

}  // namespace
}  // namespace domuscan::testing
