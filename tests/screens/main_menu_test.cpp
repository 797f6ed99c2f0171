// The title, credit and menu screens and the menu's answers, run from the program's entry.
#include <algorithm>
#include <string>

#include "settings/settings.h"
#include "tests/support/menu_screen.h"
#include "tests/support/program_run.h"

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
                       "u\n\n\n\n\n" + std::string(56, 'F') +
                           "u\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n" + std::string(25, 'F') + "u"));
  EXPECT_EQ(run.console().border(), 7);
}

TEST(MainMenu, CreditScreenAfterAnyTitleAnswer) {
  ProgramRun run;
  run.run(answers({"ANYTHING AT ALL"}));
  EXPECT_TRUE(screenIs(
      run.console(),
      std::string("\n\n") +
          "DOMUSCAN IS A CUSTOM DESIGNED PROGRAM FOR RETRIEVING INFORMATION.\n"
          "                        DESIGNED BY TELLAN MORVANE\n"
          "\n\n"
          // The contact line is configurable; from column 15 a line of up to 66 characters fits.
          "              " +
          std::string(settings::creditContactLine) +
          "\n"
          "\n"
          // 77 characters do not fit from column 5: the fit rule moves them to column 1.
          "    \n"
          "CUSTOM PROGRAMS FOR MARINAS, STORAGE VAULTS, GOLF COURSES, ETC. ARE AVAILABLE\n"
          "                         PRESS ENTER TO CONTINUE:\n"
          "? ",
      // Cleared in white; only the designer line is light red.
      "F\nF\nF\n" + std::string(51, 'C') + "F"));
}

TEST(MainMenu, MenuScreen) {
  ProgramRun run;
  run.run(passTitles());
  EXPECT_TRUE(screenIs(run.console(), kMenu, kMenuColours));
  EXPECT_EQ(run.console().cursorRow(), 16);
  EXPECT_EQ(run.console().cursorColumn(), 28);
}

// Answers that end the pass without a dialogue: two empty lines, then the menu from scratch.
TEST(MainMenu, ZeroAndNegativeChoicesRedrawTheMenu) {
  for (const char* answer : {"", "0", "-3"}) {
    ProgramRun run;
    run.run(passTitles() + answers({answer}));
    EXPECT_TRUE(screenIs(run.console(), kMenu, kMenuColours)) << "answer [" << answer << "]";
  }
}

TEST(MainMenu, ChoicesOfEightOrMoreAskAgainInWhite) {
  for (const char* answer : {"8", "100", "1E6", "8.5"}) {
    ProgramRun run;
    run.run(passTitles() + answers({answer}));
    EXPECT_EQ(rows(run.console(), 16, 18), std::string("    SELECT NUMBER 1 TO 7 ? ") + answer +
                                               "\n    SELECT NUMBER 1 TO 7 ?\n")
        << "answer " << answer;
    EXPECT_EQ(run.console().cell(17, 5).attribute.foreground(), 15);
  }
}

TEST(MainMenu, FractionsAskForAWholeNumberOncePerEntry) {
  ProgramRun run;
  run.run(passTitles() + answers({"7.5", "-2.5"}));
  EXPECT_EQ(rows(run.console(), 16, 19),
            "    SELECT NUMBER 1 TO 7 ? 7.5\n"
            "    ENTER A WHOLE NUMBER? -2.5\n"
            "    ENTER A WHOLE NUMBER?\n");
}

TEST(MainMenu, RefusedEntryIsAskedAgainWithoutThePrompt) {
  ProgramRun run;
  run.run(passTitles() + answers({"12ABC"}));
  EXPECT_EQ(rows(run.console(), 16, 20),
            "    SELECT NUMBER 1 TO 7 ? 12ABC\n"
            "\n"
            "Redo from start\n"
            "?\n");
}

// The number's own error comes with its line whatever follows it; text after a good number
// gives "Redo from start" alone.
TEST(MainMenu, NumberErrorLineAlsoWithTextBehindTheNumber) {
  const struct {
    const char* entry;
    const char* errorLine;
  } cases[] = {{"1E400A", "Overflow\n"},
               {"1E400", "Overflow\n"},
               {"5.5%X", "Type mismatch\n"},
               {"3.4E39 2", "Overflow\n"},
               {"12A", ""}};
  for (const auto& c : cases) {
    ProgramRun run;
    run.run(passTitles() + answers({c.entry}));
    const std::string shown = std::string("    SELECT NUMBER 1 TO 7 ? ") + c.entry + "\n\n" +
                              c.errorLine + "Redo from start\n?";
    const auto rowCount = static_cast<int>(std::count(shown.begin(), shown.end(), '\n')) + 1;
    EXPECT_EQ(rows(run.console(), 16, 15 + rowCount), shown) << c.entry;
    EXPECT_EQ(rows(run.console(), 16 + rowCount, 16 + rowCount), "") << c.entry;
  }
}

// Tab at a full entry in insert mode types its blanks as character keys would: each refused
// blank rings, 8 from the entry's start.
TEST(MainMenu, TabAtAFullEntryRingsForEachBlank) {
  ProgramRun run;
  run.run(passTitles() + typed(std::string(255, '1')) + Key::named(KeyName::Home) +
          Key::named(KeyName::Insert) + Key::named(KeyName::Tab));
  EXPECT_EQ(run.console().bellCount(), 8u);
  EXPECT_EQ(rows(run.console(), 16, 16), "    SELECT NUMBER 1 TO 7 ? " + std::string(53, '1'));
}

TEST(MainMenu, WholeNumberWrittenWithAPointRunsItsDialogue) {
  ProgramRun run;
  run.run(passTitles() + answers({"2.0"}));
  EXPECT_EQ(rows(run.console(), 17, 18), "LAST NAME OF OWNER OR MORTAGE HOLDER\n?");
}

}  // namespace
}  // namespace domuscan::testing
