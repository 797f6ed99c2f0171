// The listings not saved when the program ends: written whole to ESTATE.unsaved (in $HOME where
// the folder refuses it) on the break, a fatal report, the terminal gone and the exit, named on
// the last screen; a later save removes it; a table with nothing unsaved leaves none.
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "store/posix_folder.h"
#include "testkit/scripted_front_end.h"
#include "tests/support/menu_screen.h"
#include "tests/support/program_run.h"

namespace domuscan::testing {
namespace {

namespace fs = std::filesystem;

const std::string kSmith =
    "SMITH,VA,12 OAK ST,WESTBROOK,ME,04092,207,555-0148,H,3/2,NICE,LHS, 200000  25 \r\n";
const std::string kJones =
    "JONES,FHA,4 ELM RD,PORTLAND,ME,04101,207,555-0199,A,1/1,QUIET,PHS, 90000  10 \r\n";

// The screen holds these rows one below the other.
::testing::AssertionResult shows(const TextConsole& console, const std::string& rowsShown) {
  const std::string screen = screenText(console);
  if (screen.find(rowsShown) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "not on the screen:\n"
                                       << rowsShown << "\nscreen:\n"
                                       << screen;
}

// A listing added at the menu and not saved ("X" at the add-another question).
std::vector<Key> addSmith() {
  return answers({"2", "SMITH", "VA", "12 OAK ST", "WESTBROOK", "ME", "04092", "207", "555-0148",
                  "H", "3/2", "200000", "NICE", "25", "LHS", "WELL", "X"});
}

TEST(RescueFile, TheBreakWritesItAndItsReportNamesIt) {
  ProgramRun run;
  run.writeFile("ESTATE", kJones + kEndMarker);
  EXPECT_FALSE(run.run(passTitles() + answers({"1", "ESTATE"}) + addSmith() + typed("12\x03")));
  EXPECT_TRUE(shows(run.console(),
                    "    SELECT NUMBER 1 TO 7 ? 12*Break*\n"
                    "The listings not saved are in ESTATE.unsaved\n"
                    "Hit any key to return to system"));
  // Renamed to ESTATE, it loads as the table was.
  EXPECT_EQ(run.readFile("ESTATE.unsaved"), kJones + kSmith + kEndMarker);
  EXPECT_EQ(run.readFile("ESTATE"), kJones + kEndMarker);
}

// A table that holds what ESTATE holds (loaded, or saved since) leaves no rescue file.
TEST(RescueFile, NothingUnsavedLeavesNone) {
  ProgramRun loaded;
  loaded.writeFile("ESTATE", kJones + kEndMarker);
  EXPECT_FALSE(loaded.run(passTitles() + answers({"1", "ESTATE"}) + typed("\x03")));
  EXPECT_TRUE(shows(loaded.console(),
                    "    SELECT NUMBER 1 TO 7 ? *Break*\n"
                    "Hit any key to return to system"));
  EXPECT_FALSE(fs::exists(loaded.folder() / "ESTATE.unsaved"));

  ProgramRun fresh;
  EXPECT_TRUE(fresh.run(passTitles() + answers({"5", "Y"})));
  EXPECT_FALSE(fs::exists(fresh.folder() / "ESTATE.unsaved"));
}

// The exit with a listing not saved: the file, and one line below the answer on the last screen.
// A save of the same listings later removes the rescue file of the earlier end.
TEST(RescueFile, TheExitWritesItAndALaterSaveRemovesIt) {
  ProgramRun run;
  EXPECT_TRUE(run.run(passTitles() + addSmith() + answers({"5", "Y"})));
  EXPECT_EQ(run.exitStatus(), 0);
  EXPECT_TRUE(screenIs(run.console(),
                       kMenuRows + menuChoiceRow("5") +
                           " Are you sure you want to exit  program?\n"
                           " If so 'Y' = YES, 'N' = NO.\n"
                           "? Y\n"
                           "The listings not saved are in ESTATE.unsaved",
                       kMenuColourRows + menuChoiceColours("5") + "F"));
  EXPECT_EQ(run.readFile("ESTATE.unsaved"), kSmith + kEndMarker);

  ProgramRun later;
  later.writeFile("ESTATE.unsaved", kSmith + kEndMarker);
  EXPECT_FALSE(later.run(passTitles() + answers({"2", "JONES", "FHA", "4 ELM RD", "PORTLAND", "ME",
                                                 "04101", "207", "555-0199", "A", "1/1", "90000",
                                                 "QUIET", "10", "PHS", "", "N", "ESTATE"})));
  EXPECT_EQ(later.readFile("ESTATE"), kJones + kEndMarker);
  EXPECT_FALSE(fs::exists(later.folder() / "ESTATE.unsaved"));
}

// Where the folder takes no new file, the rescue file goes to $HOME; where neither takes it, the
// last screen says so.
TEST(RescueFile, TheFolderRefusingItSendsItToHome) {
  for (const bool homeThere : {true, false}) {
    SCOPED_TRACE(homeThere ? "$HOME takes it" : "no place takes it");
    ProgramRun run;
    fs::create_directory(run.folder() / "ESTATE.unsaved");  // in the way of the file's name
    if (homeThere) fs::create_directory(run.folder() / "home");
    EXPECT_TRUE(run.run(passTitles() + addSmith() + answers({"5", "Y"})));
    const std::string home = (run.folder() / "home" / "ESTATE.unsaved").string();
    // A long path runs on over the next row: the screen's rows read as one.
    const std::string line = homeThere ? "The listings not saved are in " + home
                                       : "The listings not saved could not be written to a file";
    std::string shown = screenText(run.console());
    std::erase(shown, '\n');
    EXPECT_NE(shown.find("? Y" + line), std::string::npos) << screenText(run.console());
    EXPECT_EQ(run.readFile("home/ESTATE.unsaved"), homeThere ? kSmith + kEndMarker : "");
    EXPECT_TRUE(fs::is_empty(run.folder() / "ESTATE.unsaved"));
  }
}

// The terminal gone (the keys run out on a front end): the file, and its path told to the front
// end, which has no screen left to show it on.
TEST(RescueFile, TheTerminalGoneWritesIt) {
  ProgramRun run;
  EXPECT_FALSE(run.run(passTitles() + addSmith() + typed("4")));
  EXPECT_EQ(run.leftUnsaved(), std::optional<std::string>("ESTATE.unsaved"));
  EXPECT_EQ(run.readFile("ESTATE.unsaved"), kSmith + kEndMarker);

  ProgramRun nothing;
  EXPECT_FALSE(nothing.run(passTitles() + typed("4")));
  EXPECT_EQ(nothing.leftUnsaved(), std::nullopt);
  EXPECT_FALSE(fs::exists(nothing.folder() / "ESTATE.unsaved"));
}

// The current folder, but a load runs out of memory: a fatal report that the program cannot go
// on from.
class FolderWithoutMemory final : public DataFolder {
 public:
  std::string read(const std::string&) override { throw std::bad_alloc(); }
  void replace(const std::string& name, std::string_view contents) override {
    currentFolder().replace(name, contents);
  }
};

TEST(RescueFile, AFatalReportWritesItAndNamesIt) {
  ProgramRun run;  // its folder is the current one for the run below
  TextConsole console;
  FolderWithoutMemory folder;
  ScriptedFrontEnd frontEnd(console, folder,
                            passTitles() + addSmith() + answers({"1", "ESTATE"}) + typed("Q"));
  EXPECT_TRUE(frontEnd.run());
  EXPECT_EQ(frontEnd.exitStatus(), 1);
  EXPECT_TRUE(shows(console,
                    "? ESTATE\n"
                    "\n"
                    "Out of memory in module ESTATE   at address 1E4A:01DD\n"
                    "The listings not saved are in ESTATE.unsaved\n"
                    "\n"
                    "Hit any key to return to system"));
  EXPECT_EQ(run.readFile("ESTATE.unsaved"), kSmith + kEndMarker);
}

}  // namespace
}  // namespace domuscan::testing
