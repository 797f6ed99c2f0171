// Memory stays flat over long runs: a great many menu passes, and a thousand listings added and
// deleted again. Valgrind's memcheck, where installed, watches a scripted tour of every dialogue.
//
// DOMUSCAN_MENU_PASSES (100000 by default) and DOMUSCAN_ADD_DELETE_CYCLES (1000) set the lengths.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/text_console.h"
#include "dialogs/main_menu.h"
#include "store/posix_folder.h"
#include "tests/support/program_run.h"

// AddressSanitizer holds freed memory back and cannot run under valgrind: the measures here mean
// something only in a plain build.
#if defined(__SANITIZE_ADDRESS__)
#define DOMUSCAN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DOMUSCAN_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef DOMUSCAN_ADDRESS_SANITIZER
#define SKIP_UNDER_SANITIZER() \
  GTEST_SKIP() << "memory is measured in builds without AddressSanitizer"
#else
#define SKIP_UNDER_SANITIZER() (void)0
#endif

namespace domuscan::testing {
namespace {

long envNumber(const char* name, long fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::atol(text) : fallback;
}

// Resident memory now, in kilobytes.
long residentKb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0;
  long resident = 0;
  statm >> size >> resident;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

long peakKb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

struct RunOver {};

// The title keys, then one script again and again; notes the memory after the first rounds and
// stops the run after the last one.
class RepeatingKeyboard : public Keyboard {
 public:
  RepeatingKeyboard(std::vector<Key> script, long rounds)
      : script_(std::move(script)), rounds_(rounds) {}

  Key readKey() override {
    if (!titlesPassed_) {
      if (next_ < titles_.size()) return titles_[next_++];
      titlesPassed_ = true;
      next_ = 0;
    }
    if (next_ == script_.size()) {
      next_ = 0;
      ++round_;
      if (round_ == rounds_ / 100 + 10) {
        startResident = residentKb();
        startPeak = peakKb();
      }
      if (round_ == rounds_) throw RunOver{};
    }
    return script_[next_++];
  }
  void discardTypeAhead() override {}

  long startResident = 0;
  long startPeak = 0;

 private:
  std::vector<Key> titles_ = passTitles();
  std::vector<Key> script_;
  long rounds_;
  long round_ = 0;
  std::size_t next_ = 0;
  bool titlesPassed_ = false;
};

void expectFlatMemory(const std::vector<Key>& script, long rounds, const char* what) {
  const TemporaryFolder folder("domuscan-memory");
  TextConsole console;
  RepeatingKeyboard keyboard(script, rounds);
  EXPECT_THROW(runProgram(console, keyboard, currentFolder()), RunOver)
      << "the program ended by itself";
  const long endResident = residentKb();
  const long endPeak = peakKb();
  std::printf("%s: %ld rounds, resident %ld -> %ld KB, peak %ld -> %ld KB\n", what, rounds,
              keyboard.startResident, endResident, keyboard.startPeak, endPeak);
  EXPECT_LE(endResident - keyboard.startResident, 1024) << what;
  EXPECT_LE(endPeak - keyboard.startPeak, 1024) << what;
}

TEST(ResourceBounds, MenuPassesKeepMemoryFlat) {
  SKIP_UNDER_SANITIZER();
  // Enter alone is the choice 0: two empty lines and the menu again.
  expectFlatMemory({Key::named(KeyName::Enter)}, envNumber("DOMUSCAN_MENU_PASSES", 100000),
                   "menu passes");
}

TEST(ResourceBounds, AddingAndDeletingKeepsMemoryFlat) {
  SKIP_UNDER_SANITIZER();
  const std::vector<Key> cycle = answers({"2",
                                          "MORVANE",
                                          "VA",
                                          std::string(200, 'S'),
                                          "PORTLAND",
                                          "ME",
                                          "04101",
                                          "207",
                                          "555-0148",
                                          "H",
                                          "3/2",
                                          "100000",
                                          std::string(250, 'C'),
                                          "10",
                                          "OAK GROVE",
                                          std::string(250, 'W'),
                                          "X",
                                          "4",
                                          "MORVANE",
                                          "N",
                                          "2",
                                          "N"});
  expectFlatMemory(cycle, envNumber("DOMUSCAN_ADD_DELETE_CYCLES", 1000), "add/delete cycles");
}

// Every dialogue once: load, find, add and save, modify, help pages, calendar with its restart,
// a delete with the reminder, and the end.
std::vector<Key> tour() {
  return passTitles() +
         answers(
             {"1",        "ESTATE", "4",   "MORVANE",  "Y",         "N",   "1",             // find
              "2",        "SMITH",  "VA",  "1 OAK ST", "WESTBROOK", "ME",  "04092", "207",  // add
              "555-0148", "H",      "3/2", "1E6",      "NICE",      "2.5", "LHS",   "WELL",
              "N",        "ESTATE", "3",   "SMITH",    "N",         "1",   "Y",     "LOWE",
              "N",        "N",      "6",   "N",  // modify
              "6",        "1",      "",    "2",        "",          "3",   "",      "4",
              "",         "",       "5",   "",         "6",         "",    "8",     "",  // help
              "9",        "",       "7",   "Y",        "2024",      "2",   "11"}) +      // calendar
         passTitles() +
         answers({"1", "ESTATE", "4", "MORVANE", "N", "2", "", "N",  // delete
                  "5", "Y"});
}

TEST(ScriptedTour, RunsToTheEnd) {
  ProgramRun run;
  std::ifstream demo(DOMUSCAN_SOURCE_DIR "/demo_data/ESTATE", std::ios::binary);
  run.writeFile("ESTATE", std::string(std::istreambuf_iterator<char>(demo), {}));
  EXPECT_TRUE(run.run(tour())) << screenText(run.console());
  EXPECT_EQ(run.exitStatus(), 0);
}

TEST(ResourceBounds, MemcheckFindsNoLeakAndNoInvalidAccessOnTheTour) {
  SKIP_UNDER_SANITIZER();
  if (std::system("valgrind --version >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "valgrind is not installed";
  if (std::getenv("DOMUSCAN_UNDER_VALGRIND") != nullptr) GTEST_SKIP() << "already under valgrind";
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  // A private folder: runs of other checkouts or users at the same time write their own logs.
  std::string folder =
      (std::filesystem::temp_directory_path() / "domuscan-memcheck-XXXXXX").string();
  ASSERT_NE(::mkdtemp(folder.data()), nullptr) << std::strerror(errno);
  const std::string log = folder + "/memcheck.log";
  const std::string command =
      "DOMUSCAN_UNDER_VALGRIND=1 valgrind --tool=memcheck --leak-check=full "
      "--errors-for-leak-kinds=definite,indirect --error-exitcode=99 --log-file=" +
      log + " '" + self + "' --gtest_filter=ScriptedTour.RunsToTheEnd >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(log);
  const std::string report{std::istreambuf_iterator<char>(in), {}};
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(WIFEXITED(status)) << report;
  if (report.find("debuginfo reader: ensure_valid failed") != std::string::npos) {
    GTEST_SKIP() << "this valgrind cannot read the build's debug information (DWARF 5 from clang)";
  }
  if (WEXITSTATUS(status) == 99) ADD_FAILURE() << "memcheck found errors:\n" << report;
  EXPECT_EQ(WEXITSTATUS(status), 0) << report;
  EXPECT_NE(report.find("ERROR SUMMARY: 0 errors"), std::string::npos) << report;
}

}  // namespace
}  // namespace domuscan::testing
