// What is taken of the terminal from TERM and the locale.
#include "terminal/terminal_traits.h"

#include <gtest/gtest.h>

namespace domuscan::testing {
namespace {

TEST(TerminalTraits, FollowTheLocaleAndTerm) {
  EXPECT_TRUE(terminalTraits("xterm", nullptr, nullptr, "C.UTF-8").utf8);
  EXPECT_TRUE(terminalTraits("xterm", nullptr, "en_US.utf8", nullptr).utf8);
  EXPECT_FALSE(terminalTraits("xterm", "C", "en_US.UTF-8", "en_US.UTF-8").utf8);
  EXPECT_FALSE(terminalTraits("xterm", nullptr, nullptr, nullptr).utf8);
  EXPECT_TRUE(terminalTraits("xterm", "", "", "de_DE.UTF-8").utf8);
  EXPECT_TRUE(terminalTraits("linux", nullptr, nullptr, nullptr).linuxConsole);
  EXPECT_FALSE(terminalTraits("screen-256color", nullptr, nullptr, nullptr).linuxConsole);
}

}  // namespace
}  // namespace domuscan::testing
