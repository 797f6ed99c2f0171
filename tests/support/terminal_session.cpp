// TerminalSession: the program on the real keyboard over a pseudo-terminal.
#include "tests/support/terminal_session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include "dialogs/main_menu.h"
#include "store/posix_folder.h"
#include "terminal/sequences.h"
#include "terminal/terminal_guard.h"
#include "terminal/terminal_keyboard.h"
#include "tests/support/poll_state.h"

namespace domuscan::testing {

namespace {

constexpr char kResize = '\0';  // a piece that starts with NUL types nothing

bool readSome(int master, std::string& out) {
  char buffer[4096];
  const ssize_t got = ::read(master, buffer, sizeof buffer);
  if (got <= 0) return false;
  out.append(buffer, static_cast<std::size_t>(got));
  return true;
}

// Types every byte, reading what the program writes meanwhile.
void typeAll(int master, std::string_view bytes, std::string& out) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(master, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno != EAGAIN && errno != EINTR) {
      ADD_FAILURE() << "cannot type";
      return;
    }
    pollfd ready{master, POLLIN | POLLOUT, 0};
    ::poll(&ready, 1, 10);
    if (ready.revents & POLLIN) readSome(master, out);
  }
}

// Reads until the program's output rests (what it wrote may take a moment to cross the pty).
void readUntilQuiet(int master, std::string& out) {
  for (pollfd ready{master, POLLIN, 0}; ::poll(&ready, 1, 50) > 0; ready.revents = 0) {
    if (!readSome(master, out)) return;
  }
}

// The real keyboard, keeping the console as each wait for a key shows it: a run cut off by the
// hang-up unwinds the entry, which changes the console after its last frame.
class KeepingKeyboard : public Keyboard {
 public:
  KeepingKeyboard(TerminalKeyboard& keyboard, const TextConsole& console, TextConsole& kept)
      : keyboard_(keyboard), console_(console), kept_(kept) {}
  Key readKey() override {
    kept_ = console_;
    return keyboard_.readKey();
  }
  void discardTypeAhead() override { keyboard_.discardTypeAhead(); }

 private:
  TerminalKeyboard& keyboard_;
  const TextConsole& console_;
  TextConsole& kept_;
};

}  // namespace

std::string TerminalSession::settled() { return std::string(1, kResize) + "settled"; }

std::string TerminalSession::resize(int rows, int columns) {
  return std::string(1, kResize) + std::to_string(rows) + "x" + std::to_string(columns);
}

std::optional<int> TerminalSession::run(const std::vector<std::string>& pieces) {
  int master = -1;
  int slave = -1;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(columns_);
  if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    ADD_FAILURE() << "no pseudo-terminal";
    return std::nullopt;
  }
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  const auto program = static_cast<pid_t>(::syscall(SYS_gettid));
  const std::string task = threadTask(program);
  std::atomic<bool> ended{false};

  // The operator and the screen: types each piece once the program waits with nothing left
  // to read, and reads everything it writes so that no write of it ever blocks.
  std::thread operatorThread([&] {
    std::size_t next = 0;
    bool hungUp = false;
    const auto waiting = [&](bool noTimeLimit) {
      int unread = 0;
      ::ioctl(slave, FIONREAD, &unread);
      if (unread != 0) return false;
      const PollState state = pollState(task);
      return noTimeLimit ? state == PollState::NoTimeLimit : state != PollState::Elsewhere;
    };
    while (!ended) {
      if (hungUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      pollfd ready{master, POLLIN, 0};
      if (::poll(&ready, 1, 1) > 0) {
        readSome(master, output_);
        continue;
      }
      if (next < pieces.size()) {
        const std::string& piece = pieces[next];
        const bool settle = piece == settled();
        if (!waiting(settle)) continue;
        ++next;
        if (settle) continue;
        // Text, then perhaps a resize.
        const std::size_t marker = piece.find(kResize);
        const std::string_view text = std::string_view(piece).substr(0, marker);
        const unsigned long before = bytesRead(task);
        typeAll(master, text, output_);
        // The text first crosses the pseudo-terminal: a kernel worker takes what is written on
        // the master to the program's side a moment later, and until then the program, still
        // waiting as before, would look ready for the next piece. Read by the program or waiting
        // on its side (the count read first, so that a read in between is missed, not counted
        // twice; a file the program reads meanwhile counts too, but comes after keys). Its output
        // is read meanwhile, so that no frame it writes waits.
        while (!ended) {
          const unsigned long taken = bytesRead(task) - before;
          int unread = 0;
          ::ioctl(slave, FIONREAD, &unread);
          if (taken + static_cast<unsigned long>(unread) >= text.size()) break;
          if (!readSome(master, output_)) std::this_thread::yield();
        }
        if (marker != std::string::npos) {
          winsize now{};
          now.ws_row = static_cast<unsigned short>(std::stoi(piece.substr(marker + 1)));
          now.ws_col = static_cast<unsigned short>(std::stoi(piece.substr(piece.find('x') + 1)));
          ::ioctl(master, TIOCSWINSZ, &now);
          ::pthread_kill(::pthread_self(), SIGWINCH);  // handled before this returns
        }
      } else if (waiting(true)) {
        readUntilQuiet(master, output_);
        if (!waiting(true)) continue;
        ::close(master);  // hung up: the program's next read fails
        hungUp = true;
      }
    }
    if (!hungUp) {
      readUntilQuiet(master, output_);
      ::close(master);
    }
  });

  std::optional<int> status;
  try {
    TerminalGuard guard(slave, slave);
    TerminalKeyboard keyboard(console_, guard, TerminalTraits{});
    TextConsole shown;
    KeepingKeyboard keeping(keyboard, console_, shown);
    try {
      status = runProgram(console_, keeping, currentFolder());
      keyboard.present();
    } catch (const BreakWhileTooSmall&) {
      status = 0;
    } catch (const TerminalLost&) {
      console_ = shown;
    }
    guard.restore();
  } catch (const std::exception& error) {
    ADD_FAILURE() << error.what();
  }
  ended = true;
  operatorThread.join();
  ::close(slave);
  return status;
}

std::string forTheModel(const std::string& output, int rows) {
  const std::string start =
      std::string(kWholeWindowRegionInPlace) + std::string(static_cast<std::size_t>(rows), '\n');
  if (output.compare(0, start.size(), start) != 0) {
    ADD_FAILURE() << "the output does not begin with the start's bytes";
    return output;
  }
  std::string out = output.substr(start.size());
  const std::string_view resets = kModesReset;
  for (std::size_t at; (at = out.find(resets)) != std::string::npos;) out.erase(at, resets.size());
  return out;
}

}  // namespace domuscan::testing
