// &H, &O and & numbers above hexadecimal FFFF typed at the menu and the add dialogue, and read
// from the data file: whole numbers, not errors.
#include <string>

#include "tests/support/menu_screen.h"
#include "tests/support/program_run.h"

namespace domuscan::testing {
namespace {

// The listing SMITH as the find dialogue shows it below the menu, with the given asking price.
std::string smithFound(const std::string& price) {
  return kMenuRows.substr(kMenuRows.find("                   ** ENTER")) +
         "    SELECT NUMBER 1 TO 7 ? 4\n" + smithCard(price + " /QUIET STREET\n") + "? ";
}

const std::string kFoundColours =
    std::string(62, 'C') + "F\nF\nF\nF\nF\nF\nF\nF\nF\n" + std::string(28, 'E') + "F";

// Above FFFF the choice is 8 or more and the prompt comes again in white; up to FFFF it is the
// 16-bit value (-1 redraws the menu); "%" after a number beyond 16 bits is refused.
TEST(RadixNumbers, AtTheMenu) {
  for (const std::string choice : {"&H10000", "&O200000", "&H10000&", "&H7FFFFFFF"}) {
    ProgramRun run;
    run.run(passTitles() + answers({choice}));
    EXPECT_TRUE(screenIs(run.console(), kMenu + choice + "\n" + "    SELECT NUMBER 1 TO 7 ? ",
                         kMenuColourRows + std::string(27 + choice.size(), 'E') + "F\nF"))
        << choice;
  }

  ProgramRun minusOne;
  minusOne.run(passTitles() + answers({"&HFFFF"}));
  EXPECT_TRUE(screenIs(minusOne.console(), kMenu, kMenuColours));

  ProgramRun mismatch;
  mismatch.run(passTitles() + answers({"&H10000%"}));
  EXPECT_TRUE(screenIs(mismatch.console(),
                       kMenu + "&H10000%\n"
                               "\n"
                               "Type mismatch\n"
                               "Redo from start\n"
                               "? ",
                       kMenuColourRows + std::string(35, 'E') + "F\nF\n" + std::string(13, 'E') +
                           "F\n" + std::string(15, 'E') + "F\nEEF"));

  ProgramRun overflow;
  overflow.run(passTitles() + answers({"&H" + std::string(260, 'F'), "8"}));
  EXPECT_EQ(rows(overflow.console(), 20, 25),
            "\n"
            "Overflow\n"
            "Redo from start\n"
            "? 8\n"
            "    SELECT NUMBER 1 TO 7 ?\n");
}

// A price typed as a radix number is the whole number: saved in the file's number form and
// shown so, rounded to single precision like any price.
TEST(RadixNumbers, PriceTypedInTheAddDialogue) {
  const struct {
    std::string typed;
    std::string saved;
    std::string shown;
  } cases[] = {
      {"&H10000", " 65536 ", " 65536"},
      {"&777777", " 262143 ", " 262143"},
      {"&H7FFFFFFF", " 2.147484E+09 ", " 2.147484E+09"},
  };
  for (const auto& c : cases) {
    ProgramRun run;
    run.run(passTitles() +
            answers({"2",   "SMITH",    "VA", "12 ELM ST", "PORTLAND", "ME",           "04101",
                     "207", "555-1234", "H",  "3/2",       c.typed,    "QUIET STREET", "25",
                     "LHS", "WELL",     "N",  "ESTATE",    "4",        "SMITH"}));
    EXPECT_EQ(run.readFile("ESTATE"),
              "SMITH,VA,12 ELM ST,PORTLAND,ME,04101,207,555-1234,H,3/2,QUIET STREET,LHS," +
                  c.saved + " 25 \r\n" + kEndMarker)
        << c.typed;
    EXPECT_TRUE(screenIs(run.console(), smithFound(c.shown), kFoundColours)) << c.typed;
  }
}

// A price item written as a radix number above FFFF loads as the whole number.
TEST(RadixNumbers, PriceInTheDataFile) {
  ProgramRun run;
  run.writeFile("ESTATE",
                "SMITH,VA,12 ELM ST,PORTLAND,ME,04101,207,555-1234,H,3/2,QUIET STREET,LHS, &H10000 "
                " 25 \r\n" +
                    kEndMarker);
  run.run(passTitles() + answers({"1", "ESTATE", "4", "SMITH"}));
  EXPECT_TRUE(screenIs(run.console(), smithFound(" 65536"), kFoundColours));
}

}  // namespace
}  // namespace domuscan::testing
