// A process that saves a large table over and over is killed with SIGKILL at random moments.
// After every kill ESTATE is the whole old file or the whole new one, and it loads.
//
// DOMUSCAN_KILLS sets the number of kills (200 by default).
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "console/text_console.h"
#include "store/data_file.h"
#include "store/folder_lock.h"
#include "store/posix_folder.h"
#include "store/property_table.h"
#include "testkit/temporary_folder.h"

namespace domuscan {
namespace {

namespace fs = std::filesystem;

std::string contentsOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// 200 listings with long texts, each text marked by the generation so that old and new differ
// all through the file.
void fillTable(PropertyTable& table, char generation) {
  table.setUp();
  for (int i = 1; i <= PropertyTable::kCapacity; ++i) {
    PropertyRecord& record = table.recordAt(table.appendSlot());
    const std::string mark = std::string(1, generation) + std::to_string(i);
    record.ownerLastName = "OWNER" + mark;
    record.streetAddress = std::string(200, generation);
    record.comments = "COMMENT " + mark + std::string(240, 'C');
    record.schools = "SCHOOLS " + mark;
    record.askingPrice = static_cast<float>(i * 1000 + (generation == 'A' ? 1 : 2));
    record.ageYears = static_cast<float>(i);
  }
}

class CrashSafeSave : public ::testing::Test {
 protected:
  testing::TemporaryFolder folder_{"domuscan-kill"};
};

TEST_F(CrashSafeSave, KilledSavesLeaveTheOldOrTheNewFile) {
  const char* killsText = std::getenv("DOMUSCAN_KILLS");
  const int kills = killsText != nullptr ? std::atoi(killsText) : 200;
  PropertyTable oldTable;
  PropertyTable newTable;
  fillTable(oldTable, 'A');
  fillTable(newTable, 'B');
  const std::string oldText = tableText(oldTable);
  const std::string newText = tableText(newTable);
  ASSERT_GT(oldText.size(), 90000u);

  // How long one save takes here, so that the kills fall all over it.
  writeTable(oldTable, currentFolder());
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 5; ++i) writeTable(i % 2 == 0 ? newTable : oldTable, currentFolder());
  const auto saveMicros = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::steady_clock::now() - start)
                                  .count() /
                              5 +
                          1;

  // Held as the program holds it; the saving children inherit it.
  const FolderLock lock = FolderLock::acquire(".");
  ASSERT_EQ(lock.state(), FolderLock::State::Held);
  std::mt19937 random(12345);
  int oldSeen = 0;
  int newSeen = 0;
  int freshLeft = 0;
  for (int kill = 0; kill < kills; ++kill) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      try {
        for (;;) {
          writeTable(newTable, currentFolder());
          writeTable(oldTable, currentFolder());
        }
      } catch (...) {
      }
      ::_exit(3);
    }
    // Up to three saves' time: the kill lands in a write, a flush, a rename or between saves.
    ::usleep(
        static_cast<useconds_t>(std::uniform_int_distribution<long>(0, 3 * saveMicros)(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving process ended by itself: " << status;

    const std::string contents = contentsOf(kDataFileName);
    if (contents == oldText) {
      ++oldSeen;
    } else if (contents == newText) {
      ++newSeen;
    } else {
      FAIL() << "kill " << kill << ": ESTATE is neither file (" << contents.size() << " bytes)";
    }
    PropertyTable loaded;
    loaded.setUp();
    ASSERT_NO_THROW(readTable(loaded, currentFolder())) << "kill " << kill;
    ASSERT_EQ(loaded.count(), 200);

    // A kill inside a save leaves its fresh file; nothing but ESTATE and such files is there.
    for (const auto& entry : fs::directory_iterator(".")) {
      const std::string name = entry.path().filename().string();
      if (name == kDataFileName) continue;
      ASSERT_EQ(name.rfind(".ESTATE.", 0), 0u) << name;
      ++freshLeft;
    }
    // The next round starts from the old file, so that both outcomes stay possible. That save
    // holds the folder's lock, so it removes what the kill left.
    writeTable(oldTable, currentFolder());
    ASSERT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1)
        << "kill " << kill << ": a fresh file outlived the next save";
  }
  std::printf(
      "crash-safe save: %d kills (one save takes %lld us): old file %d, new file %d, "
      "unfinished fresh files left by the kill %d (each removed by the next save)\n",
      kills, static_cast<long long>(saveMicros), oldSeen, newSeen, freshLeft);
  EXPECT_EQ(oldSeen + newSeen, kills);
}

}  // namespace
}  // namespace domuscan
