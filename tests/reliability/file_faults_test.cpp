// File faults met through the whole program: each is shown in the fatal report with its exact
// text, waiting for its key before the menu comes back, and the ESTATE that was there before is
// still there, byte for byte. Every run happens in a
// child process, so that it can become an ordinary user or mount a disk of its own.
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "store/data_file.h"
#include "tests/support/program_run.h"

namespace domuscan::testing {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

std::string listingLine(int i) {
  return "OWNER" + std::to_string(i) +
         ",VA,12 OAK ST,WESTBROOK,ME,04092,207,555-0148,H,3/2,NICE VIEW,LHS, 200000  25 \r\n";
}

std::string fileOf(int listings) {
  std::string contents;
  for (int i = 1; i <= listings; ++i) contents += listingLine(i);
  return contents + kEndMarker;
}

std::string contentsOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Menu keys after the title screens.
std::vector<Key> load() { return answers({"1", "ESTATE"}); }
std::vector<Key> addAndSave() {
  return answers({"2", "SMITH", "VA", "12 OAK ST", "WESTBROOK", "ME", "04092", "207", "555-0148",
                  "H", "3/2", "200000", "NICE", "25", "LHS", "WELL", "N", "ESTATE"});
}

// What a run in the child saw: the screen, the exit status, and the folder afterwards.
struct Outcome {
  std::string failure;  // set when the child could not do what was asked
  bool ended = false;
  int status = -1;
  std::string screen;
  std::string estate;
  std::vector<std::string> names;
};

void send(int fd, const std::string& text) {
  const std::size_t size = text.size();
  if (::write(fd, &size, sizeof size) < 0 || ::write(fd, text.data(), size) < 0) ::_exit(2);
}

std::string receive(int fd) {
  std::size_t size = 0;
  if (::read(fd, &size, sizeof size) != static_cast<ssize_t>(sizeof size)) return {};
  std::string text(size, '\0');
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, text.data() + got, size - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  text.resize(got);
  return text;
}

// Runs `prepare` (which may change user or mount a disk and returns "" or why it failed), then
// the program with the keys, all in a child process started in the run's folder.
Outcome runInChild(ProgramRun& run, const std::function<std::string()>& prepare,
                   const std::vector<Key>& keys) {
  int channel[2];
  Outcome outcome;
  if (::pipe(channel) != 0) {
    outcome.failure = "no pipe";
    return outcome;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    // Nothing may leave the child but through _exit: the test's own clean-up belongs to the parent.
    try {
      const std::string failure = prepare();
      send(channel[1], failure);
      if (!failure.empty()) ::_exit(0);
      // The folder's names as the program waits past the last key: the keys' end after it is
      // the terminal gone, which leaves the listings not saved beside them.
      std::string names;
      const auto listNames = [&names] {
        for (const auto& entry : fs::directory_iterator(".")) {
          names += entry.path().filename().string() + "\n";
        }
      };
      run.beforeKey(keys.size(), listNames);
      const bool ended = run.run(keys);
      if (ended) listNames();
      send(channel[1], ended ? "1" : "0");
      send(channel[1], std::to_string(run.exitStatus()));
      send(channel[1], screenText(run.console()));
      send(channel[1], fs::is_regular_file(kDataFileName) ? contentsOf(kDataFileName) : "");
      send(channel[1], names);
    } catch (...) {
      send(channel[1], "the child stopped with an exception");
    }
    ::_exit(0);
  }
  ::close(channel[1]);
  outcome.failure = receive(channel[0]);
  if (outcome.failure.empty()) {
    outcome.ended = receive(channel[0]) == "1";
    outcome.status = std::stoi("0" + receive(channel[0]));
    outcome.screen = receive(channel[0]);
    outcome.estate = receive(channel[0]);
    std::string names = receive(channel[0]);
    for (std::size_t at; (at = names.find('\n')) != std::string::npos; names.erase(0, at + 1)) {
      outcome.names.push_back(names.substr(0, at));
    }
  }
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return outcome;
}

std::string nothing() { return ""; }

// When the tests run as root, permission bits count only for another user.
std::string becomeOrdinaryUser() {
  if (::geteuid() != 0) return "";
  if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
    return std::string("cannot become nobody: ") + std::strerror(errno);
  }
  return "";
}

// The report as it stands at the bottom of the screen, waiting for its key: the message line, one
// row passed over, "Hit any key to return to system". The program goes on after it.
::testing::AssertionResult showsReport(const Outcome& outcome, const std::string& message) {
  if (!outcome.failure.empty()) return ::testing::AssertionFailure() << outcome.failure;
  if (outcome.ended) return ::testing::AssertionFailure() << "the program ended";
  std::vector<std::string> lines;
  std::string screen = outcome.screen + "\n";
  for (std::size_t at; (at = screen.find('\n')) != std::string::npos; screen.erase(0, at + 1)) {
    lines.push_back(screen.substr(0, at));
  }
  const std::regex reportLine(std::regex_replace(message, std::regex(R"([/()])"), R"(\$&)") +
                              " in module ESTATE   at address [0-9A-F]{4}:[0-9A-F]{4}");
  for (std::size_t row = 0; row + 2 < lines.size(); ++row) {
    if (std::regex_match(lines[row], reportLine) && lines[row + 1].empty() &&
        lines[row + 2] == "Hit any key to return to system") {
      return ::testing::AssertionSuccess();
    }
  }
  return ::testing::AssertionFailure() << "no report \"" << message << "\" on the screen:\n"
                                       << outcome.screen;
}

// ESTATE's bytes, read as its owner also where its mode lets the owner write it only.
std::string ownersView(ProgramRun& run) {
  const fs::path path = run.folder() / "ESTATE";
  const fs::perms mode = fs::status(path).permissions();
  fs::permissions(path, fs::perms::owner_read, fs::perm_options::add);
  std::string contents = run.readFile("ESTATE");
  fs::permissions(path, mode);
  return contents;
}

TEST(FileFaults, EachFaultIsReportedAndLeavesTheOldFile) {
  struct Case {
    const char* what;
    std::function<void(ProgramRun&)> setUp;  // as the owner of the folder
    std::function<std::string()> prepare;    // in the child, before the program starts
    std::vector<Key> keys;
    const char* message;
  };
  const std::string good = fileOf(3);
  const std::string cut = good.substr(0, good.size() - 30);
  const std::string tooMany = fileOf(201);
  const std::vector<Case> cases = {
      {"missing file", [](ProgramRun&) {}, nothing, load(), "File not found"},
      {"ESTATE a folder, loading",
       [](ProgramRun& run) { fs::create_directory(run.folder() / "ESTATE"); }, nothing, load(),
       "Path/File access error"},
      {"ESTATE a folder, saving",
       [](ProgramRun& run) { fs::create_directory(run.folder() / "ESTATE"); }, nothing,
       addAndSave(), "Path/File access error"},
      {"file cut short", [&](ProgramRun& run) { run.writeFile("ESTATE", cut); }, nothing, load(),
       "Input past end of file"},
      {"201 listings", [&](ProgramRun& run) { run.writeFile("ESTATE", tooMany); }, nothing, load(),
       "Subscript out of range"},
      {"file the user may not read",
       [&](ProgramRun& run) {
         run.writeFile("ESTATE", good);
         fs::permissions(run.folder() / "ESTATE", fs::perms::owner_write);
         fs::permissions(run.folder(), fs::perms::all);
       },
       becomeOrdinaryUser, load(), "Path/File access error"},
      {"read-only file the user may not write, in a folder open to all",
       [&](ProgramRun& run) {
         run.writeFile("ESTATE", good);
         fs::permissions(run.folder() / "ESTATE",
                         fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         fs::permissions(run.folder(), fs::perms::all);
       },
       becomeOrdinaryUser, load() + addAndSave(), "Path/File access error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun run;
    c.setUp(run);
    const std::string before = fs::is_regular_file(run.folder() / "ESTATE") ? ownersView(run) : "";
    const Outcome outcome = runInChild(run, c.prepare, passTitles() + c.keys);
    EXPECT_TRUE(showsReport(outcome, c.message));
    if (fs::is_directory(run.folder() / "ESTATE")) {
      EXPECT_TRUE(fs::is_empty(run.folder() / "ESTATE"));
    } else if (!before.empty()) {
      EXPECT_EQ(ownersView(run), before);
    } else {
      EXPECT_FALSE(fs::exists(run.folder() / "ESTATE"));
    }
    // No fresh file of a failed save stays behind.
    EXPECT_LE(outcome.names.size(), 1u) << outcome.names.back();
  }
}

// A disk too small for the fresh file next to the old one: the save fails part-way.
TEST(FileFaults, FullDiskIsReportedAsDiskFullAndLeavesTheOldFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "a full disk is made from a small tmpfs, which needs root";
  ProgramRun run;
  const std::string old = fileOf(150);  // about 16 KB: it fits once, not twice
  ASSERT_LT(old.size(), 20000u);
  const auto mountSmallDisk = [&]() -> std::string {
    if (::unshare(CLONE_NEWNS) != 0)
      return std::string("SKIP no mount namespace: ") + std::strerror(errno);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      const int error = errno;
      return std::string("SKIP mounts cannot be made private: ") + std::strerror(error) +
             (error == EINVAL ? " (the root is not a mount point, as in a chroot)" : "");
    }
    fs::create_directory("disk");
    if (::mount("tmpfs", "disk", "tmpfs", 0, "size=24k") != 0) {
      return std::string("SKIP tmpfs cannot be mounted: ") + std::strerror(errno);
    }
    fs::current_path("disk");
    std::ofstream("ESTATE", std::ios::binary) << old;
    return "";
  };
  const Outcome outcome = runInChild(run, mountSmallDisk, passTitles() + load() + addAndSave());
  if (outcome.failure.rfind("SKIP", 0) == 0) GTEST_SKIP() << outcome.failure;
  EXPECT_TRUE(showsReport(outcome, "Disk full"));
  EXPECT_EQ(outcome.estate, old);
  EXPECT_EQ(outcome.names, std::vector<std::string>{"ESTATE"});
}

}  // namespace
}  // namespace domuscan::testing
