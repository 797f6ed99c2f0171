// The Debian package: built with cpack from this build folder, its metadata read back with
// dpkg-deb, unpacked into a scratch root with dpkg -x, and the unpacked program run there, on
// its own and through tmux to the main menu and the end.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "settings/settings.h"

namespace domuscan {
namespace {

namespace fs = std::filesystem;

struct CommandResult {
  int status = -1;
  std::string output;  // standard output only; standard error goes where the test's goes
};

CommandResult runCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, got);
  const int wait = pclose(pipe);
  result.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
  return result;
}

bool haveProgram(const std::string& name) {
  return runCommand("command -v " + name + " >/dev/null 2>&1").status == 0;
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

std::string readWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

// The fields of `dpkg-deb --info`: " Key: value" lines, continuation lines appended.
std::map<std::string, std::string> controlFields(const std::string& info) {
  std::map<std::string, std::string> fields;
  std::string last;
  std::istringstream lines(info);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("  ", 0) == 0 && !last.empty()) {
      fields[last] += "\n" + line.substr(2);
      continue;
    }
    if (line.rfind(' ', 0) != 0) continue;
    const std::size_t colon = line.find(": ");
    if (colon == std::string::npos || line.find(' ', 1) < colon) continue;
    last = line.substr(1, colon - 1);
    fields[last] = line.substr(colon + 2);
  }
  return fields;
}

const std::string kVersion = settings::version;

// One package for all tests: cpack run into a scratch folder and the package unpacked there.
class Package : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const char* program : {"cpack", "dpkg-deb", "dpkg"}) {
      if (!haveProgram(program)) {
        skipReason = std::string(program) + " is not installed";
        return;
      }
    }
    const fs::path buildDir = fs::path(DOMUSCAN_ESTATE_BINARY).parent_path();
    if (!fs::exists(DOMUSCAN_ESTATE_BINARY)) {
      failure = "build the estate target first: " + std::string(DOMUSCAN_ESTATE_BINARY);
      return;
    }
    std::string pattern = (fs::temp_directory_path() / "estate-package-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      failure = "no scratch folder";
      return;
    }
    scratch = pattern;
    const CommandResult packed =
        runCommand("cpack --config " + quoted(buildDir / "CPackConfig.cmake") + " -B " +
                   quoted(scratch) + " 2>&1");
    deb = scratch / ("estate_" + kVersion + "_amd64.deb");
    if (packed.status != 0 || !fs::exists(deb)) {
      failure = "cpack did not write " + deb.filename().string() + ":\n" + packed.output;
      return;
    }
    root = scratch / "root";
    if (runCommand("dpkg -x " + quoted(deb) + " " + quoted(root)).status != 0) {
      failure = "dpkg -x failed";
    }
  }

  static void TearDownTestSuite() {
    if (!scratch.empty()) fs::remove_all(scratch);
  }

  void SetUp() override {
    if (!skipReason.empty()) GTEST_SKIP() << skipReason;
    ASSERT_TRUE(failure.empty()) << failure;
  }

  static fs::path program() { return root / "usr/bin/estate"; }

  static inline std::string skipReason;
  static inline std::string failure;
  static inline fs::path scratch;
  static inline fs::path deb;
  static inline fs::path root;
};

TEST_F(Package, MetadataNamesTheProgramItsMaintainerAndItsLibraries) {
  const CommandResult info = runCommand("dpkg-deb --info " + quoted(deb));
  ASSERT_EQ(info.status, 0);
  auto fields = controlFields(info.output);
  EXPECT_EQ(fields["Package"], "estate");
  EXPECT_EQ(fields["Version"], kVersion);
  EXPECT_EQ(fields["Architecture"], "amd64");
  EXPECT_EQ(fields["Section"], "misc");
  EXPECT_EQ(fields["Priority"], "optional");
  EXPECT_NE(fields["Maintainer"].find('<'), std::string::npos) << "a name and an address";
  EXPECT_NE(fields["Maintainer"].find('@'), std::string::npos);
  // A summary line, then a long description whose lines fit the usual width.
  const std::string& description = fields["Description"];
  EXPECT_EQ(description.rfind("full-screen property-listing program", 0), 0u) << description;
  EXPECT_NE(description.find("\nDOMUSCAN keeps up to 200 property listings"), std::string::npos);
  std::istringstream lines(description);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
  // The C library (the C++ run-time is linked into the program, except in sanitizer builds).
  EXPECT_NE(fields["Depends"].find("libc6"), std::string::npos) << fields["Depends"];
}

TEST_F(Package, HoldsExactlyTheProgramAndItsManualPage) {
  const CommandResult listing = runCommand("dpkg-deb --fsys-tarfile " + quoted(deb) + " | tar -t");
  ASSERT_EQ(listing.status, 0);
  std::string files;
  std::istringstream lines(listing.output);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() != '/') files += line + "\n";
  }
  EXPECT_EQ(files, "./usr/bin/estate\n./usr/share/man/man1/estate.1\n");

  const fs::path manual = root / "usr/share/man/man1/estate.1";
  ASSERT_TRUE(fs::exists(manual));
  EXPECT_EQ(fs::status(program()).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
  // The page's title line carries the version the program reports.
  const std::string page = readWhole(manual);
  EXPECT_NE(page.find(".TH ESTATE 1"), std::string::npos);
  EXPECT_NE(page.substr(0, page.find('\n')).find("DOMUSCAN " + kVersion), std::string::npos)
      << page.substr(0, page.find('\n'));
  if (haveProgram("groff")) {
    const CommandResult check = runCommand("groff -man -ww -z " + quoted(manual) + " 2>&1");
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.output, "") << "groff warnings";
  }
}

TEST_F(Package, InstalledProgramAnswersItsOptions) {
  const CommandResult version = runCommand(quoted(program()) + " --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, "estate (DOMUSCAN) " + kVersion + "\n")
      << "the program's entry must answer --version";
  const CommandResult help = runCommand(quoted(program()) + " --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("ESTATE"), std::string::npos);
  const CommandResult wrong = runCommand(quoted(program()) + " --frobnicate 2>/dev/null");
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.output, "");
}

// A tmux server of the test's own (its socket in `folder`), with one 80x25 window running a
// command.
class TmuxWindow {
 public:
  TmuxWindow(const fs::path& folder, const std::string& command)
      : socket_(quoted(folder / "tmux.socket")) {
    started_ =
        tmux("-f /dev/null new-session -d -x 80 -y 25 -s estate " + shellWord(command)).status == 0;
  }
  ~TmuxWindow() { tmux("kill-server 2>/dev/null"); }
  TmuxWindow(const TmuxWindow&) = delete;
  TmuxWindow& operator=(const TmuxWindow&) = delete;

  bool started() const { return started_; }
  std::string screen() { return tmux("capture-pane -p -t estate 2>/dev/null").output; }
  void send(const std::string& keys) { tmux("send-keys -t estate " + keys); }
  // Waits until the screen shows `text`, up to ten seconds.
  bool waitFor(const std::string& text) {
    for (int i = 0; i < 200; ++i) {
      if (screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

 private:
  static std::string shellWord(const std::string& text) {
    std::string word = "'";
    for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
  }
  CommandResult tmux(const std::string& arguments) {
    return runCommand("tmux -S " + socket_ + " " + arguments);
  }

  std::string socket_;
  bool started_ = false;
};

TEST_F(Package, InstalledProgramRunsToTheMenuAndEndsInTmux) {
  if (!haveProgram("tmux")) GTEST_SKIP() << "tmux is not installed";
  const fs::path folder = scratch / "office";
  fs::create_directories(folder);
  const fs::path status = folder / "status";
  TmuxWindow window(scratch, "cd " + quoted(folder) + " && LANG=C.UTF-8 " + quoted(program()) +
                                 "; echo $? > " + quoted(status) + "; sleep 5");
  ASSERT_TRUE(window.started());
  ASSERT_TRUE(window.waitFor("press enter to continue?")) << window.screen();
  window.send("Enter");
  ASSERT_TRUE(window.waitFor("PRESS ENTER TO CONTINUE:")) << window.screen();
  window.send("Enter");
  ASSERT_TRUE(window.waitFor("SELECT NUMBER 1 TO 7 ?")) << window.screen();
  const std::string menu = window.screen();
  EXPECT_NE(menu.find("    5--END PROGRAM\n"), std::string::npos) << menu;
  EXPECT_NE(menu.find("                   ** ENTER INFORMATION WITH CAPS LOCK ON!! **\n"),
            std::string::npos)
      << menu;
  window.send("5 Enter");
  ASSERT_TRUE(window.waitFor("If so 'Y' = YES, 'N' = NO.")) << window.screen();
  window.send("Y Enter");
  for (int i = 0; i < 200 && readWhole(status).empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(readWhole(status), "0\n");
}

}  // namespace
}  // namespace domuscan
