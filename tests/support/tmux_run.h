#pragma once
// The real program in a real terminal: estate started in an 80x25 tmux window, driven with
// send-keys and read with capture-pane, on a private tmux server killed at the end.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "tests/support/command_output.h"
#include "tests/support/poll_state.h"

namespace domuscan::testing {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs a shell command and returns its standard output; `status` gets its exit status.
inline std::string output(const std::string& command, int* status = nullptr) {
  CommandResult run = runCommand(command);
  if (status != nullptr) *status = run.status;
  return std::move(run.output);
}

inline bool waitUntil(const std::function<bool()>& done, int milliseconds = 10000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

// One estate run in its own folder and its own tmux server. The pane runs a script that
// records `stty -g` before and after the program and its exit status.
class TmuxRun {
 public:
  TmuxRun() {
    static int counter = 0;  // NOLINT: one test program runs its tests in one thread
    socket_ = "domuscan-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    std::string pattern = (fs::temp_directory_path() / "domuscan-e2e-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
  }
  ~TmuxRun() {
    tmux("kill-server");
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  TmuxRun(const TmuxRun&) = delete;
  TmuxRun& operator=(const TmuxRun&) = delete;

  bool start() {
    std::ofstream script(folder_ / "run.sh");
    script << "cd '" << folder_.string() << "'\n"
           << "stty -g > before\n"
           << "echo WHAT THE SHELL SHOWED\n"
           << "sh -c 'echo $$ > pid; exec \"$0\"' '" << DOMUSCAN_ESTATE_BINARY << "'\n"
           << "echo $? > status.tmp && mv status.tmp status\n"
           << "stty -g > after\n"
           // Whatever was typed but not read by the program waits in the input queue.
           << "stty -icanon min 0 time 2; dd bs=64 count=1 of=leaked 2>/dev/null\n"
           << "stty \"$(cat before)\"; touch done\n"
           << "exec sleep 600\n";
    script.close();
    return tmux("new-session -d -s e2e -x 80 -y 25 'LANG=C.UTF-8 sh " +
                (folder_ / "run.sh").string() + "'") == 0;
  }

  // The window's command runs in the shell tmux takes from SHELL, else from the password file:
  // for a user like nobody that is nologin, which runs nothing. The server is told /bin/sh.
  int tmux(const std::string& arguments) const {
    return std::system(
        ("SHELL=/bin/sh tmux -u -f /dev/null -L " + socket_ + " " + arguments + " >/dev/null 2>&1")
            .c_str());
  }
  void keys(const std::string& keys) const { tmux("send-keys -t e2e " + keys); }

  // The window's text, trailing blanks of each row cut.
  std::string screen() const {
    std::string text = output("tmux -u -L " + socket_ + " capture-pane -p -t e2e 2>/dev/null");
    std::string out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out += line + "\n";
    }
    return out;
  }
  // The scrollback above the window.
  std::string history() const {
    return output("tmux -u -L " + socket_ + " capture-pane -p -t e2e -S - -E -1 2>/dev/null");
  }
  std::string display(const std::string& format) const {
    std::string text =
        output("tmux -u -L " + socket_ + " display-message -p -t e2e '" + format + "'");
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }
  bool screenShows(const std::string& text, int milliseconds = 10000) const {
    return waitUntil([&] { return screen().find(text) != std::string::npos; }, milliseconds);
  }
  bool ended(int milliseconds = 10000) const {
    return waitUntil([&] { return fs::exists(folder_ / "done"); }, milliseconds);
  }
  bool toMenu() const {
    if (!screenShows("press enter to continue?")) return false;
    keys("Enter");
    if (!screenShows("PRESS ENTER TO CONTINUE:")) return false;
    keys("Enter");
    return screenShows("SELECT NUMBER 1 TO 7 ?");
  }
  // After choice 5: the exit question is asked, answered Y, and the program ends.
  bool answerTheExitQuestion() const {
    if (!screenShows(" Are you sure you want to exit  program?\n If so 'Y' = YES, 'N' = NO.\n"))
      return false;
    keys("Y Enter");
    return ended();
  }
  std::string file(const std::string& name) const { return readFile(folder_ / name); }
  const fs::path& folder() const { return folder_; }
  // The program's process; throws when the pid file is missing or holds no process id, so that
  // no signal goes to process 0 (the test's own group) or -1 (every process).
  pid_t estatePid() const {
    const std::string text = file("pid");
    char* end = nullptr;
    const long pid = std::strtol(text.c_str(), &end, 10);
    if (pid <= 0 || end == text.c_str() || (*end != '\n' && *end != '\0')) {
      throw std::runtime_error("no process id in " + (folder_ / "pid").string() + ": [" + text +
                               "]");
    }
    return static_cast<pid_t>(pid);
  }
  // True while the program waits for a key with no time limit: blocked in poll without a
  // timeout, not in the report's pause or in the wait for the rest of an escape sequence.
  bool waitsForAKey() const {
    return pollState(std::to_string(estatePid())) == PollState::NoTimeLimit;
  }
  // The bytes the program has read so far, from the terminal and its own wake-up pipe.
  unsigned long bytesRead() const { return testing::bytesRead(std::to_string(estatePid())); }

 private:
  std::string socket_;
  fs::path folder_;
};

class Estate : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(fs::exists(DOMUSCAN_ESTATE_BINARY))
        << "build the estate target first: " << DOMUSCAN_ESTATE_BINARY;
  }
};

// The terminal's own state as tmux reports it after the program: cursor shown, autowrap on,
// scroll region the whole window.
inline constexpr const char* kModes =
    "#{cursor_flag} #{wrap_flag} #{scroll_region_upper} "
    "#{scroll_region_lower} #{alternate_on}";
inline constexpr const char* kModesRestored = "1 1 0 24 0";

}  // namespace domuscan::testing
