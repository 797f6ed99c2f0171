// What is taken of the terminal from TERM, its terminfo entry, the locale and NO_COLOR.
#include "terminal/terminal_traits.h"

#include <gtest/gtest.h>

namespace domuscan::testing {
namespace {

// LC_ALL and LC_CTYPE stay unset and LANG names a UTF-8 locale, so only TERM and NO_COLOR vary
// between the tests that use this.
TerminalTraits forTerm(const char* term, const char* noColor = nullptr) {
  return terminalTraits({term, nullptr, nullptr, "C.UTF-8", noColor});
}

// The first of LC_ALL, LC_CTYPE and LANG that is set and not empty decides: "C" in LC_ALL
// outweighs two UTF-8 names after it, while empty strings let LANG through. The codeset counts as
// UTF-8 with or without its hyphen, and no variable at all means no UTF-8.
TEST(TerminalTraits, FollowTheLocale) {
  const auto utf8 = [](const char* lcAll, const char* lcCtype, const char* lang) {
    return terminalTraits({"xterm", lcAll, lcCtype, lang, nullptr}).utf8;
  };
  EXPECT_TRUE(utf8(nullptr, nullptr, "C.UTF-8"));
  EXPECT_TRUE(utf8(nullptr, "en_US.utf8", nullptr));
  EXPECT_FALSE(utf8("C", "en_US.UTF-8", "en_US.UTF-8"));
  EXPECT_FALSE(utf8(nullptr, nullptr, nullptr));
  EXPECT_TRUE(utf8("", "", "de_DE.UTF-8"));
}

// The entries of ncurses-base, on every Debian system.
TEST(TerminalTraits, ComeFromTheTerminfoEntry) {
  // The single flag hpa is expected of both columnAddress and rowAddress, so an entry that has
  // only one of them needs a second field here.
  struct Case {
    const char* term;
    bool bce, ech, hpa, csr, shape, colour, linux;
  };
  for (const Case& c : {
           Case{"xterm", true, true, true, true, true, true, false},
           Case{"screen", false, false, true, true, false, true, false},
           Case{"linux", true, true, true, true, true, true, true},
           Case{"vt100", false, false, false, true, false, false, false},
           Case{"ansi", false, true, true, false, false, true, false},
       }) {
    const TerminalTraits traits = forTerm(c.term);
    EXPECT_TRUE(traits.cursorAddress) << c.term;
    EXPECT_EQ(traits.backColourErase, c.bce) << c.term;
    EXPECT_EQ(traits.eraseCharacters, c.ech) << c.term;
    EXPECT_EQ(traits.columnAddress, c.hpa) << c.term;
    EXPECT_EQ(traits.rowAddress, c.hpa) << c.term;
    EXPECT_EQ(traits.scrollRegion, c.csr) << c.term;
    EXPECT_EQ(traits.cursorShape, c.shape) << c.term;
    EXPECT_EQ(traits.colour, c.colour) << c.term;
    EXPECT_EQ(traits.linuxConsole, c.linux) << c.term;
  }
}

TEST(TerminalTraits, AnUnknownOrUnsetTermIsAnXterm) {
  // The cast gives the list one element type; a bare nullptr beside string literals would not
  // compile.
  for (const char* term : {static_cast<const char*>(nullptr), "", "no-such-terminal-at-all"}) {
    EXPECT_TRUE(forTerm(term) == TerminalTraits{}) << (term ? term : "unset");
  }
}

TEST(TerminalTraits, DumbCannotPlaceTheCursor) {
  EXPECT_FALSE(forTerm("dumb").cursorAddress);
  // A result of 0 means that the message begins with this text.
  EXPECT_EQ(cannotPlaceCursorMessage("dumb").rfind(
                "estate: this terminal (TERM=dumb) cannot place the cursor; ", 0),
            0u);
  // The first line feed is also the last character, so the message is exactly one finished line.
  EXPECT_EQ(cannotPlaceCursorMessage("dumb").find('\n'),
            cannotPlaceCursorMessage("dumb").size() - 1);
}

TEST(TerminalTraits, NoColorSetAndNotEmptyTakesTheColoursAway) {
  EXPECT_FALSE(forTerm("xterm", "1").colour);
  EXPECT_FALSE(forTerm(nullptr, "yes").colour);
  EXPECT_TRUE(forTerm("xterm", "").colour);
  EXPECT_TRUE(forTerm("xterm", nullptr).colour);
}

}  // namespace
}  // namespace domuscan::testing
