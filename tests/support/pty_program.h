#pragma once
// The real program on a pseudo-terminal of 80 x 25 that the test holds both ends of: what the
// program writes is read from the master, the terminal's modes are read from the slave (kept
// open, so they stay readable after the program ends), and the program's end is waited for.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace domuscan::testing {

class PtyProgram {
 public:
  // Runs `command` (the program itself unless given, e.g. under a tracer) in `folder`;
  // `inChild` runs in the child just before the program starts.
  explicit PtyProgram(const std::filesystem::path& folder,
                      std::vector<std::string> command = {DOMUSCAN_ESTATE_BINARY},
                      const std::function<void()>& inChild = {}) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    ::tcgetattr(slave_, &modesAtStart_);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setsid();
      ::ioctl(slave_, TIOCSCTTY, 0);
      for (int fd = 0; fd < 3; ++fd) ::dup2(slave_, fd);
      if (::chdir(folder.c_str()) != 0) ::_exit(126);
      ::setenv("TERM", "xterm-256color", 1);
      ::setenv("LANG", "C.UTF-8", 1);
      ::unsetenv("LC_ALL");
      // A rescue file the folder refuses goes to $HOME: "home" in the test's folder (made by a
      // test that wants it), never the tester's home.
      ::setenv("HOME", (folder / "home").c_str(), 1);
      const rlimit noCore{0, 0};  // the signals that dump core leave no core file in the folder
      ::setrlimit(RLIMIT_CORE, &noCore);
      sigset_t none;
      sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      if (inChild) inChild();
      std::vector<char*> argv;
      for (std::string& word : command) argv.push_back(word.data());
      argv.push_back(nullptr);
      ::execvp(argv[0], argv.data());
      ::_exit(127);
    }
  }
  ~PtyProgram() {
    if (running()) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
  }
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  bool started() const { return pid_ > 0; }
  bool running() const { return pid_ > 0 && !status_; }
  pid_t pid() const { return pid_; }
  int slave() const { return slave_; }

  // Reads until `text` has appeared in the output or the time is up.
  bool readUntil(const std::string& text, int milliseconds = 10000) {
    const auto deadline = now() + std::chrono::milliseconds(milliseconds);
    while (output.find(text, searchedUpTo_) == std::string::npos) {
      if (now() >= deadline) return false;
      readSome(10);
    }
    searchedUpTo_ = output.find(text, searchedUpTo_) + text.size();
    return true;
  }
  bool toMenu() {
    if (!readUntil("press enter to continue?")) return false;
    type("\r");
    if (!readUntil("PRESS ENTER TO CONTINUE:")) return false;
    type("\r");
    return readUntil("SELECT NUMBER 1 TO 7 ?");
  }
  // The terminal closed, as a terminal window is: the program's side hangs up.
  void hangUp() {
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    master_ = slave_ = -1;
  }
  void type(const std::string& bytes) const {
    if (::write(master_, bytes.data(), bytes.size()) < 0) ADD_FAILURE() << "cannot type";
  }

  // Waits for the end (reading the output meanwhile, unless told not to) and returns the wait
  // status, or nothing when the program still runs after the time.
  std::optional<int> waitEnd(int milliseconds = 10000, bool readOutput = true) {
    const auto deadline = now() + std::chrono::milliseconds(milliseconds);
    while (!status_) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
        break;
      }
      if (now() >= deadline) break;
      if (!readOutput || !readSome(5)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (status_ && readOutput) {
      while (readSome(0)) {
      }
    }
    return status_;
  }

  // The terminal's modes now, as `stty -g` would show them.
  termios modes() const {
    termios now{};
    ::tcgetattr(slave_, &now);
    return now;
  }
  const termios& modesAtStart() const { return modesAtStart_; }

  std::string output;

 private:
  static std::chrono::steady_clock::time_point now() { return std::chrono::steady_clock::now(); }
  bool readSome(int milliseconds) {
    pollfd ready{master_, POLLIN, 0};
    if (::poll(&ready, 1, milliseconds) <= 0) return false;
    char buffer[4096];
    const ssize_t got = ::read(master_, buffer, sizeof buffer);
    if (got <= 0) return false;
    output.append(buffer, static_cast<std::size_t>(got));
    return true;
  }

  pid_t pid_ = -1;
  int master_ = -1;
  int slave_ = -1;
  termios modesAtStart_{};
  std::optional<int> status_;
  std::size_t searchedUpTo_ = 0;
};

// The modes `stty -g` prints: the four flag words, the control characters and the speeds.
inline bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

}  // namespace domuscan::testing
