// The terminal is given back whole however the program ends, also on a signal that comes while
// a file's report waits or while a key sequence is half read. Keys typed while the report waits
// are dropped.

#include "tests/support/tmux_run.h"

namespace domuscan::testing {
namespace {

// The window's last rows as the report leaves them.
bool showsReport(const TmuxRun& run, const std::string& message) {
  return run.screenShows(message + " in module ESTATE   at address") &&
         run.screenShows("Hit any key to return to system");
}

TEST_F(Estate, FileReportDropsTheKeysOfItsPauseThenTheMenu) {
  TmuxRun run;  // its folder holds no ESTATE: loading gives "File not found"
  ASSERT_TRUE(run.start());
  ASSERT_TRUE(run.toMenu()) << run.screen();
  run.keys("1 Enter");
  ASSERT_TRUE(run.screenShows("ENTER- ESTATE")) << run.screen();
  run.keys("E S T A T E Enter");
  ASSERT_TRUE(showsReport(run, "File not found")) << run.screen();
  // Typed at once, during the report's pause: dropped. Then a key with an escape sequence: the
  // whole key goes back to the menu, none of its bytes into the menu's entry.
  run.keys("l s Enter");
  ASSERT_TRUE(waitUntil([&] { return run.waitsForAKey(); }));
  run.keys("Home");
  ASSERT_TRUE(run.screenShows("SELECT NUMBER 1 TO 7 ?")) << run.screen();
  EXPECT_EQ(run.screen().find("Hit any key"), std::string::npos) << run.screen();
  run.keys("5 Enter Y Enter");
  ASSERT_TRUE(run.ended()) << run.screen();
  EXPECT_EQ(run.file("status"), "0\n");
  EXPECT_EQ(run.file("before"), run.file("after"));
  EXPECT_EQ(run.display(kModes), kModesRestored);
  EXPECT_EQ(run.file("leaked"), "");
}

TEST_F(Estate, SignalsWhileTheReportWaitsRestoreTheTerminal) {
  for (const auto& [signal, name] :
       {std::pair{SIGTERM, "SIGTERM"}, std::pair{SIGHUP, "SIGHUP"}, std::pair{SIGINT, "SIGINT"}}) {
    TmuxRun run;
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(run.toMenu()) << name;
    run.keys("1 Enter E S T A T E Enter");
    ASSERT_TRUE(showsReport(run, "File not found")) << name << "\n" << run.screen();
    ASSERT_EQ(kill(run.estatePid(), signal), 0) << name;
    ASSERT_TRUE(run.ended()) << name << "\n" << run.screen();
    EXPECT_EQ(run.file("status"), std::to_string(128 + signal) + "\n") << name;
    EXPECT_EQ(run.file("before"), run.file("after")) << name;
    EXPECT_EQ(run.display(kModes), kModesRestored) << name;
  }
}

// A lone ESC waits a moment for the rest of a sequence; a signal in that moment, or in the
// middle of an entry, still leaves the terminal as it was.
TEST_F(Estate, SignalsInTheMiddleOfAnEntryRestoreTheTerminal) {
  for (const auto& [signal, name] :
       {std::pair{SIGTERM, "SIGTERM"}, std::pair{SIGHUP, "SIGHUP"}, std::pair{SIGINT, "SIGINT"}}) {
    TmuxRun run;
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(run.toMenu()) << name;
    run.keys("1 2 3 Insert");
    ASSERT_TRUE(run.screenShows("SELECT NUMBER 1 TO 7 ? 123")) << name << "\n" << run.screen();
    run.keys("Escape");
    ASSERT_EQ(kill(run.estatePid(), signal), 0) << name;
    ASSERT_TRUE(run.ended()) << name << "\n" << run.screen();
    EXPECT_EQ(run.file("before"), run.file("after")) << name;
    EXPECT_EQ(run.display(kModes), kModesRestored) << name;
    EXPECT_EQ(run.file("leaked"), "") << name;
  }
}

}  // namespace
}  // namespace domuscan::testing
