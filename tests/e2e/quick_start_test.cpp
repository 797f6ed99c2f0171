// The README's quick start: tools/screenshots.sh replays its tour through tmux, and every screen
// it takes must be the text kept beside that screen's picture in docs/quick-start/. When this
// fails, the program's screens or the tour changed: run tools/screenshots.sh to make the
// pictures and the texts again.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "testkit/temporary_folder.h"
#include "tests/support/command_output.h"

namespace domuscan::testing {
namespace {

namespace fs = std::filesystem;

std::string readWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

// The names (without extension) of the files in `folder` that end in `extension`.
std::set<std::string> namesOf(const fs::path& folder, const std::string& extension) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() == extension) names.insert(entry.path().stem().string());
  }
  return names;
}

TEST(QuickStart, TheTourShowsTheScreensKeptBesideThePictures) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  const fs::path docs = fs::path(DOMUSCAN_SOURCE_DIR) / "docs/quick-start";
  TemporaryFolder folder("quick-start");
  const std::string command = std::string("'") + DOMUSCAN_SOURCE_DIR +
                              "/tools/screenshots.sh' --text '" + folder.path().string() + "' '" +
                              DOMUSCAN_ESTATE_BINARY + "' 2>&1";
  const CommandResult run = runCommand(command);
  ASSERT_EQ(run.status, 0) << run.output;

  const std::set<std::string> taken = namesOf(folder.path(), ".txt");
  EXPECT_EQ(taken.size(), 8u);
  EXPECT_EQ(taken, namesOf(docs, ".txt")) << "the tour's screens and the kept texts";
  EXPECT_EQ(taken, namesOf(docs, ".png")) << "a picture for every screen";
  for (const std::string& name : taken) {
    EXPECT_EQ(readWhole(folder.path() / (name + ".txt")), readWhole(docs / (name + ".txt")))
        << name << ": run tools/screenshots.sh again";
  }
}

}  // namespace
}  // namespace domuscan::testing
