// The terminal guard state by state, as the table at the top of terminal_guard.cpp gives them:
// what is held, whose handlers are in, and that the terminal comes back from each. What must end
// the process runs in a child on the test's pseudo-terminal.
#include "terminal/terminal_guard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/poll_state.h"
#include "tests/support/pty.h"
#include "tests/support/tmux_run.h"

namespace domuscan {
namespace {

using testing::Pty;
using testing::sameModes;

constexpr int kFaults[] = {SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};

sigset_t heldNow() {
  sigset_t held;
  sigprocmask(SIG_BLOCK, nullptr, &held);
  return held;
}

bool sameMask(const sigset_t& a, const sigset_t& b) {
  for (int signal = 1; signal < NSIG; ++signal) {
    if (sigismember(&a, signal) != sigismember(&b, signal)) return false;
  }
  return true;
}

void (*handlerOf(int signal))(int) {
  struct sigaction now {};
  sigaction(signal, nullptr, &now);
  return now.sa_handler;
}

std::vector<void (*)(int)> everyHandler() {
  std::vector<void (*)(int)> handlers;
  for (int signal = 1; signal < NSIG; ++signal) handlers.push_back(handlerOf(signal));
  return handlers;
}

// Runs `body` in a child (which must not return) and gives its wait status.
template <class Body>
int inChild(Body body, int options = 0) {
  const pid_t child = fork();
  if (child == 0) {
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);  // a fault's end writes no core file
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, options);
  return status;
}

// The child ended by `signal`, the terminal's modes as found and `shown` written on it.
void expectEndedGivingBack(int status, int signal, const Pty& pty, const termios& modes,
                           const std::string& shown) {
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
  EXPECT_TRUE(sameModes(pty.modes(), modes));
  EXPECT_EQ(pty.output(), shown);
}

// The mask of a process as /proc shows it (SigBlk).
std::string blockedOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigBlk:", 0) == 0) return line;
  }
  return "";
}

// Waiting for the foreground: started in the background, the guard stops on SIGTTOU before it
// changes anything, the terminal as found and nothing held, and goes on once in the foreground.
// A session of its own in a child, with the test's pseudo-terminal as its controlling terminal.
TEST(TerminalGuard, StartedInTheBackgroundItWaitsForTheForegroundWithTheTerminalUntouched) {
  Pty pty;
  const termios modes = pty.modes();
  const int status = inChild([&] {
    setsid();
    if (ioctl(pty.slave(), TIOCSCTTY, 0) != 0) _exit(2);
    const pid_t job = fork();
    if (job == 0) {
      setpgid(0, 0);  // a background job of that session
      signal(SIGTTOU, SIG_DFL);
      TerminalGuard guard(pty.slave(), pty.slave());
      termios now{};
      tcgetattr(pty.slave(), &now);
      guard.restore();
      _exit((now.c_lflag & (ICANON | ECHO | ISIG)) == 0 ? 0 : 3);
    }
    setpgid(job, job);
    int jobStatus = 0;
    waitpid(job, &jobStatus, WUNTRACED);
    if (!WIFSTOPPED(jobStatus) || WSTOPSIG(jobStatus) != SIGTTOU) _exit(4);
    termios now{};
    tcgetattr(pty.slave(), &now);
    if (!sameModes(now, modes)) _exit(5);
    if (blockedOf(job) != blockedOf(getpid())) _exit(6);  // nothing held while it waits
    tcsetpgrp(pty.slave(), job);
    kill(job, SIGCONT);
    waitpid(job, &jobStatus, 0);
    _exit(WIFEXITED(jobStatus) ? WEXITSTATUS(jobStatus) : 7);
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(sameModes(pty.modes(), modes));
}

// Made, before its first frame: every signal held but a fault's (and the terminal's own stops),
// a fault's handler the guard's own (the one every ending signal gets with the first frame);
// restore() puts the mask and the handlers back as found.
TEST(TerminalGuard, BeforeTheFirstFrameOnlyTheFaultsAndStopsAreLetThrough) {
  Pty pty;
  const sigset_t found = heldNow();
  const std::vector<void (*)(int)> handlers = everyHandler();
  const termios modes = pty.modes();
  TerminalGuard guard(pty.slave(), pty.slave());
  const sigset_t held = heldNow();
  for (const int fault : kFaults) {
    EXPECT_FALSE(sigismember(&held, fault)) << strsignal(fault);
    EXPECT_NE(handlerOf(fault), handlers[fault - 1]) << strsignal(fault);
  }
  // A background job stops on them, as it should, rather than read or set a terminal not its own.
  EXPECT_FALSE(sigismember(&held, SIGTTOU));
  EXPECT_FALSE(sigismember(&held, SIGTTIN));
  for (const int signal : {SIGHUP, SIGINT, SIGTERM, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH}) {
    EXPECT_TRUE(sigismember(&held, signal)) << strsignal(signal);
  }
  guard.write("FRAME");
  EXPECT_EQ(handlerOf(SIGSEGV), handlerOf(SIGTERM));
  guard.restore();
  EXPECT_TRUE(sameMask(heldNow(), found));
  EXPECT_EQ(everyHandler(), handlers);
  EXPECT_TRUE(sameModes(pty.modes(), modes));
}

// A crash while the first frame is made: the kernel ends a process at once on a fault whose
// signal is held, so only a handler already in gives the terminal back.
TEST(TerminalGuard, AFaultBeforeTheFirstFrameGivesTheTerminalBack) {
  Pty pty;
  const termios modes = pty.modes();
  const int status = inChild([&] {
    TerminalGuard guard(pty.slave(), pty.slave());
    guard.setClosingSequence("BYE");
    __builtin_trap();
  });
  expectEndedGivingBack(status, SIGILL, pty, modes, "BYE");
}

// An ending signal before the first frame waits for it: the frame goes out whole, then the
// terminal is given back and the process ends by the signal.
TEST(TerminalGuard, AnEndingSignalBeforeTheFirstFrameActsJustAfterIt) {
  Pty pty;
  const termios modes = pty.modes();
  const int status = inChild([&] {
    signal(SIGTERM, SIG_DFL);  // as a shell's background job may not have it
    TerminalGuard guard(pty.slave(), pty.slave());
    guard.setClosingSequence("BYE");
    kill(getpid(), SIGTERM);
    termios now{};
    tcgetattr(pty.slave(), &now);
    if ((now.c_lflag & ICANON) != 0) _exit(2);  // given back too early
    guard.write("FRAME");
    _exit(3);  // the signal did not act
  });
  expectEndedGivingBack(status, SIGTERM, pty, modes, "FRAMEBYE");
}

// Running, after the first frame: nothing held, the mask as found; an ending signal gives the
// terminal back at once, and one found ignored stays ignored.
TEST(TerminalGuard, RunningAnEndingSignalGivesTheTerminalBackAtOnce) {
  Pty pty;
  const termios modes = pty.modes();
  const int status = inChild([&] {
    signal(SIGUSR2, SIG_IGN);
    signal(SIGHUP, SIG_DFL);
    const sigset_t found = heldNow();
    TerminalGuard guard(pty.slave(), pty.slave());
    guard.setClosingSequence("BYE");
    guard.write("FRAME");
    if (!sameMask(heldNow(), found)) _exit(2);
    if (handlerOf(SIGUSR2) != SIG_IGN) _exit(3);
    kill(getpid(), SIGUSR2);
    kill(getpid(), SIGHUP);
    _exit(4);  // the signal did not act
  });
  expectEndedGivingBack(status, SIGHUP, pty, modes, "FRAMEBYE");
}

// In a child just continued after its stop: exits 0 if raw mode is back and a repaint asked for,
// the terminal given back first.
[[noreturn]] void exitContinued(TerminalGuard& guard, const Pty& pty) {
  termios now{};
  tcgetattr(pty.slave(), &now);
  const bool raw = (now.c_lflag & (ICANON | ECHO | ISIG)) == 0;
  const bool repaint = guard.takeResize();
  guard.restore();
  _exit(raw && repaint ? 0 : 2);
}

// Suspended by SIGTSTP: the terminal as found while the process is stopped; continued, raw mode
// again and a repaint asked for; restore() then gives it back for good.
TEST(TerminalGuard, SuspendedTheTerminalIsAsFoundAndContinuedRawAgain) {
  Pty pty;
  const termios modes = pty.modes();
  const pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);  // a group of its own with its parent outside: the stop is not discarded
    TerminalGuard guard(pty.slave(), pty.slave());
    guard.setClosingSequence("BYE");
    guard.write("FRAME");
    raise(SIGTSTP);
    exitContinued(guard, pty);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status)) << status;
  EXPECT_TRUE(sameModes(pty.modes(), modes));
  EXPECT_EQ(pty.output(), "FRAMEBYE");
  kill(child, SIGCONT);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(sameModes(pty.modes(), modes));
  EXPECT_EQ(pty.output(), "BYE");
}

// A continue that comes while the stop's handler still gives the terminal back (its closing
// bytes waiting on an output that takes no more, a full pipe here) ends the stop: the process
// goes on, raw again with a repaint asked for, and does not stop after it with the continue lost.
TEST(TerminalGuard, AContinueWhileTheStopGivesTheTerminalBackEndsTheStop) {
  Pty pty;
  const termios modes = pty.modes();
  int output[2];
  ASSERT_EQ(pipe(output), 0);
  const pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    TerminalGuard guard(pty.slave(), output[1]);
    guard.setClosingSequence("BYE");
    guard.write("FRAME");
    fcntl(output[1], F_SETFL, O_NONBLOCK);
    while (write(output[1], "x", 1) == 1) {
    }
    fcntl(output[1], F_SETFL, 0);
    raise(SIGTSTP);
    exitContinued(guard, pty);
  }
  close(output[1]);
  fcntl(output[0], F_SETFL, O_NONBLOCK);
  const std::string task = std::to_string(child);
  EXPECT_TRUE(testing::waitUntil([&] { return testing::blockedInWrite(task); }));
  kill(child, SIGCONT);
  std::string shown;
  int status = 0;
  char buffer[4096];
  const auto readSome = [&] {
    const ssize_t got = read(output[0], buffer, sizeof buffer);
    if (got > 0) shown.append(buffer, static_cast<std::size_t>(got));
    return got > 0;
  };
  while (waitpid(child, &status, WUNTRACED | WNOHANG) == 0) readSome();
  while (readSome()) {
  }
  close(output[0]);
  if (WIFSTOPPED(status)) {
    ADD_FAILURE() << "stopped after the continue";
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return;
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(sameModes(pty.modes(), modes));
  EXPECT_EQ(shown.substr(0, 5), "FRAME");
  EXPECT_EQ(shown.substr(shown.size() - 6), "BYEBYE");  // at the stop, then at the end
}

// Restored, before its first frame or after: the modes, the mask and the handlers as found;
// later calls write nothing.
TEST(TerminalGuard, RestoredEverythingIsAsFoundAndStaysSo) {
  for (const std::string_view frame : {"", "FRAME"}) {
    SCOPED_TRACE(frame.empty() ? "before the first frame" : "after the first frame");
    Pty pty;
    const sigset_t found = heldNow();
    const std::vector<void (*)(int)> handlers = everyHandler();
    const termios modes = pty.modes();
    TerminalGuard guard(pty.slave(), pty.slave());
    guard.setClosingSequence("BYE");
    if (!frame.empty()) guard.write(frame);
    guard.restore();
    EXPECT_TRUE(sameModes(pty.modes(), modes));
    EXPECT_TRUE(sameMask(heldNow(), found));
    EXPECT_EQ(everyHandler(), handlers);
    EXPECT_EQ(pty.output(), std::string(frame) + "BYE");
    guard.restore();
    EXPECT_EQ(pty.output(), "");
  }
}

TEST(TerminalGuard, RawModeWhileRunningAndTheModesAsFoundAfterwards) {
  Pty pty;
  termios before{};
  ASSERT_EQ(tcgetattr(pty.slave(), &before), 0);
  {
    TerminalGuard guard(pty.slave(), pty.slave());
    termios raw{};
    ASSERT_EQ(tcgetattr(pty.slave(), &raw), 0);
    EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
    EXPECT_EQ(raw.c_iflag & (IXON | ICRNL | INLCR | IGNCR), 0u);
    EXPECT_EQ(raw.c_oflag & OPOST, 0u);
    guard.setClosingSequence("BYE");
    pty.output();
  }  // the guard's end restores
  termios after{};
  ASSERT_EQ(tcgetattr(pty.slave(), &after), 0);
  EXPECT_TRUE(sameModes(before, after));
  EXPECT_EQ(pty.output(), "BYE");
}

// Translations a shell or an earlier program may have left on: each is off while the program
// runs (IUCLC would turn typed capitals into small letters) and on again afterwards.
TEST(TerminalGuard, RawModeTurnsOffEveryTranslationFoundAndGivesThemBack) {
  Pty pty;
  termios found{};
  ASSERT_EQ(tcgetattr(pty.slave(), &found), 0);
  tcflag_t input = IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP | INPCK | PARMRK | BRKINT;
#ifdef IUCLC
  input |= IUCLC;
#endif
  found.c_iflag |= input;
  found.c_oflag |= OPOST;
  found.c_lflag |= ECHO | ECHONL | ICANON | ISIG | IEXTEN;
  ASSERT_EQ(tcsetattr(pty.slave(), TCSANOW, &found), 0);
  ASSERT_EQ(tcgetattr(pty.slave(), &found), 0);
  {
    TerminalGuard guard(pty.slave(), pty.slave());
    termios raw{};
    ASSERT_EQ(tcgetattr(pty.slave(), &raw), 0);
    EXPECT_EQ(raw.c_iflag & input, 0u);
    EXPECT_EQ(raw.c_oflag & OPOST, 0u);
    EXPECT_EQ(raw.c_lflag & (ECHO | ECHONL | ICANON | ISIG | IEXTEN), 0u);
    EXPECT_EQ(raw.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(raw.c_cc[VMIN], 1);
    EXPECT_EQ(raw.c_cc[VTIME], 0);
  }
  termios after{};
  ASSERT_EQ(tcgetattr(pty.slave(), &after), 0);
  EXPECT_TRUE(sameModes(found, after));
}

}  // namespace
}  // namespace domuscan
