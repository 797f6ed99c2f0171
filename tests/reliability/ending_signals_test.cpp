// The real program ended by signals on a pseudo-terminal: every signal whose default is to end
// the process gives the terminal back exactly as it was and then ends it as that signal does,
// also while the terminal takes no output at all and in the middle of a save; a file size limit
// is a full disk, not an end.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "testkit/end_marker.h"
#include "testkit/temporary_folder.h"
#include "tests/support/poll_state.h"
#include "tests/support/pty_program.h"
#include "tests/support/tmux_run.h"

namespace domuscan::testing {
namespace {

namespace fs = std::filesystem;

// The title screens, a load, and an added listing saved.
const std::string kLoadAddAndSave =
    "1\rESTATE\r2\rSMITH\rVA\r12 OAK ST\rWESTBROOK\rME\r04092\r207\r555-0148\rH\r3/2\r200000\r"
    "NICE\r25\rLHS\rWELL\rN\rESTATE\r";
// The closing bytes give autowrap back: what a broken terminal lacks first; and bracketed
// paste goes off, or the shell would see every later paste wrapped in its markers.
const std::string kAutowrapOn = "\x1b[?7h";
const std::string kPasteOn = "\x1b[?2004h";
const std::string kPasteOff = "\x1b[?2004l";

std::string fileOf(int listings) {
  std::string contents;
  for (int i = 1; i <= listings; ++i) {
    contents +=
        "OWNER" + std::to_string(i) +
        ",VA,12 OAK ST,WESTBROOK,ME,04092,207,555-0148,H,3/2,NICE VIEW,LHS, 200000  25 \r\n";
  }
  return contents + kEndMarker;
}

// The file with the listing of kLoadAddAndSave after its own listings.
std::string withSmithAdded(const std::string& file) {
  return file.substr(0, file.size() - kEndMarker.size()) +
         "SMITH,VA,12 OAK ST,WESTBROOK,ME,04092,207,555-0148,H,3/2,NICE,LHS, 200000  25 \r\n" +
         kEndMarker;
}

// The load and the added listing of kLoadAddAndSave, but "X" where it answers N to save: back at
// the menu, every key taken (the program waits for the next one without a time limit).
bool addedWithoutSave(PtyProgram& run) {
  if (!run.toMenu()) return false;
  const std::string save = "N\rESTATE\r";
  run.type(kLoadAddAndSave.substr(0, kLoadAddAndSave.size() - save.size()) + "X\r");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  return waitUntil([&] { return pollState(std::to_string(run.pid())) == PollState::NoTimeLimit; });
}

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  return names;
}

bool hasFreshFile(const fs::path& folder) {
  for (const std::string& name : namesIn(folder)) {
    if (name.rfind(".ESTATE.", 0) == 0) return true;
  }
  return false;
}

std::string describe(int status) {
  if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  return "wait status " + std::to_string(status);
}

bool endedBy(const std::optional<int>& status, int signal) {
  return status && WIFSIGNALED(*status) && WTERMSIG(*status) == signal;
}

bool straceWorks() { return std::system("strace -D -o /dev/null true >/dev/null 2>&1") == 0; }

TEST(EndingSignals, EverySignalThatEndsTheProgramGivesTheTerminalBackFirst) {
  std::vector<int> signals = {SIGHUP,    SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                              SIGFPE,    SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                              SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) signals.push_back(signal);
  TemporaryFolder folder;
  for (const int signal : signals) {
    SCOPED_TRACE("signal " + std::to_string(signal) + " (" + strsignal(signal) + ")");
    PtyProgram run(folder.path());
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.toMenu()) << run.output;
    const std::size_t before = run.output.size();
    ASSERT_EQ(::kill(run.pid(), signal), 0);
    const std::optional<int> status = run.waitEnd();
    ASSERT_TRUE(status) << "still running";
    EXPECT_TRUE(endedBy(status, signal)) << describe(*status);
    EXPECT_TRUE(sameModes(run.modes(), run.modesAtStart()));
    EXPECT_NE(run.output.find(kAutowrapOn, before), std::string::npos);
    EXPECT_NE(run.output.find(kPasteOff, before), std::string::npos);
  }
}

// A stop gives the terminal back, bracketed paste off with the rest; a continue takes it
// again, bracketed paste on; the end turns it off.
TEST(EndingSignals, StopTurnsBracketedPasteOffAndContinueOnAgain) {
  TemporaryFolder folder;
  PtyProgram run(folder.path());
  ASSERT_TRUE(run.toMenu()) << run.output;
  EXPECT_LT(run.output.find(kPasteOn), run.output.find("press enter to continue?"));
  ASSERT_EQ(::kill(run.pid(), SIGTSTP), 0);
  EXPECT_TRUE(run.readUntil(kPasteOff)) << run.output;
  // Continued at once, perhaps while the stop's handler still gives the terminal back: the
  // continue comes after it all the same. The program is in a group of its own, orphaned, so
  // the kernel drops the stop itself.
  ASSERT_EQ(::kill(run.pid(), SIGCONT), 0);
  EXPECT_TRUE(run.readUntil(kPasteOn)) << run.output;
  EXPECT_TRUE(run.readUntil("SELECT NUMBER 1 TO 7 ?")) << run.output;
  run.type("5\rY\r");
  const std::optional<int> status = run.waitEnd();
  ASSERT_TRUE(status) << "still running";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describe(*status);
  EXPECT_TRUE(run.readUntil(kPasteOff, 0)) << run.output;
  EXPECT_TRUE(sameModes(run.modes(), run.modesAtStart()));
}

// A signal the program was started with ignored would not have ended it, and does not: the
// program goes on, and a later SIGTERM still ends it with the terminal given back.
TEST(EndingSignals, SignalsIgnoredAtStartStayIgnored) {
  TemporaryFolder folder;
  PtyProgram run(folder.path(), {DOMUSCAN_ESTATE_BINARY}, [] {
    ::signal(SIGUSR1, SIG_IGN);
    ::signal(SIGHUP, SIG_IGN);
  });
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.toMenu()) << run.output;
  ASSERT_EQ(::kill(run.pid(), SIGUSR1), 0);
  ASSERT_EQ(::kill(run.pid(), SIGHUP), 0);
  EXPECT_FALSE(run.waitEnd(300)) << "ended by an ignored signal";
  run.type("9\r");
  EXPECT_TRUE(run.readUntil("SELECT NUMBER 1 TO 7 ?")) << run.output;
  ASSERT_EQ(::kill(run.pid(), SIGTERM), 0);
  const std::optional<int> status = run.waitEnd();
  ASSERT_TRUE(status) << "still running";
  EXPECT_TRUE(endedBy(status, SIGTERM)) << describe(*status);
  EXPECT_TRUE(sameModes(run.modes(), run.modesAtStart()));
}

// A write past the file size limit fails like a write to a full disk: the report, no fresh file
// left behind, and after its key the menu. At the end the rescue file does not fit either: the
// last screen says so.
TEST(EndingSignals, FileSizeLimitIsTheDiskFullReport) {
  TemporaryFolder folder;
  const std::string old = fileOf(20);
  folder.writeFile("ESTATE", old);
  const rlim_t limit = old.size() + 20;  // the added listing does not fit
  PtyProgram run(folder.path(), {DOMUSCAN_ESTATE_BINARY}, [limit] {
    const rlimit fileSize{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &fileSize);
  });
  ASSERT_TRUE(run.toMenu()) << run.output;
  run.type(kLoadAddAndSave);
  ASSERT_TRUE(run.readUntil("Disk full in module ESTATE")) << run.output;
  ASSERT_TRUE(run.readUntil("Hit any key to return to system")) << run.output;
  // Keys typed in the report's pause are dropped: the key comes once it waits for one.
  ASSERT_TRUE(
      waitUntil([&] { return pollState(std::to_string(run.pid())) == PollState::NoTimeLimit; }));
  run.type("X");
  ASSERT_TRUE(run.readUntil("SELECT NUMBER 1 TO 7 ?")) << run.output;
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"ESTATE"});
  run.type("5\rY\r");
  const std::optional<int> status = run.waitEnd();
  ASSERT_TRUE(status) << "still running";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describe(*status);
  EXPECT_NE(run.output.find("The listings not saved could not be written to a file"),
            std::string::npos)
      << run.output;
  EXPECT_TRUE(sameModes(run.modes(), run.modesAtStart()));
  EXPECT_EQ(folder.readFile("ESTATE"), old);
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"ESTATE"});
}

// Stopped output (a frozen emulator, a stalled link): an ending signal still ends the program
// within a second, with the modes given back, whether it comes while the program waits for a
// key or while it writes a frame.
TEST(EndingSignals, EndWithinASecondWhileTheTerminalTakesNoOutput) {
  TemporaryFolder folder;
  for (const int signal : {SIGTERM, SIGHUP}) {
    for (const bool midFrame : {false, true}) {
      SCOPED_TRACE(std::string(strsignal(signal)) + (midFrame ? ", mid-frame" : ", waiting"));
      PtyProgram run(folder.path());
      ASSERT_TRUE(run.toMenu()) << run.output;
      ASSERT_EQ(::tcflow(run.slave(), TCOOFF), 0);
      if (midFrame) {
        run.type("1234");  // the echo's frame cannot be written
        ASSERT_TRUE(waitUntil([&] { return blockedInWrite(std::to_string(run.pid())); }));
      }
      const auto start = std::chrono::steady_clock::now();
      ASSERT_EQ(::kill(run.pid(), signal), 0);
      const std::optional<int> status = run.waitEnd(3000, false);
      const auto took = std::chrono::steady_clock::now() - start;
      ::tcflow(run.slave(), TCOON);
      ASSERT_TRUE(status) << "still running after 3 s";
      EXPECT_LT(took, std::chrono::seconds(1));
      EXPECT_TRUE(endedBy(status, signal)) << describe(*status);
      EXPECT_TRUE(sameModes(run.modes(), run.modesAtStart()));
    }
  }
}

// A signal that comes while the first frame is on its way (its write held up for a second by the
// tracer) waits for it: the screen is shown, then the terminal given back, and the program ends
// by that signal.
TEST(EndingSignals, ASignalBeforeTheFirstFrameActsOnceTheFrameIsOut) {
  if (!straceWorks()) GTEST_SKIP() << "strace is not installed or cannot trace here";
  TemporaryFolder folder;
  PtyProgram run(folder.path(),
                 {"strace", "-D", "-o", "/dev/null", "-e", "trace=write", "-e",
                  "inject=write:delay_enter=1000000:when=1", DOMUSCAN_ESTATE_BINARY});
  ASSERT_TRUE(waitUntil([&] { return (run.modes().c_lflag & ICANON) == 0; })) << "no raw mode";
  ASSERT_EQ(::kill(run.pid(), SIGTERM), 0);
  const std::optional<int> status = run.waitEnd();
  ASSERT_TRUE(status) << "still running";
  EXPECT_TRUE(endedBy(status, SIGTERM)) << describe(*status);
  EXPECT_TRUE(sameModes(run.modes(), run.modesAtStart()));
  const std::size_t title = run.output.find("DOMUSCAN");
  ASSERT_NE(title, std::string::npos) << run.output;
  EXPECT_NE(run.output.find(kPasteOff, title), std::string::npos) << run.output;
}

// A signal while the save's fresh file is being flushed to disk (held there for a second by
// the tracer): the fresh file goes with the program, the old ESTATE stays, and the listings not
// saved are in the rescue file, named on standard error once the terminal is given back.
TEST(EndingSignals, SignalMidSaveLeavesNoFreshFileAndTheRescueFile) {
  if (!straceWorks()) GTEST_SKIP() << "strace is not installed or cannot trace here";
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    TemporaryFolder folder;
    const std::string old = fileOf(20);
    folder.writeFile("ESTATE", old);
    PtyProgram run(folder.path(),
                   {"strace", "-D", "-o", "/dev/null", "-e", "trace=fsync", "-e",
                    "inject=fsync:delay_enter=1000000:when=1", DOMUSCAN_ESTATE_BINARY});
    ASSERT_TRUE(run.toMenu()) << run.output;
    run.type(kLoadAddAndSave);
    ASSERT_TRUE(waitUntil([&] { return hasFreshFile(folder.path()); })) << "no save under way";
    ASSERT_EQ(::kill(run.pid(), signal), 0);
    const std::optional<int> status = run.waitEnd();
    ASSERT_TRUE(status) << "still running";
    EXPECT_TRUE(endedBy(status, signal)) << describe(*status);
    EXPECT_TRUE(sameModes(run.modes(), run.modesAtStart()));
    EXPECT_EQ(folder.readFile("ESTATE"), old);
    std::vector<std::string> names = namesIn(folder.path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"ESTATE", "ESTATE.unsaved"}));
    EXPECT_EQ(folder.readFile("ESTATE.unsaved"), withSmithAdded(old));
    const std::size_t restored = run.output.rfind(kPasteOff);
    EXPECT_NE(run.output.find("estate: the listings not saved are in ESTATE.unsaved", restored),
              std::string::npos)
        << run.output;
  }
}

// An ending signal at the menu with an added listing not saved: the rescue file, whole, in the
// folder, or in $HOME where the folder takes no new file.
TEST(EndingSignals, SignalWithListingsNotSavedLeavesTheRescueFile) {
  for (const bool folderRefuses : {false, true}) {
    SCOPED_TRACE(folderRefuses ? "the folder refuses it" : "in the folder");
    TemporaryFolder folder;
    const std::string old = fileOf(3);
    folder.writeFile("ESTATE", old);
    fs::create_directory(folder.path() / "home");
    PtyProgram run(folder.path(), {DOMUSCAN_ESTATE_BINARY}, [folderRefuses] {
      // As an ordinary user: the owner of a folder without write permission may not add to it.
      if (folderRefuses && ::geteuid() == 0) {
        if (::chown(".", 65534, 65534) != 0 || ::chown("home", 65534, 65534) != 0 ||
            ::setgid(65534) != 0 || ::setuid(65534) != 0) {
          ::_exit(125);
        }
      }
      if (folderRefuses) ::chmod(".", 0555);
    });
    ASSERT_TRUE(addedWithoutSave(run)) << run.output;
    ASSERT_EQ(::kill(run.pid(), SIGTERM), 0);
    const std::optional<int> status = run.waitEnd();
    ASSERT_TRUE(status) << "still running";
    EXPECT_TRUE(endedBy(status, SIGTERM)) << describe(*status);
    fs::permissions(folder.path(), fs::perms::owner_all, fs::perm_options::add);
    const std::string rescue = folderRefuses ? "home/ESTATE.unsaved" : "ESTATE.unsaved";
    EXPECT_EQ(folder.readFile(rescue), withSmithAdded(old));
    EXPECT_NE(run.output.find("estate: the listings not saved are in " +
                              (folderRefuses ? (folder.path() / rescue).string() : rescue)),
              std::string::npos)
        << run.output;
    EXPECT_EQ(folder.readFile("ESTATE"), old);
  }
}

// The terminal closed under the program (its window shut) with an added listing not saved: the
// listing is in the rescue file, whole, and ESTATE is as it was.
TEST(EndingSignals, ClosedTerminalLeavesTheRescueFile) {
  TemporaryFolder folder;
  const std::string old = fileOf(3);
  folder.writeFile("ESTATE", old);
  PtyProgram run(folder.path());
  ASSERT_TRUE(addedWithoutSave(run)) << run.output;
  run.hangUp();
  ASSERT_TRUE(run.waitEnd(10000, false)) << "still running";
  EXPECT_EQ(folder.readFile("ESTATE.unsaved"), withSmithAdded(old));
  EXPECT_EQ(folder.readFile("ESTATE"), old);
}

}  // namespace
}  // namespace domuscan::testing
