// The whole program driven by a seeded stream of random keys: menu choices, the file name, yes and
// no, field values, long entries, Enter runs and every editing key. After every key the console
// keeps its cursor rules, and whatever the program saved is a file its own reader loads with 0 to
// 200 listings. A normal end, a break and a fatal report are each followed by a new start.
//
// DOMUSCAN_CHAOS_KEYS sets the number of keys (100000 by default), DOMUSCAN_CHAOS_SEED the seed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "console/keyboard.h"
#include "console/text_console.h"
#include "dialogs/main_menu.h"
#include "store/data_file.h"
#include "store/posix_folder.h"
#include "store/property_table.h"
#include "tests/support/program_run.h"

namespace domuscan::testing {
namespace {

namespace fs = std::filesystem;

std::uint64_t envNumber(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : fallback;
}

std::string contentsOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Ends one start of the program when its share of keys is used up.
struct RunBudgetUsed {};

// What the keyboard saw, for the failure messages and the figures.
struct ChaosFigures {
  std::uint64_t keys = 0;
  std::uint64_t starts = 0;
  std::uint64_t normalEnds = 0;
  std::uint64_t breaks = 0;
  std::uint64_t budgetEnds = 0;
  std::uint64_t saves = 0;
  int largestCount = 0;
  std::map<std::string, std::uint64_t> fatalReports;
};

// Generates keys the way an operator (or a cat) might type them, in chunks of one answer each,
// and checks the program's state before handing out every key.
class ChaosKeyboard : public Keyboard {
 public:
  ChaosKeyboard(TextConsole& console, std::uint64_t seed, ChaosFigures& figures)
      : console_(console), random_(seed), figures_(figures) {}

  void startRun(std::uint64_t keys) {
    runKeysLeft_ = keys;
    pending_.clear();
  }
  std::atomic<std::uint64_t>& progress() { return progress_; }

  Key readKey() override {
    checkConsole();
    checkSavedFile();
    if (runKeysLeft_ == 0) throw RunBudgetUsed{};
    --runKeysLeft_;
    while (pending_.empty()) typeAnswer();
    const Key key = pending_.front();
    pending_.pop_front();
    ++figures_.keys;
    progress_.store(figures_.keys, std::memory_order_relaxed);
    return key;
  }

  void discardTypeAhead() override { pending_.clear(); }

  void checkConsole() const {
    const int top = console_.viewportTop();
    const int bottom = console_.viewportBottom();
    const int row = console_.cursorRow();
    const int column = console_.cursorColumn();
    if (!(1 <= top && top <= bottom && bottom <= 25) ||
        !((top <= row && row <= bottom) || row == 25) || column < 1 || column > 81) {
      ADD_FAILURE() << "console out of bounds after key " << figures_.keys << ": viewport " << top
                    << "-" << bottom << ", cursor " << row << "," << column << "\n"
                    << screenText(console_);
      throw RunBudgetUsed{};
    }
  }

  // A changed ESTATE (a rename gives it a new inode) must load, and no fresh file stays behind.
  void checkSavedFile() {
    struct stat info {};
    if (::stat(kDataFileName, &info) != 0) return;
    const auto stamp =
        std::make_tuple(info.st_ino, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
    if (stamp == lastStamp_) return;
    lastStamp_ = stamp;
    ++figures_.saves;
    const std::string contents = contentsOf(kDataFileName);
    try {
      readTableText(contents, loaded_);
    } catch (const FatalStop& stop) {
      ADD_FAILURE() << "saved ESTATE does not load (" << stop.message << ") after key "
                    << figures_.keys;
      fs::copy_file(kDataFileName, fs::temp_directory_path() / "domuscan-chaos-bad-ESTATE",
                    fs::copy_options::overwrite_existing);
      throw RunBudgetUsed{};
    }
    if (loaded_.count() < 0 || loaded_.count() > 200) ADD_FAILURE() << "count " << loaded_.count();
    figures_.largestCount = std::max(figures_.largestCount, loaded_.count());
    for (const auto& entry : fs::directory_iterator(".")) {
      if (entry.path().filename() != kDataFileName) {
        ADD_FAILURE() << "left behind after a save: " << entry.path();
      }
    }
  }

  // The file put there before a start is no save of the program's.
  void notePreparedFile() {
    struct stat info {};
    if (::stat(kDataFileName, &info) == 0) {
      lastStamp_ =
          std::make_tuple(info.st_ino, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
    }
  }

 private:
  std::size_t pick(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }
  bool chance(int percent) { return static_cast<int>(pick(100)) < percent; }

  void type(std::string_view text) {
    for (unsigned char c : text) pending_.push_back(Key::fromByte(c));
  }
  void enter() { pending_.push_back(Key::named(KeyName::Enter)); }

  Key editingKey() {
    static constexpr KeyName kNames[] = {KeyName::Backspace,  KeyName::Delete,
                                         KeyName::Left,       KeyName::Right,
                                         KeyName::Home,       KeyName::End,
                                         KeyName::CtrlLeft,   KeyName::CtrlRight,
                                         KeyName::CtrlEnd,    KeyName::Escape,
                                         KeyName::Tab,        KeyName::Insert,
                                         KeyName::Up,         KeyName::Down,
                                         KeyName::CtrlHome,   KeyName::CtrlPageDown,
                                         KeyName::AltLetter,  KeyName::Bell,
                                         KeyName::Function,   KeyName::Ignored,
                                         KeyName::PasteStart, KeyName::PastedWithoutCode};
    return Key::named(kNames[pick(std::size(kNames))]);
  }

  Key anyCharacter() {
    // Now and then a character of a paste: text, as typed characters are.
    if (chance(3)) return Key::pasted(static_cast<std::uint8_t>(32 + pick(224)));
    if (chance(85)) return Key::character(static_cast<std::uint8_t>(32 + pick(95)));
    if (chance(70)) return Key::character(static_cast<std::uint8_t>(128 + pick(128)));
    static constexpr std::uint8_t kGlyphControls[] = {1, 4, 15, 16, 17, 19, 22, 23, 24, 25};
    return Key::character(kGlyphControls[pick(std::size(kGlyphControls))]);
  }

  // The rows the question most likely stands on: the cursor's row and the three above it.
  std::string questionRows() const {
    const int row = console_.cursorRow();
    return rows(console_, std::max(1, row - 3), row);
  }

  // An answer that fits the question on the screen, so that runs get deep into the dialogues;
  // false when nothing on the screen suggests one.
  bool typeFittingAnswer() {
    const std::string question = questionRows();
    const auto shows = [&](const char* text) { return question.find(text) != std::string::npos; };
    static const char* const kOwners[] = {"MORVANE", "ALDERTON", "OKAFOR", "HASKELL", "NOBODY"};
    if (shows("exit  program") || shows("If so 'Y'")) {
      type(chance(85) ? "N" : "Y");
    } else if (shows("- ESTATE")) {
      type(chance(85) ? "ESTATE" : "estate");
    } else if (shows("'Y'") || shows("'N'")) {
      type(chance(50) ? "Y" : "N");
    } else if (shows("SELECT NUMBER") || shows("WHOLE NUMBER")) {
      static const char* const kChoices[] = {"1", "2", "2", "3", "3", "4", "4", "5", "6", "7"};
      type(kChoices[pick(std::size(kChoices))]);
    } else if (shows("LAST NAME") || shows("MORVANE")) {
      type(kOwners[pick(std::size(kOwners))]);
    } else if (shows("OPTIONS") || shows("CHOOSE BY NUMBER") || shows("CHOICE")) {
      type(std::string(1, static_cast<char>('1' + pick(7))));
    } else if (shows("YEAR")) {
      type(std::to_string(1 + pick(3000)));
    } else {
      return false;
    }
    enter();
    return true;
  }

  // One answer: a few keys and, nearly always, Enter.
  void typeAnswer() {
    if (chance(70) && typeFittingAnswer()) return;
    static const char* const kWords[] = {
        "ESTATE",     "Y",     "N",      "MORVANE", "ALDERTON", "OKAFOR",      "HASKELL",
        "NOBODY",     "AB",    "A",      "04092",   "207",      "555-0148",    "3/2",
        "200000",     "25",    "1988",   "2024",    "12",       "13",          "0",
        "-1",         "2.5",   "1E3",    "40000",   "\"A, B\"", "END-OF-FILE", "estate",
        "ESTATE.DAT", "y",     "n",      "LHS",     "WELL",     "FHA",         "VA",
        "H",          "12ABC", "&HFFFF", "1D400",   "99999999"};
    const std::size_t kind = pick(100);
    if (kind < 30) {
      type(std::string(1, static_cast<char>('1' + pick(7))));  // a menu choice
    } else if (kind < 55) {
      type(kWords[pick(std::size(kWords))]);
    } else if (kind < 70) {
      // Enter alone, several times: walks through prompts and menus.
      for (std::size_t i = pick(6); i > 0; --i) enter();
    } else if (kind < 80) {
      const std::size_t length = pick(12);
      for (std::size_t i = 0; i < length; ++i) pending_.push_back(anyCharacter());
    } else if (kind < 90) {
      const std::size_t length = 1 + pick(10);
      for (std::size_t i = 0; i < length; ++i) {
        pending_.push_back(chance(50) ? editingKey() : anyCharacter());
      }
    } else if (kind < 97) {
      // A long entry, often past the 255 characters an entry holds.
      const std::size_t length = 60 + pick(260);
      for (std::size_t i = 0; i < length; ++i) {
        pending_.push_back(chance(95) ? anyCharacter() : editingKey());
      }
    } else if (kind < 99) {
      type(std::to_string(static_cast<int>(pick(40000)) - 20000));
    } else if (chance(10)) {
      pending_.push_back(Key::named(KeyName::Break));
      return;
    }
    if (!chance(3)) enter();
  }

  TextConsole& console_;
  std::mt19937_64 random_;
  ChaosFigures& figures_;
  std::deque<Key> pending_;
  std::uint64_t runKeysLeft_ = 0;
  std::atomic<std::uint64_t> progress_{0};
  std::tuple<ino_t, off_t, time_t, long> lastStamp_{};
  PropertyTable loaded_;
};

TEST(KeyboardChaos, RandomKeysKeepTheConsoleAndTheFileSound) {
  const std::uint64_t totalKeys = envNumber("DOMUSCAN_CHAOS_KEYS", 100000);
  const std::uint64_t seed = envNumber("DOMUSCAN_CHAOS_SEED", 20240611);
  const std::string demo = contentsOf(fs::path(DOMUSCAN_SOURCE_DIR) / "demo_data" / "ESTATE");
  ASSERT_FALSE(demo.empty());
  // Every other start finds a file one listing short of a full table, so that adding runs into
  // the full table and the owner searches walk long lists.
  const std::string endMarker = demo.substr(demo.rfind("\r\n") + 2);
  const std::string demoLines = demo.substr(0, demo.size() - endMarker.size());
  std::string nearlyFull;
  for (int listings = 0; listings + 10 <= 190; listings += 10) nearlyFull += demoLines;
  for (std::size_t line = 0, at = 0; line < 9; ++line) {
    const std::size_t end = demoLines.find("\r\n", at) + 2;
    nearlyFull += demoLines.substr(at, end - at);
    at = end;
  }
  nearlyFull += endMarker;

  TemporaryFolder folder("domuscan-chaos");  // the current folder for the whole test
  TextConsole console;
  ChaosFigures figures;
  ChaosKeyboard keyboard(console, seed, figures);

  // A hang reads no more keys: the watchdog notices and stops the test loudly.
  std::atomic<bool> done{false};
  std::thread watchdog([&] {
    std::uint64_t last = ~0ULL;
    int still = 0;
    while (!done.load()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      const std::uint64_t now = keyboard.progress().load(std::memory_order_relaxed);
      still = now == last ? still + 1 : 0;
      last = now;
      if (still >= 100) {
        std::fprintf(stderr, "keyboard chaos: no key read for 20 s after key %llu (seed %llu)\n",
                     static_cast<unsigned long long>(now), static_cast<unsigned long long>(seed));
        std::abort();
      }
    }
  });

  std::mt19937_64 runLengths(seed ^ 0x9E3779B97F4A7C15ULL);
  while (figures.keys < totalKeys && !::testing::Test::HasFailure()) {
    // Every start finds the prepared file, as an office would after the last good save.
    folder.writeFile(kDataFileName, figures.starts % 2 == 0 ? demo : nearlyFull);
    keyboard.notePreparedFile();
    keyboard.startRun(
        std::min<std::uint64_t>(totalKeys - figures.keys, 500 + runLengths() % 20000));
    ++figures.starts;
    try {
      const int status = runProgram(console, keyboard, currentFolder());
      const bool broke = screenText(console).find("*Break*") != std::string::npos;
      if (status == 1) {
        // The report's message stands two rows above "Hit any key to return to system".
        std::string message;
        for (int row = 1; row <= 23; ++row) {
          const std::string line = rows(console, row, row);
          if (rows(console, row + 2, row + 2) == "Hit any key to return to system") message = line;
        }
        ++figures.fatalReports[message.substr(0, message.find(" in module"))];
      } else if (broke) {
        ++figures.breaks;
      } else {
        ++figures.normalEnds;
      }
      keyboard.checkConsole();
      keyboard.checkSavedFile();
    } catch (const RunBudgetUsed&) {
      ++figures.budgetEnds;
    }
  }
  done = true;
  watchdog.join();

  std::printf(
      "keyboard chaos: seed %llu, %llu keys, %llu starts, %llu normal ends, %llu breaks, "
      "%llu cut off, %llu saves checked, largest saved table %d\n",
      static_cast<unsigned long long>(seed), static_cast<unsigned long long>(figures.keys),
      static_cast<unsigned long long>(figures.starts),
      static_cast<unsigned long long>(figures.normalEnds),
      static_cast<unsigned long long>(figures.breaks),
      static_cast<unsigned long long>(figures.budgetEnds),
      static_cast<unsigned long long>(figures.saves), figures.largestCount);
  for (const auto& [message, times] : figures.fatalReports) {
    std::printf("  fatal report \"%s\": %llu\n", message.c_str(),
                static_cast<unsigned long long>(times));
  }
  EXPECT_GE(figures.keys, totalKeys);
}

}  // namespace
}  // namespace domuscan::testing
