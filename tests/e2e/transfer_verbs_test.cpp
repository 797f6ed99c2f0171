// The verbs of the real program: the demo file exported, imported into an empty folder, and the
// program started there finds its listings; errors on standard error with the exit status.
#include <gtest/gtest.h>

#include <string>

#include "store/folder_lock.h"
#include "tests/support/tmux_run.h"

namespace domuscan::testing {
namespace {

const std::string kEstate = DOMUSCAN_ESTATE_BINARY;
const std::string kDemo = DOMUSCAN_SOURCE_DIR "/demo_data/ESTATE";

TEST_F(Estate, ExportedDemoImportedIntoAnEmptyFolderLoadsAndFindsMorvane) {
  TmuxRun run;
  const std::string folder = run.folder().string();
  int status = -1;
  output(kEstate + " export '" + kDemo + "' > '" + folder + "/listings.csv'", &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(output("cd '" + folder + "' && " + kEstate + " import listings.csv 2>&1", &status),
            "ESTATE: 10 listings (was none)\n");
  ASSERT_EQ(status, 0);
  EXPECT_EQ(run.file("ESTATE"), readFile(kDemo));

  ASSERT_TRUE(run.start());
  ASSERT_TRUE(run.toMenu()) << run.screen();
  run.keys("1 Enter");
  ASSERT_TRUE(run.screenShows("ENTER- ESTATE")) << run.screen();
  run.keys("ESTATE Enter");
  ASSERT_TRUE(run.screenShows("SELECT NUMBER 1 TO 7 ?")) << run.screen();
  run.keys("4 Enter");
  ASSERT_TRUE(run.screenShows("FOR AN EXAMPLE- TYPE IN MORVANE")) << run.screen();
  run.keys("MORVANE Enter");
  ASSERT_TRUE(run.screenShows("LOOK FOR ANOTHER ESTATE")) << run.screen();
  EXPECT_NE(run.screen().find("MORVANE"), std::string::npos) << run.screen();
  EXPECT_NE(run.screen().find("14 HARBOR LANE"), std::string::npos) << run.screen();
}

TEST_F(Estate, VerbErrorsGoToStandardErrorWithStatusOne) {
  TmuxRun run;  // only for its empty folder
  const std::string in = "cd '" + run.folder().string() + "' && ";
  const struct {
    std::string command;
    int status;
    std::string out;
    std::string err;
  } cases[] = {
      {"export", 1, "", "estate: cannot open 'ESTATE': No such file or directory\n"},
      {"check", 1, "", "estate: cannot open 'ESTATE': No such file or directory\n"},
      {"export --format xml", 2, "", "estate: export: unknown format xml\n"},
      {"import", 2, "", "estate: import: name one CSV file (- for standard input)\n"},
      {"import bad.csv", 1, "",
       "estate: bad.csv: line 2, zip_code: 1 read as 00001: a spreadsheet drops leading zeros; "
       "format the column as text\n"
       "estate: bad.csv: line 3: 1 field where the header has 5\n"
       "estate: bad.csv: nothing written: 1 row refused\n"},
      {"check cut", 1,
       "cut: Input past end of file\n"
       "  at byte 5 (line 1, column 6): listing 1, loan_type\n"
       "  listing 1 is cut short, or its items have fallen out of step with the lines\n",
       ""},
  };
  std::ofstream(run.folder() / "bad.csv")
      << "owner_last_name,state,zip_code,area_code,phone_number\r\n"
         "MORVANE,ME,1,207,555-0148\r\nX\r\n";
  std::ofstream(run.folder() / "cut") << "SMITH";
  for (const auto& c : cases) {
    int status = -1;
    const std::string out =
        output(in + kEstate + " " + c.command + " 2>'" + run.folder().string() + "/err'", &status);
    EXPECT_EQ(status, c.status) << c.command;
    EXPECT_EQ(out, c.out) << c.command;
    EXPECT_EQ(run.file("err").substr(0, c.err.size()), c.err) << c.command;
  }
  EXPECT_FALSE(fs::exists(run.folder() / "ESTATE"));  // the refused import wrote nothing
}

// An import takes the folder's lock as the program does: while a program works in the folder,
// the import writes nothing and names it.
TEST_F(Estate, ImportIntoAFolderInUseIsRefused) {
  TmuxRun run;  // only for its empty folder
  int status = -1;
  output(kEstate + " export '" + kDemo + "' > '" + run.folder().string() + "/listings.csv'",
         &status);
  ASSERT_EQ(status, 0);
  const FolderLock held = FolderLock::acquire(run.folder().string());
  ASSERT_EQ(held.state(), FolderLock::State::Held);
  EXPECT_EQ(output("cd '" + run.folder().string() + "' && " + kEstate + " import listings.csv 2>&1",
                   &status),
            "estate: another estate (process " + std::to_string(getpid()) +
                ") is using ESTATE in this folder: end that one first, or work in another "
                "folder\n");
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(fs::exists(run.folder() / "ESTATE"));
}

}  // namespace
}  // namespace domuscan::testing
