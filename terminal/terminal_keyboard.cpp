#include "terminal/terminal_keyboard.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "terminal/sequences.h"

namespace domuscan {

namespace {

constexpr int kTypeAheadWaitMilliseconds = 250;

}  // namespace

TerminalKeyboard::TerminalKeyboard(TextConsole& console, TerminalGuard& guard,
                                   TerminalTraits traits)
    : console_(console), guard_(guard), renderer_(traits), decoder_(traits.utf8) {
  takeWindowSize();
  // One line feed per row from wherever the cursor is pushes every row down to it, the
  // shell's last lines included, into the scrollback. A scroll region left behind by another
  // program would hold those line feeds inside it, so it goes first (DECSTBM homes the cursor,
  // hence the save and restore around it). Origin mode, reset afterwards, homes it too; with the
  // region the whole window it does not change where the line feeds go.
  guard_.write(std::string(kWholeWindowRegionInPlace) +
               std::string(static_cast<std::size_t>(renderer_.windowRows()), '\n') + kModesReset);
}

void TerminalKeyboard::takeWindowSize() {
  const WindowSize size = guard_.windowSize();
  renderer_.setWindowSize(size.rows, size.columns);
  guard_.setClosingSequence(renderer_.closingSequence());
}

void TerminalKeyboard::present() {
  if (guard_.takeResize()) {
    takeWindowSize();
    // After a stop another program may have set those modes again; the repaint follows.
    frame_ += kModesReset;
  }
  renderer_.render(console_, frame_);
  if (!frame_.empty()) guard_.write(frame_);
  frame_.clear();
}

Key TerminalKeyboard::readKey() {
  present();
  for (;;) {
    if (renderer_.windowLargeEnough() && !keys_.empty()) {
      const Key key = keys_.front();
      keys_.pop_front();
      return key;
    }
    if (!renderer_.windowLargeEnough() &&
        std::find(keys_.begin(), keys_.end(), Key::named(KeyName::Break)) != keys_.end()) {
      throw BreakWhileTooSmall{};
    }
    wait(decoder_.pending() ? decoder_.waitMilliseconds() : -1);
  }
}

void TerminalKeyboard::discardTypeAhead() {
  present();
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(kTypeAheadWaitMilliseconds);
  for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
    wait(static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1));
  }
  ::tcflush(guard_.inputFd(), TCIFLUSH);
  decoder_.reset();
  keys_.clear();
}

void TerminalKeyboard::wait(int milliseconds) {
  pollfd fds[2] = {{guard_.inputFd(), POLLIN, 0}, {guard_.wakeFd(), POLLIN, 0}};
  const int ready = ::poll(fds, 2, milliseconds);
  if (ready < 0) {
    if (errno == EINTR) return;  // a signal: its wake byte is read next time
    throw TerminalLost{};
  }
  if (ready == 0) {
    decoder_.expire(keys_);
    return;
  }
  if (fds[1].revents & POLLIN) {
    guard_.drainWake();
    present();  // repaints after a resize, or shows the notice
  }
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
    char bytes[256];
    const ssize_t count = ::read(guard_.inputFd(), bytes, sizeof bytes);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (count <= 0) throw TerminalLost{};
    decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(count)), keys_);
  }
}

}  // namespace domuscan
