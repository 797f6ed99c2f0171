// The title, credit and menu screens and the menu's answers, run from the program's entry.
#include "tests/support/session.h"

namespace domuscan::testing {
namespace {

TEST(MainMenu, TitleScreenWaitsOnRow24) {
  ProgramRun run;
  run.run({});
  EXPECT_TRUE(screenIs(run.console(),
                       "\n\n\n\n"
                       "                             DOMUSCAN-!!!\n"
                       "                     (VERSION 1.0)-DEMONSTRATION PROGRAM\n"
                       "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n"
                       "press enter to continue? ",
                       // Cleared in blinking yellow; the version line and the prompt in white.
                       "u\n\n\n\n\n" +
                           std::string(56, 'F') + "u\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n" +
                           std::string(25, 'F') + "u"));
}

}  // namespace
}  // namespace domuscan::testing
