// Attribute changes: from the attributes in force to those a cell wants, the bytes, case by case.
#include "terminal/sgr.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace domuscan::testing {
namespace {

// Colours are DOS numbers, and a foreground of 16 or more adds blinking: 30 is 16 + 14, so its
// cases expect yellow's 93 together with 5.
Attribute colours(int foreground, int background) {
  return Attribute::fromColors(foreground, background);
}

TEST(Sgr, OnlyWhatDiffersOrAllAnewWhereThatIsShorter) {
  struct Case {
    const char* what;
    // Empty when nothing is known of the terminal's state; the bytes must then begin with a reset,
    // 0, even without colours.
    std::optional<Attribute> from;
    Attribute to;
    // A blank shows its background alone, so a differing foreground or blinking must cost no
    // bytes.
    bool blank;
    std::string bytes;
    // What the call must return, to serve as the next change's starting point. After a blank the
    // old foreground stays in force: 15 on 1, then a blank wanting 0 on 4, leaves 15 on 4.
    Attribute inForce;
    TerminalTraits traits = {};
  };
  TerminalTraits noColour;
  noColour.colour = false;
  TerminalTraits exact;
  exact.exactColour = true;
  // DOS and SGR number red and blue the other way round: background 1 is 44, 4 is 41. Where all
  // three parts change, 97;44;25 would take one byte more than 0;97;44, as the reset already ends
  // blinking.
  const Case cases[] = {
      {"nothing known", {}, colours(15, 1), false, "\x1b[0;97;44m", colours(15, 1)},
      {"nothing known, blinking", {}, colours(30, 4), false, "\x1b[0;93;41;5m", colours(30, 4)},
      {"the same", colours(15, 1), colours(15, 1), false, "", colours(15, 1)},
      {"the foreground", colours(15, 1), colours(14, 1), false, "\x1b[93m", colours(14, 1)},
      {"a dark foreground", colours(15, 1), colours(4, 1), false, "\x1b[31m", colours(4, 1)},
      {"a blank: the background only", colours(15, 1), colours(0, 4), true, "\x1b[41m",
       colours(15, 4)},
      {"a blank on the same background", colours(15, 1), colours(0, 1), true, "", colours(15, 1)},
      {"to blinking", colours(15, 1), colours(30, 1), false, "\x1b[93;5m", colours(30, 1)},
      {"from blinking", colours(30, 1), colours(15, 1), false, "\x1b[97;25m", colours(15, 1)},
      {"both colours", colours(7, 0), colours(15, 1), false, "\x1b[97;44m", colours(15, 1)},
      {"all three: anew is shorter", colours(30, 4), colours(15, 1), false, "\x1b[0;97;44m",
       colours(15, 1)},
      {"no colours, nothing known", {}, colours(15, 1), false, "\x1b[0m", colours(15, 1), noColour},
      {"no colours, known", colours(7, 0), colours(30, 4), false, "", colours(30, 4), noColour},
      {"exact, nothing known",
       {},
       colours(15, 1),
       false,
       "\x1b[0;38;2;255;255;255;48;2;0;0;170m",
       colours(15, 1),
       exact},
      {"exact, the foreground", colours(15, 1), colours(14, 1), false, "\x1b[38;2;255;255;85m",
       colours(14, 1), exact},
      {"exact, a dark foreground", colours(15, 1), colours(6, 1), false, "\x1b[38;2;170;85;0m",
       colours(6, 1), exact},
      {"exact, a blank", colours(15, 1), colours(0, 4), true, "\x1b[48;2;170;0;0m", colours(15, 4),
       exact},
      {"exact, to blinking", colours(15, 1), colours(28, 1), false, "\x1b[38;2;255;85;85;5m",
       colours(28, 1), exact},
      {"exact, all three: anew is shorter", colours(30, 4), colours(15, 1), false,
       "\x1b[0;38;2;255;255;255;48;2;0;0;170m", colours(15, 1), exact},
      {"exact without colours: none",
       {},
       colours(15, 1),
       false,
       "\x1b[0m",
       colours(15, 1),
       [] {
         TerminalTraits t;
         t.exactColour = true;
         // Having no colours must win over exact ones when both are set.
         t.colour = false;
         return t;
       }()},
  };
  for (const Case& c : cases) {
    std::string out;
    const Attribute inForce = changeAttributes(c.from, c.to, c.blank, c.traits, out);
    EXPECT_EQ(out, c.bytes) << c.what;
    // Checked apart from the bytes, since without colours a known change writes nothing yet must
    // still return the wanted attribute.
    EXPECT_EQ(inForce.value, c.inForce.value) << c.what;
  }
}

TEST(Sgr, TheBorderIsGreyOnItsColourBrightOnesIncluded) {
  EXPECT_EQ(std::string(borderAttributes(7, {})), "\x1b[0;37;47m");
  // Bright backgrounds have codes of their own: 9 is 8 + 1, so blue's 44 becomes 104, with no
  // blinking involved.
  EXPECT_EQ(std::string(borderAttributes(9, {})), "\x1b[0;37;104m");
  TerminalTraits exact;
  exact.exactColour = true;
  EXPECT_EQ(std::string(borderAttributes(9, exact)), "\x1b[0;38;2;170;170;170;48;2;85;85;255m");
}

}  // namespace
}  // namespace domuscan::testing
