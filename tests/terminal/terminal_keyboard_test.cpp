// The real keyboard on a pseudo-terminal, over the guard: frames before waits, keys across reads
// and pauses, type-ahead dropped, resizes, raw mode again after a stop.
#include "terminal/terminal_keyboard.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "terminal/terminal_guard.h"
#include "tests/support/poll_state.h"
#include "tests/support/pty.h"

namespace domuscan {
namespace {

using Clock = std::chrono::steady_clock;
using testing::Pty;

// The real keyboard on a pseudo-terminal, raw mode taken and given back.
struct KeyboardOnPty {
  KeyboardOnPty() : guard(pty.slave(), pty.slave()), keyboard(console, guard, TerminalTraits{}) {}
  ~KeyboardOnPty() { guard.restore(); }
  Pty pty;
  TextConsole console;
  TerminalGuard guard;
  TerminalKeyboard keyboard;
};

TEST(TerminalKeyboard, ScrollsTheWindowAwayThenShowsTheFrameBeforeWaiting) {
  KeyboardOnPty s;
  s.console.print("HELLO", Separator::Semicolon);
  s.pty.type("a");
  EXPECT_EQ(s.keyboard.readKey(), Key::character('a'));
  // The first frame's bytes: a scroll region left by another program is reset first, the
  // cursor kept where it was, the window scrolled away; then the modes another program may have
  // left set are reset, one by one; then the screen.
  const std::string start = s.pty.output();
  EXPECT_EQ(start.substr(0, 32),
            "\x1b"
            "7\x1b[r\x1b"
            "8" +
                std::string(25, '\n'));
  const std::size_t frame = start.find("HELLO");
  ASSERT_NE(frame, std::string::npos);
  for (const char* reset : {"\x1b(B", "\x0f", "\x1b[4l", "\x1b[?1l", "\x1b[?5l", "\x1b[?6l",
                            "\x1b[?1000l", "\x1b[?1003l", "\x1b[?1006l"}) {
    const std::size_t at = start.find(reset, 32);
    EXPECT_NE(at, std::string::npos) << (reset + 1);
    EXPECT_LT(at, frame) << (reset + 1);
  }
}

// Stopped by SIGSTOP (which no handler sees) and continued: the shell meanwhile set its own
// modes and wrote over the screen, so raw mode is taken again and the screen repainted.
TEST(TerminalKeyboard, ContinuedAfterAStopItTakesRawModeAgainAndRepaints) {
  KeyboardOnPty s;
  s.console.print("HELLO", Separator::Semicolon);
  s.keyboard.present();
  s.pty.output();
  termios cooked{};
  ASSERT_EQ(tcgetattr(s.pty.slave(), &cooked), 0);
  cooked.c_lflag |= ECHO | ICANON | ISIG;
  cooked.c_iflag |= ICRNL;
  ASSERT_EQ(tcsetattr(s.pty.slave(), TCSANOW, &cooked), 0);
  ASSERT_EQ(kill(getpid(), SIGCONT), 0);
  termios now{};
  ASSERT_EQ(tcgetattr(s.pty.slave(), &now), 0);
  EXPECT_EQ(now.c_lflag & (ECHO | ICANON | ISIG), 0u);
  EXPECT_EQ(now.c_iflag & ICRNL, 0u);
  s.pty.type("\r");
  EXPECT_EQ(s.keyboard.readKey(), Key::named(KeyName::Enter));
  const std::string out = s.pty.output();
  EXPECT_NE(out.find("\x1b[2J"), std::string::npos) << out;
  EXPECT_NE(out.find("HELLO"), std::string::npos) << out;
  // What ran meanwhile may have set the cursor keys to application mode, or the mouse on.
  EXPECT_NE(out.find("\x1b[?1l"), std::string::npos) << out;
  EXPECT_NE(out.find("\x1b[?1000l"), std::string::npos) << out;
}

// True once the keyboard's thread has read `bytes` more than `before` and waits, with a time
// limit, for the rest of what it read.
bool waitsForTheRest(pid_t reader, unsigned long before, unsigned long bytes) {
  const std::string task = testing::threadTask(reader);
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < deadline) {
    if (testing::bytesRead(task) >= before + bytes &&
        testing::pollState(task) == testing::PollState::TimeLimit) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

TEST(TerminalKeyboard, SequenceSplitOverReadsAndEscAlone) {
  KeyboardOnPty s;
  // A jittery link: a key cut after its ESC, and again inside its parameters, each piece sent
  // once the keyboard has read the one before and waits for the rest.
  const auto reader = static_cast<pid_t>(::syscall(SYS_gettid));
  const unsigned long before = testing::bytesRead(testing::threadTask(reader));
  std::atomic<bool> split{true};
  std::thread typist([&s, &split, reader, before] {
    s.pty.type("\x1b");
    split = split && waitsForTheRest(reader, before, 1);
    s.pty.type("[1;");
    split = split && waitsForTheRest(reader, before, 4);
    s.pty.type("5D");
  });
  EXPECT_EQ(s.keyboard.readKey(), Key::named(KeyName::CtrlLeft));
  typist.join();
  EXPECT_TRUE(split);

  s.pty.type("\x1b");
  const auto start = Clock::now();
  EXPECT_EQ(s.keyboard.readKey(), Key::named(KeyName::Escape));
  const auto waited = Clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(90));
  EXPECT_LT(waited, std::chrono::milliseconds(1000));
}

TEST(TerminalKeyboard, DiscardDropsTypeAhead) {
  KeyboardOnPty s;
  s.pty.type("abc\x1b[");
  s.keyboard.discardTypeAhead();
  s.pty.type("d");
  EXPECT_EQ(s.keyboard.readKey(), Key::character('d'));
}

// While the notice is up nothing can be typed, but Ctrl+C still ends the program.
TEST(TerminalKeyboard, BreakWhileTheWindowIsSmallEndsTheProgram) {
  KeyboardOnPty s;
  s.pty.resize(20, 60);
  kill(getpid(), SIGWINCH);
  s.pty.type("ab\x03");
  EXPECT_THROW(s.keyboard.readKey(), BreakWhileTooSmall);
}

}  // namespace
}  // namespace domuscan
