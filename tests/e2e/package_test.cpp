// The Debian package: written once by the DebianPackage.Build fixture (cpack into package-test/
// of the build folder), its metadata read back with dpkg-deb, checked by lintian, unpacked into a
// scratch root with dpkg -x, and the unpacked program run there, on its own and through tmux to
// the main menu and the end. The PackageBuild tests (labelled slow) build from copies of the
// sources: twice, in two folders under two umasks, comparing the packages byte for byte; and a
// build without the JSON library and terminfo, which is packaged only when the option allows it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "settings/settings.h"
#include "tests/support/command_output.h"

namespace domuscan {
namespace {

namespace fs = std::filesystem;

using testing::CommandResult;
using testing::runCommand;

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

// "libc6 (>= 2.36), libtinfo6 (>= 6)" as "libc6, libtinfo6"; "?" for a dependency without a
// version.
std::string unversioned(const std::string& depends) {
  std::string names;
  std::istringstream items(depends);
  for (std::string item; std::getline(items, item, ',');) {
    item.erase(0, item.find_first_not_of(' '));
    const std::size_t version = item.find(" (>= ");
    if (!names.empty()) names += ", ";
    names += version == std::string::npos || item.back() != ')' ? "?" : item.substr(0, version);
  }
  return names;
}

const std::string kVersion = settings::version;
const fs::path kBuildDir = fs::path(DOMUSCAN_ESTATE_BINARY).parent_path();

// The scratch folder of one test program, removed at its end.
fs::path makeScratch() {
  std::string pattern = (fs::temp_directory_path() / "estate-package-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

// The time the build gives every dated thing: SOURCE_DATE_EPOCH, otherwise the last commit's.
std::string sourceDateEpoch() {
  if (const char* set = std::getenv("SOURCE_DATE_EPOCH")) return set;
  const CommandResult commit =
      runCommand("git -C " + quoted(DOMUSCAN_SOURCE_DIR) + " log -1 --format=%ct 2>/dev/null");
  if (commit.status != 0 || commit.output.empty()) return "";
  return commit.output.substr(0, commit.output.find('\n'));
}

// One package for all tests, from the fixture, unpacked into a scratch folder.
class Package : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const char* program : {"cpack", "dpkg-deb", "dpkg"}) {
      if (!haveProgram(program)) {
        skipReason = std::string(program) + " is not installed";
        return;
      }
    }
    deb = kBuildDir / "package-test" / ("estate_" + kVersion + "_amd64.deb");
    if (!fs::exists(deb)) {
      failure = "no " + deb.string() + ": run the tests through ctest (its DebianPackage.Build " +
                "fixture writes the package) or run cpack -B " + deb.parent_path().string();
      return;
    }
    scratch = makeScratch();
    root = scratch / "root";
    if (scratch.empty() || runCommand("dpkg -x " + quoted(deb) + " " + quoted(root)).status != 0) {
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
  static std::string unzipped(const std::string& file) {
    return runCommand("gzip -dc " + quoted(root / file)).output;
  }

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
  EXPECT_NE(fields["Installed-Size"], "");
  EXPECT_NE(fields["Maintainer"].find('<'), std::string::npos) << "a name and an address";
  EXPECT_NE(fields["Maintainer"].find('@'), std::string::npos);
  // A summary line, then a long description whose lines fit the usual width.
  const std::string& description = fields["Description"];
  EXPECT_EQ(description.rfind("full-screen property-listing program", 0), 0u) << description;
  EXPECT_NE(description.find("\nDOMUSCAN keeps up to 200 property listings"), std::string::npos);
  std::istringstream lines(description);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
  // The C library and terminfo's, as dpkg-shlibdeps found them, each with its least version:
  // the C++ run-time is linked into the program.
  EXPECT_EQ(unversioned(fields["Depends"]), "libc6, libtinfo6") << fields["Depends"];
  EXPECT_EQ(description.find("reduced"), std::string::npos) << description;
}

TEST_F(Package, HoldsTheProgramItsManualPageCopyrightAndChangelog) {
  const CommandResult listing =
      runCommand("dpkg-deb --fsys-tarfile " + quoted(deb) + " | tar -tv --numeric-owner");
  ASSERT_EQ(listing.status, 0);
  // Owned by root; folders and the program 0755, the other files 0644.
  std::string files;
  std::istringstream lines(listing.output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string mode, owner;
    fields >> mode >> owner;
    EXPECT_EQ(owner, "0/0") << "owned by root: " << line;
    const std::string name = line.substr(line.rfind(' ') + 1);
    const bool folder = !name.empty() && name.back() == '/';
    EXPECT_EQ(mode, folder                       ? "drwxr-xr-x"
                    : name == "./usr/bin/estate" ? "-rwxr-xr-x"
                                                 : "-rw-r--r--")
        << line;
    if (!folder) files += name + "\n";
  }
  EXPECT_EQ(files,
            "./usr/bin/estate\n"
            "./usr/share/doc/estate/changelog.gz\n"
            "./usr/share/doc/estate/copyright\n"
            "./usr/share/man/man1/estate.1.gz\n");

  // The manual page's title line carries the version the program reports and the build's date.
  const std::string page = unzipped("usr/share/man/man1/estate.1.gz");
  const std::string title = page.substr(0, page.find('\n'));
  EXPECT_EQ(title.rfind(".TH ESTATE 1 \"", 0), 0u) << title;
  EXPECT_NE(title.find("\"DOMUSCAN " + kVersion + "\""), std::string::npos) << title;
  for (const char* placeholder : {"@PROJECT_", "@DOMUSCAN_"})
    EXPECT_EQ(page.find(placeholder), std::string::npos) << "a placeholder left unfilled";
  if (haveProgram("groff")) {
    const fs::path manual = scratch / "estate.1";
    std::ofstream(manual) << page;
    const CommandResult check = runCommand("groff -man -ww -z " + quoted(manual) + " 2>&1");
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.output, "") << "groff warnings";
  }

  // The changelog's entry is for this version; the copyright file is in the machine-readable
  // format and grants the MIT licence (Debian's name for it: Expat).
  const std::string changelog = unzipped("usr/share/doc/estate/changelog.gz");
  EXPECT_EQ(changelog.rfind("estate (" + kVersion + ") unstable; urgency=medium\n", 0), 0u)
      << changelog;
  EXPECT_NE(changelog.find("\n -- Tellan Morvane <"), std::string::npos) << changelog;
  const std::string copyright = readWhole(root / "usr/share/doc/estate/copyright");
  EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/"
                            "1.0/\n",
                            0),
            0u);
  EXPECT_NE(copyright.find("\nLicense: Expat\n Permission is hereby granted"), std::string::npos);
  // gzip -n: neither a file name nor a time in the headers (flags byte 0, time bytes 0).
  for (const char* file : {"usr/share/man/man1/estate.1.gz", "usr/share/doc/estate/changelog.gz"}) {
    const std::string header = readWhole(root / file).substr(0, 8);
    EXPECT_EQ(header.substr(3), std::string(5, '\0')) << file;
  }
}

TEST_F(Package, EveryFileCarriesTheSourceDateOfTheBuild) {
  const std::string epoch = sourceDateEpoch();
  if (epoch.empty()) GTEST_SKIP() << "no SOURCE_DATE_EPOCH, and git gives no last commit here";
  const CommandResult times =
      runCommand("dpkg-deb --fsys-tarfile " + quoted(deb) +
                 " | tar -t --full-time --utc -v | awk '{print $4 \" \" $5}'"
                 " | sort -u");
  const CommandResult expected = runCommand("date -u -d @" + epoch + " '+%Y-%m-%d %H:%M:%S'");
  EXPECT_EQ(times.output, expected.output)
      << "after a commit, build again so that the package takes its time";
  const std::string page = unzipped("usr/share/man/man1/estate.1.gz");
  EXPECT_NE(page.substr(0, page.find('\n')).find("\"" + expected.output.substr(0, 10) + "\""),
            std::string::npos)
      << page.substr(0, page.find('\n'));
}

TEST_F(Package, LintianFindsNoErrorAndNoWarning) {
  if (!haveProgram("lintian")) GTEST_SKIP() << "lintian is not installed";
  // Informational tags are allowed: the one there is, spelling-error-in-binary, is for
  // "PROPERY", a word of the program's own screen text that is kept as it stands.
  const CommandResult report =
      runCommand("lintian --no-cfg --fail-on error,warning " + quoted(deb) + " 2>&1");
  EXPECT_EQ(report.status, 0) << report.output;
  std::istringstream lines(report.output);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_TRUE(line.rfind("E:", 0) != 0 && line.rfind("W:", 0) != 0) << line;
  }
}

// The packaged program: hardened, and without the compiler's version notes.
TEST_F(Package, ProgramIsHardened) {
  if (!haveProgram("readelf")) GTEST_SKIP() << "readelf is not installed";
  const std::string elf = quoted(program());
  const std::string header = runCommand("readelf -h -l -d -S -W " + elf).output;
  const std::string symbols = runCommand("readelf --dyn-syms -W " + elf).output;
  const std::vector<std::pair<std::string, bool>> expectations = {
      {"DYN (Position-Independent Executable file)", true},  // PIE
      {"GNU_RELRO", true},                                   // RELRO ...
      {"BIND_NOW", true},                                    // ... made full by binding at once
      {"PIE", true},
      {" .comment ", false},
  };
  for (const auto& [text, present] : expectations) {
    EXPECT_EQ(header.find(text) != std::string::npos, present) << text;
  }
  // Loaded at start: the terminal's library and the C library, nothing more (no maths library,
  // no shared C++ run-time).
  for (const char* library : {"libm.so", "libstdc++", "libgcc_s"}) {
    EXPECT_EQ(header.find(library), std::string::npos) << library;
  }
  EXPECT_NE(header.find("Shared library: [libc.so.6]"), std::string::npos);
  EXPECT_NE(symbols.find("__stack_chk_fail"), std::string::npos) << "stack protector";
  EXPECT_NE(symbols.find("_chk@"), std::string::npos) << "_FORTIFY_SOURCE: checked calls";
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
  // The window's command runs in /bin/sh, not in the login shell (nologin for some users).
  CommandResult tmux(const std::string& arguments) {
    return runCommand("SHELL=/bin/sh tmux -S " + socket_ + " " + arguments);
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

// Copies the sources (not the build folders, the checkout's metadata, the demo folder or the
// browser tests' npm packages).
void copySources(const fs::path& to) {
  const fs::path from = DOMUSCAN_SOURCE_DIR;
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(from)) {
    const std::string name = entry.path().filename().string();
    if (name == "build" || name == ".git" || name == "demo" || name == "compile_commands.json" ||
        name == "node_modules")
      continue;
    fs::copy(entry.path(), to / name,
             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  }
}

// Builds from copies of the sources, each in a scratch folder of its own.
class PackageBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* program : {"cpack", "dpkg-deb", "dpkg-shlibdeps"}) {
      if (!haveProgram(program)) GTEST_SKIP() << program << " is not installed";
    }
    scratch_ = makeScratch();
    ASSERT_FALSE(scratch_.empty());
  }
  void TearDown() override {
    if (!scratch_.empty()) fs::remove_all(scratch_);
  }

  // The shell command that configures the sources copied into `folder`/src in `folder`/build
  // with `options`, all dates from one SOURCE_DATE_EPOCH.
  static std::string configure(const fs::path& folder, const std::string& options) {
    const std::string epoch = sourceDateEpoch().empty() ? "1700000000" : sourceDateEpoch();
    return "export SOURCE_DATE_EPOCH=" + epoch + " && cmake -S " + quoted(folder / "src") + " -B " +
           quoted(folder / "build") + " -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOMUSCAN_TESTS=OFF " +
           options + " 2>&1";
  }
  static std::string build(const fs::path& folder, const std::string& targets) {
    return "cmake --build " + quoted(folder / "build") + " -j 3 --target " + targets + " 2>&1";
  }
  static std::string package(const fs::path& folder) {
    return "cd " + quoted(folder / "build") + " && cpack -B " + quoted(folder / "deb") + " 2>&1";
  }
  static fs::path deb(const fs::path& folder) {
    return folder / "deb" / ("estate_" + kVersion + "_amd64.deb");
  }

  fs::path scratch_;
};

// Two copies of the sources in two folders of different depth, each configured, built and
// packaged on its own with the same SOURCE_DATE_EPOCH, one under umask 022 and one under 077:
// the packages are the same bytes.
TEST_F(PackageBuild, TwoFoldersAndTwoUmasksGiveTheSamePackage) {
  const fs::path folders[] = {scratch_ / "one", scratch_ / "second" / "folder"};
  const char* umasks[] = {"022", "077"};
  std::vector<std::future<CommandResult>> builds;
  for (int i = 0; i < 2; ++i) {
    copySources(folders[i] / "src");
    const std::string command = std::string("umask ") + umasks[i] + " && " +
                                configure(folders[i], "") + " && " + build(folders[i], "estate") +
                                " && " + package(folders[i]);
    builds.push_back(std::async(std::launch::async, [command] { return runCommand(command); }));
  }
  for (auto& build : builds) {
    const CommandResult result = build.get();
    ASSERT_EQ(result.status, 0) << result.output;
  }
  const std::string first = readWhole(deb(folders[0]));
  ASSERT_FALSE(first.empty());
  if (first != readWhole(deb(folders[1]))) {
    const CommandResult where = runCommand(
        "cmp " + quoted(deb(folders[0])) + " " + quoted(deb(folders[1])) + " 2>&1; cmp " +
        quoted(folders[0] / "build/estate") + " " + quoted(folders[1] / "build/estate") + " 2>&1");
    ADD_FAILURE() << "the two packages differ:\n" << where.output;
  }
}

// Configured where neither the JSON library nor terminfo's headers are found, the build is not
// packaged: one line names what it lacks. Allowed by the option, the program alone is built (as
// `make run` does), installs with its manual page, and is packaged with a description that says
// what it leaves out and the one library it links; without the upstream changelog where asked.
TEST_F(PackageBuild, AReducedBuildIsPackagedOnlyWhenAllowedAndThenSaysSo) {
  const fs::path folder = scratch_ / "reduced";
  copySources(folder / "src");
  const std::string without =
      "-DCMAKE_DISABLE_FIND_PACKAGE_nlohmann_json=ON "
      "-DDOMUSCAN_TERM_H=DOMUSCAN_TERM_H-NOTFOUND";
  const CommandResult configured = runCommand(configure(folder, without));
  ASSERT_EQ(configured.status, 0) << configured.output;
  const CommandResult refused = runCommand(package(folder));
  EXPECT_NE(refused.status, 0);
  EXPECT_EQ(refused.output.substr(0, refused.output.find('\n')),
            "estate is not packaged: this build lacks JSON export (nlohmann-json3-dev) and "
            "terminfo (libncurses-dev); install what it lacks and configure again, or configure "
            "with -DDOMUSCAN_PACKAGE_REDUCED=ON to package it as it is")
      << refused.output;
  EXPECT_FALSE(fs::exists(folder / "deb" / ("estate_" + kVersion + "_amd64.deb")));

  const CommandResult built =
      runCommand(configure(folder, without + " -DDOMUSCAN_PACKAGE_REDUCED=ON") + " && " +
                 build(folder, "estate"));
  ASSERT_EQ(built.status, 0) << built.output;
  const CommandResult installed = runCommand("cmake --install " + quoted(folder / "build") +
                                             " --prefix " + quoted(folder / "usr") + " 2>&1");
  EXPECT_EQ(installed.status, 0) << installed.output;
  EXPECT_TRUE(fs::exists(folder / "usr/share/man/man1/estate.1.gz")) << installed.output;

  const CommandResult packaged = runCommand(package(folder));
  ASSERT_EQ(packaged.status, 0) << packaged.output;
  const auto fields = controlFields(runCommand("dpkg-deb --info " + quoted(deb(folder))).output);
  const std::string description = fields.at("Description");
  EXPECT_NE(description.find("\nThis is a reduced build.\n"
                             "It has no JSON export (estate export --format json).\n"
                             "It reads no terminfo: it knows terminals by the name in TERM alone."),
            std::string::npos)
      << description;
  EXPECT_EQ(unversioned(fields.at("Depends")), "libc6") << fields.at("Depends");
  if (haveProgram("lintian")) {
    const CommandResult report =
        runCommand("lintian --no-cfg --fail-on error,warning " + quoted(deb(folder)) + " 2>&1");
    EXPECT_EQ(report.status, 0) << report.output;
  }

  // A distribution that ships its own changelog leaves out the upstream one.
  const CommandResult withoutChangelog =
      runCommand(configure(folder, without + " -DDOMUSCAN_INSTALL_CHANGELOG=OFF") +
                 " >/dev/null && cmake --install " + quoted(folder / "build") + " --prefix " +
                 quoted(folder / "distribution") + " 2>&1");
  EXPECT_EQ(withoutChangelog.status, 0) << withoutChangelog.output;
  EXPECT_TRUE(fs::exists(folder / "distribution/share/doc/estate/copyright"));
  EXPECT_FALSE(fs::exists(folder / "distribution/share/doc/estate/changelog.gz"));
  EXPECT_TRUE(fs::exists(folder / "usr/share/doc/estate/changelog.gz"));
}

}  // namespace
}  // namespace domuscan
