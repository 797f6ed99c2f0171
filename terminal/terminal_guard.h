#pragma once
// The tty in raw mode for the program's run, given back exactly as found on every way out.
#include <string_view>

namespace domuscan {

// The terminal went away (hang-up, end of input, a failed write): nothing can be shown any more.
struct TerminalLost {};

struct WindowSize {
  int rows = 0;  // 0 when the terminal does not say
  int columns = 0;
};

// Owns the terminal from construction to restore(): raw mode (every key arrives as a code:
// no echo, no line editing, no signals from keys, no flow control, no Ctrl+V or Ctrl+O, no CR
// to LF), handlers that give the terminal back before any signal whose default is to end the
// process takes that course (at once, and without waiting on a terminal that takes no output),
// SIGXFSZ ignored, and suspension by SIGTSTP with raw mode taken up again on SIGCONT. Only one
// exists at a time: the signal handlers need its state.
class TerminalGuard {
 public:
  // Throws std::system_error when the terminal's modes cannot be read or set.
  TerminalGuard(int inputFd, int outputFd);
  ~TerminalGuard();
  TerminalGuard(const TerminalGuard&) = delete;
  TerminalGuard& operator=(const TerminalGuard&) = delete;

  // Writes the closing sequence and sets the modes found at the start again, dropping unread
  // input; the signal handlers are removed. Later calls do nothing.
  void restore() noexcept;

  // The bytes restore() writes first; they change with the window's size.
  void setClosingSequence(std::string_view bytes);

  // Writes every byte (one frame), with a stop held back meanwhile. An ending signal still acts
  // in the middle of it: the closing bytes then first end any escape sequence left open.
  // Until the first frame every signal is held but a fault's and the terminal's stops (TTOU,
  // TTIN); the handlers go in once the terminal has taken what it takes of it at once. Throws
  // TerminalLost.
  void write(std::string_view bytes);

  // Run by the handler of an ending signal after the terminal is given back, just before the
  // process ends; it must be safe in a signal handler.
  void setBeforeEnding(void (*action)() noexcept);

  WindowSize windowSize() const;

  // True once after each resize of the window, and after the program was continued.
  bool takeResize();

  // Readable after a resize or a continue: poll it beside the input.
  int wakeFd() const;
  int inputFd() const { return inputFd_; }
  void drainWake();

 private:
  int inputFd_;
  int outputFd_;
};

}  // namespace domuscan
