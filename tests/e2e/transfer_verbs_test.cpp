// The verbs of the real program: the demo file exported, imported into an empty folder, and the
// program started there finds its listings; an import into a folder in use is refused.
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
