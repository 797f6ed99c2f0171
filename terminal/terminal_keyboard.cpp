// TerminalKeyboard: the frame shown, then the tty's next key.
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
  // region the whole window it does not change where the line feeds go. They go out with the
  // first frame, in one write.
  frame_ = std::string(kWholeWindowRegionInPlace) +
           std::string(static_cast<std::size_t>(renderer_.windowRows()), '\n') + kModesReset +
           kBracketedPasteOn;
}

void TerminalKeyboard::takeWindowSize() {
  const WindowSize size = guard_.windowSize();
  renderer_.setWindowSize(size.rows, size.columns);
  // Bracketed paste goes off with the rest at every end and stop, and on again after a continue.
  guard_.setClosingSequence(renderer_.closingSequence() + kBracketedPasteOff);
}

void TerminalKeyboard::present() {
  if (guard_.takeResize()) {
    if (renderer_.windowLargeEnough()) {
      // What waits in the tty was typed before the window shrank: kept, whatever its size now.
      readWaitingInput();
    }
    takeWindowSize();
    // After a stop another program may have set those modes again; the repaint follows.
    frame_ += kModesReset;
    frame_ += kBracketedPasteOn;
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
    std::deque<Key> keys;
    decoder_.expire(keys);
    take(keys);
    return;
  }
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
    char bytes[4096];
    const ssize_t count = ::read(guard_.inputFd(), bytes, sizeof bytes);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (count <= 0) throw TerminalLost{};
    const std::string_view read(bytes, static_cast<std::size_t>(count));
    if (renderer_.windowLargeEnough()) {
      decoder_.feed(read, keys_);
    } else {
      std::deque<Key> keys;
      decoder_.feed(read, keys);
      take(keys);
    }
  }
  // After the input: what was typed with the resize was typed before it was seen.
  if (fds[1].revents & POLLIN) {
    guard_.drainWake();
    present();  // repaints after a resize, or shows the notice
  }
}

void TerminalKeyboard::readWaitingInput() {
  pollfd input{guard_.inputFd(), POLLIN, 0};
  if (::poll(&input, 1, 0) != 1 || (input.revents & POLLIN) == 0) return;
  char bytes[4096];
  const ssize_t count = ::read(guard_.inputFd(), bytes, sizeof bytes);
  if (count > 0) decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(count)), keys_);
}

void TerminalKeyboard::take(const std::deque<Key>& keys) {
  if (renderer_.windowLargeEnough()) {
    keys_.insert(keys_.end(), keys.begin(), keys.end());
    return;
  }
  // While the notice is up the operator cannot see what a key would answer: each is dropped
  // with the bell (a paste is one key), but the break still ends the program.
  const unsigned bells = console_.bellCount();
  for (const Key key : keys) {
    switch (key.name) {
      case KeyName::Break: keys_.push_back(key); break;
      case KeyName::Pasted:
      case KeyName::PastedWithoutCode: break;
      default: console_.bell(); break;
    }
  }
  if (console_.bellCount() != bells) present();
}

}  // namespace domuscan
