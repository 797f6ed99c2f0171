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

const std::string kDeleteScreen =
    "\n"
    "\n"
    "                             DELETE OPTION\n"
    "\n"
    "    To delete property it requires saving the deletion to the file.\n"
    "    Simply type in 'ESTATE' at the prompt and the info. will be\n"
    "    eliminated.\n"
    "\n"
    "    If you want to delete press enter, if not type 'N' and press enter.\n"
    "? \n";
const std::string kReminder =
    "REMINDER: IF YOU FORGOT TO WRITE  THE FILE TO DISK:\n"
    "ALL OF YOUR CHANGES WILL BE LOST!!!!!\n"
    "DO YOU WANT TO WRITE THE FILE NOW?\n"
    "enter 'Y' for yes or 'N' for no.\n";

// Other answers are asked again with only the "? ": the first answer row yellow, later ones
// bright white; "Y" goes on into the save request.
TEST(Reminder, AsksUntilYOrNThenSaves) {
  ProgramRun run;
  run.writeFile("ESTATE", sampleFile());
  EXPECT_FALSE(run.run(deleteFirstMorvane() + answers({"", "y", "n", "YES", "Y", "estate"})));
  EXPECT_TRUE(screenIs(run.console(),
                       kDeleteScreen + kReminder +
                           "? \n"
                           "? y\n"
                           "? n\n"
                           "? YES\n"
                           "? Y\n"
                           "    NAME OF FILE TO WRITE- ENTER - ESTATE? estate\n"
                           "    NAME OF FILE TO WRITE- ENTER - ESTATE? ",
                       "F\nF\n" + std::string(42, 'C') + "F\nF\nF\nF\nF\nF\nF\nF\nF\nF\n" +
                           std::string(34, 'E') + "F\n" + std::string(32, 'E') + "F\nEEF\nF"));
  EXPECT_EQ(run.readFile("ESTATE"), sampleFile());
}

TEST(Reminder, YesWritesTheTableWithoutTheDeletedListing) {
  ProgramRun run;
  run.writeFile("ESTATE", sampleFile());
  EXPECT_FALSE(run.run(deleteFirstMorvane() + answers({"Y", "ESTATE"})));
  EXPECT_TRUE(screenIs(run.console(), kMenuRows + "    SELECT NUMBER 1 TO 7 ? "));
  const std::string sample = sampleFile();
  EXPECT_EQ(run.readFile("ESTATE"), sample.substr(sample.find("\r\n") + 2));
}

// "N" leaves the delete in memory only: the file still holds the listing.
TEST(Reminder, NoLeavesTheFileAsItWas) {
  ProgramRun run;
  run.writeFile("ESTATE", sampleFile());
  EXPECT_FALSE(run.run(deleteFirstMorvane() + answers({"N"})));
  EXPECT_TRUE(screenIs(run.console(), kMenuRows + "    SELECT NUMBER 1 TO 7 ? "));
  EXPECT_EQ(run.readFile("ESTATE"), sampleFile());
}

// Only "N" returns to the menu; anything else ends the program with the screen left as it is.
TEST(ExitQuestion, EveryAnswerButNEnds) {
  for (const char* answer : {"Y", "n", "", "NO", "y"}) {
    ProgramRun run;
    EXPECT_TRUE(run.run(passTitles() + answers({"5", answer}))) << "[" << answer << "]";
    EXPECT_EQ(run.exitStatus(), 0);
    EXPECT_TRUE(screenIs(run.console(),
                         kMenuRows +
                             "    SELECT NUMBER 1 TO 7 ? 5\n"
                             " Are you sure you want to exit  program?\n"
                             " If so 'Y' = YES, 'N' = NO.\n"
                             "? " +
                             answer,
                         kMenuColourRows + std::string(28, 'E') + "F"))
        << "[" << answer << "]";
  }
}

TEST(ExitQuestion, NReturnsToTheMenu) {
  ProgramRun run;
  EXPECT_FALSE(run.run(passTitles() + answers({"5", "N"})));
  EXPECT_TRUE(screenIs(run.console(), kMenuRows + "    SELECT NUMBER 1 TO 7 ? ",
                       kMenuColourRows + std::string(27, 'E') + "F"));
}

}  // namespace
}  // namespace domuscan::testing
