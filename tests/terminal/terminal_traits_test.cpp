// What is taken of the terminal from TERM, its terminfo entry, the locale and NO_COLOR.
#include "terminal/terminal_traits.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "testkit/temporary_folder.h"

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

// Whether the traits have every capability of the table but those named as lacking; a trait
// that two names set is lacking only where both are named. None of the terminals here declares
// 24-bit colour.
::testing::AssertionResult lackOnly(const TerminalTraits& traits, const std::string& lacking) {
  const auto named = [&](const char* name) {
    return (" " + lacking + " Tc RGB ").find(std::string(" ") + name + " ") != std::string::npos;
  };
  for (const Capability& capability : kCapabilities) {
    bool lacks = true;
    for (const Capability& other : kCapabilities) {
      if (other.trait == capability.trait) lacks = lacks && named(other.name);
    }
    if (traits.*capability.trait == lacks) {
      return ::testing::AssertionFailure() << capability.name << (lacks ? " present" : " missing");
    }
  }
  return ::testing::AssertionSuccess();
}

// The entries of ncurses-base, on every Debian system.
TEST(TerminalTraits, ComeFromTheTerminfoEntry) {
  struct Case {
    const char* term;
    const char* lacking;
    bool linux;
  };
  for (const Case& c : {
           Case{"xterm", "", false},
           Case{"screen", "bce ech Ss", false},
           // The Linux console shapes its cursor its own way.
           Case{"linux", "", true},
           Case{"vt100", "bce ech hpa vpa Ss colors", false},
           Case{"ansi", "bce csr Ss", false},
       }) {
    const TerminalTraits traits = forTerm(c.term);
    EXPECT_TRUE(lackOnly(traits, c.lacking)) << c.term;
    EXPECT_EQ(traits.linuxConsole, c.linux) << c.term;
  }
}

// Where no terminfo is read, a few terminals are known by their names; any other is an xterm.
TEST(TerminalTraits, ByNameAlone) {
  struct Case {
    const char* term;
    const char* lacking;
  };
  for (const Case& c : {
           Case{"xterm-256color", ""},
           Case{"screen", "bce ech Ss"},
           Case{"screen.xterm-256color", "bce ech Ss"},
           Case{"tmux-256color", "bce ech Ss"},
           Case{"dumb", "cup"},
           Case{"dumber", ""},
           Case{"no-such-terminal-at-all", ""},
           Case{"", ""},
       }) {
    const TerminalTraits traits =
        terminalTraits({c.term, nullptr, nullptr, "C.UTF-8", nullptr}, CapabilitySource::TermName);
    EXPECT_TRUE(lackOnly(traits, c.lacking)) << c.term;
  }
  // Those it knows, it knows as their terminfo entries say (dumb's lacks far more than the cursor,
  // but without the cursor the program does not start).
  const auto byName = [](const char* term) {
    return terminalTraits({term, nullptr, nullptr, "C.UTF-8", nullptr}, CapabilitySource::TermName);
  };
  EXPECT_TRUE(byName("xterm") == forTerm("xterm"));
  EXPECT_TRUE(byName("screen") == forTerm("screen"));
  EXPECT_EQ(byName("dumb").cursorAddress, forTerm("dumb").cursorAddress);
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

TEST(TerminalTraits, ExactColoursWhereCOLORTERMDeclaresThem) {
  const auto exact = [](const char* colorTerm, const char* noColor = nullptr) {
    const TerminalTraits traits =
        terminalTraits({"xterm-256color", nullptr, nullptr, "C.UTF-8", noColor, colorTerm});
    return traits.colour && traits.exactColour;
  };
  EXPECT_TRUE(exact("truecolor"));
  EXPECT_TRUE(exact("24bit"));
  EXPECT_FALSE(exact(nullptr));
  EXPECT_FALSE(exact(""));
  EXPECT_FALSE(exact("256color"));
  EXPECT_FALSE(exact("truecolor", "1"));  // NO_COLOR: the terminal's own colours
  EXPECT_FALSE(forTerm("xterm-256color").exactColour);
}

// GNU screen keeps the COLORTERM of the terminal it was started in, and shows 38;2 colours as
// none at all; tmux shows them, whether it names itself tmux or screen.
TEST(TerminalTraits, COLORTERMInGnuScreenAndTmux) {
  struct Case {
    const char* term;
    const char* tmux;
    bool exact;
  };
  for (const Case& c : {
           Case{"screen", nullptr, false},
           Case{"screen.xterm-256color", nullptr, false},
           Case{"screen-256color", "", false},
           Case{"screen", "/tmp/tmux-1000/default,4242,0", true},
           Case{"tmux-256color", "/tmp/tmux-1000/default,4242,0", true},
           Case{"tmux-256color", nullptr, true},
           Case{"xterm-256color", nullptr, true},
       }) {
    for (const CapabilitySource source : {CapabilitySource::Terminfo, CapabilitySource::TermName}) {
      const TerminalTraits traits = terminalTraits(
          {c.term, nullptr, nullptr, "C.UTF-8", nullptr, "truecolor", c.tmux}, source);
      EXPECT_EQ(traits.exactColour, c.exact) << c.term << (c.tmux ? " in tmux" : "");
    }
  }
}

// Entries declaring 24-bit colour as tmux (Tc) and ncurses' direct-colour entries (RGB) do,
// compiled into a database of the test's own.
TEST(TerminalTraits, ExactColoursWhereTheTerminfoEntryDeclaresThem) {
  if (std::system("command -v tic >/dev/null 2>&1") != 0) GTEST_SKIP() << "tic is not installed";
  TemporaryFolder folder("domuscan-terminfo");
  folder.writeFile("entries",
                   "domuscan-tc|with Tc, use=xterm-256color, Tc,\n"
                   "domuscan-rgb|with RGB, use=xterm-256color, RGB,\n");
  const std::string database = (folder.path() / "db").string();
  ASSERT_EQ(std::system(("tic -x -o '" + database + "' entries 2>/dev/null").c_str()), 0);
  ASSERT_EQ(setenv("TERMINFO", database.c_str(), 1), 0);
  const bool tc = forTerm("domuscan-tc").exactColour;
  const bool rgb = forTerm("domuscan-rgb").exactColour;
  const bool neither = forTerm("xterm-256color").exactColour;
  unsetenv("TERMINFO");
  EXPECT_TRUE(tc);
  EXPECT_TRUE(rgb);
  EXPECT_FALSE(neither);
}

}  // namespace
}  // namespace domuscan::testing
