// The save reminder after a confirmed delete, and the question before the program ends.
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/menu_screen.h"
#include "tests/support/program_run.h"

namespace domuscan::testing {
namespace {

std::string sampleFile() {
  std::ifstream in(DOMUSCAN_SOURCE_DIR "/demo_data/ESTATE", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The sample file loaded, the first MORVANE listing found and its delete confirmed with Enter.
std::vector<Key> deleteFirstMorvane() {
  return passTitles() + answers({"1", "ESTATE", "4", "MORVANE", "N", "2", ""});
}

// Other answers are asked again with only the "? ": the first answer row yellow, later ones
// bright white; "Y" goes on into the save request.
TEST(Reminder, AsksUntilYOrNThenSaves) {
  ProgramRun run;
  run.writeFile("ESTATE", sampleFile());
  EXPECT_FALSE(run.run(deleteFirstMorvane() + answers({"", "y", "n", "YES", "Y", "estate"})));
  EXPECT_TRUE(screenIs(run.console(),
                       kDeleteRows + "?\n" + kReminderRows +
                           "? \n"
                           "? y\n"
                           "? n\n"
                           "? YES\n"
                           "? Y\n"
                           "    NAME OF FILE TO WRITE- ENTER - ESTATE? estate\n"
                           "    NAME OF FILE TO WRITE- ENTER - ESTATE? ",
                       kDeleteAndReminderColours + "\nF"));
  EXPECT_EQ(run.readFile("ESTATE"), sampleFile());
}

TEST(Reminder, YesWritesTheTableWithoutTheDeletedListing) {
  ProgramRun run;
  run.writeFile("ESTATE", sampleFile());
  EXPECT_FALSE(run.run(deleteFirstMorvane() + answers({"Y", "ESTATE"})));
  EXPECT_TRUE(screenIs(run.console(), kMenu));
  const std::string sample = sampleFile();
  EXPECT_EQ(run.readFile("ESTATE"), sample.substr(sample.find("\r\n") + 2));
}

// "N" leaves the delete in memory only: the file still holds the listing.
TEST(Reminder, NoLeavesTheFileAsItWas) {
  ProgramRun run;
  run.writeFile("ESTATE", sampleFile());
  EXPECT_FALSE(run.run(deleteFirstMorvane() + answers({"N"})));
  EXPECT_TRUE(screenIs(run.console(), kMenu));
  EXPECT_EQ(run.readFile("ESTATE"), sampleFile());
}

// "N" and "n" return to the menu, Enter alone asks again; anything else ends the program with
// the screen left as it is.
TEST(ExitQuestion, EveryAnswerButNOrEmptyEnds) {
  for (const char* answer : {"Y", "NO", "y", "X"}) {
    ProgramRun run;
    EXPECT_TRUE(run.run(passTitles() + answers({"5", "", answer}))) << "[" << answer << "]";
    EXPECT_EQ(run.exitStatus(), 0);
    EXPECT_TRUE(screenIs(run.console(),
                         kMenuRows + menuChoiceRow("5") +
                             " Are you sure you want to exit  program?\n"
                             " If so 'Y' = YES, 'N' = NO.\n"
                             "? \n"
                             "? " +
                             answer,
                         kMenuColourRows + menuChoiceColours("5") + "F"))
        << "[" << answer << "]";
  }
}

TEST(ExitQuestion, NAndLowerCaseNReturnToTheMenu) {
  for (const char* answer : {"N", "n"}) {
    ProgramRun run;
    EXPECT_FALSE(run.run(passTitles() + answers({"5", answer})));
    EXPECT_TRUE(screenIs(run.console(), kMenu, kMenuColours)) << answer;
  }
}

}  // namespace
}  // namespace domuscan::testing
