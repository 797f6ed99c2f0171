// The tty in raw mode for the program's run and the signal handlers that give it back: the
// guard's states, in the order they come.
//
//   state      lasts                  held                  handlers in         given back by
//   ---------  ---------------------  --------------------  ------------------  -------------------
//   waiting    a background start,    as found              as found            - (not yet taken)
//              until in the
//              foreground
//   made       to the first frame's   every signal but      the faults' (in     a fault's handler,
//              first bytes out        the faults', TTOU     before raw mode)    restore(), exit()
//                                     and TTIN
//   running    to restore()           none; TSTP and CONT   every ending        an ending signal's
//                                     while a frame is      signal's, TSTP's,   handler, restore(),
//                                     written               CONT's, WINCH's;    exit()
//                                                           XFSZ ignored
//   suspended  from TSTP to CONT      CONT while TSTP's     as running, TSTP    TSTP's handler,
//                                     handler runs          at its default      before the stop
//   restored   to the end             as found              as found            -
//
// - Started in the background (estate &), the guard first sets the modes it found: the job stops
//   on SIGTTOU, the terminal untouched and nothing held, until the shell brings it to the
//   foreground. TTOU and TTIN are never held, so that a background job stops rather than set or
//   read a terminal that is not its own.
// - The faults (ILL, TRAP, ABRT, BUS, FPE, SEGV, SYS) are never held: the kernel ends a process
//   at once on a fault whose signal is blocked, with no handler run.
// - The other handlers go in at once after the first frame's first bytes (as many as the
//   terminal takes without waiting), while their signals are still held: the first screen waits
//   for no system call a signal, and no signal meets raw mode without a handler. One that came
//   meanwhile acts just after those bytes.
// - An ending signal's handler runs with every signal held: the modes at once (TCSANOW, unread
//   input dropped), the closing bytes without waiting long on a stalled terminal, then the
//   signal's own course. A signal found ignored stays ignored.
// - restore() and TSTP's handler give back with the output drained; CONT's handler takes raw
//   mode again and asks for a repaint (also after a SIGSTOP, which no handler sees). A continue
//   that comes while TSTP's handler still gives back waits for it and cancels the stop.
// Each state has its test in tests/terminal/terminal_guard_test.cpp.
#include "terminal/terminal_guard.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "terminal/sequences.h"

namespace domuscan {

namespace {

// Every signal whose default action ends the process, but for KILL and STOP, which no handler
// sees; the real-time signals from SIGRTMIN to SIGRTMAX end it too.
constexpr int kEndSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE, SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,  SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};
// Raised by the program's own faults, and by abort: never held, since the kernel ends a process
// at once on a fault whose signal is blocked. Their handlers go in before raw mode is taken.
constexpr int kFaultSignals[] = {SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};
// A write past the file size limit then fails with EFBIG, reported like a full disk, instead
// of ending the process.
constexpr int kIgnoredSignals[] = {SIGXFSZ};
// How long the closing bytes wait for a terminal that takes nothing, when a signal ends the run.
constexpr int kClosingPatienceMs = 100;
constexpr std::size_t kClosingCapacity = 1024;
// Linux can map typed capitals to lower case (IUCLC); answers are compared case by case.
#ifdef IUCLC
constexpr tcflag_t kUpperToLower = IUCLC;
#else
constexpr tcflag_t kUpperToLower = 0;
#endif

// The guard's state, shared with the signal handlers: the one piece of global state.
struct GuardState {
  int inputFd = -1;
  int outputFd = -1;
  termios original{};
  termios raw{};
  char closing[kClosingCapacity] = {};
  std::size_t closingLength = 0;
  int wakeRead = -1;
  int wakeWrite = -1;
  // From the guard's making until its first frame is out the signals are held (the table
  // above); this is the mask from before.
  bool holding = false;
  sigset_t heldFrom{};
  void (*beforeEnding)() noexcept = nullptr;
  volatile sig_atomic_t active = 0;
  volatile sig_atomic_t writing = 0;  // a frame or the closing bytes are partly written
  volatile sig_atomic_t suspended = 0;
  volatile sig_atomic_t resized = 0;
  // Last, the 10 KB that only the handlers' going in and out touch: what the start touches
  // before the first frame shares one page.
  struct sigaction previous[NSIG] = {};
  bool installed[NSIG] = {};
};

GuardState state;

// Async-signal-safe: write(2) in a loop, waiting while the terminal cannot take more, for ever
// or (patience in milliseconds) until it has taken nothing for that long: then false.
bool writeAll(int fd, const char* data, std::size_t length, int patience = -1) noexcept {
  while (length > 0) {
    const ssize_t written = ::write(fd, data, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd ready{fd, POLLOUT, 0};
        if (::poll(&ready, 1, patience) <= 0 && patience >= 0) return false;
        continue;
      }
      return false;
    }
    if (written == 0) return false;
    data += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

void giveBack(int action) noexcept {
  state.writing = 1;
  writeAll(state.outputFd, state.closing, state.closingLength);
  state.writing = 0;
  ::tcsetattr(state.inputFd, action, &state.original);
}

// Async-signal-safe: the descriptor does not block while this lives. It is shared with the
// shell, which expects it blocking again.
class NonBlocking {
 public:
  explicit NonBlocking(int fd) noexcept : fd_(fd), flags_(::fcntl(fd, F_GETFL)) {
    if (blocking()) ::fcntl(fd_, F_SETFL, flags_ | O_NONBLOCK);
  }
  ~NonBlocking() {
    if (blocking()) ::fcntl(fd_, F_SETFL, flags_);
  }
  NonBlocking(const NonBlocking&) = delete;
  NonBlocking& operator=(const NonBlocking&) = delete;

 private:
  bool blocking() const { return flags_ >= 0 && (flags_ & O_NONBLOCK) == 0; }
  int fd_;
  int flags_;
};

// Async-signal-safe: as much as the terminal takes without blocking; a terminal that takes
// nothing for a moment is given up on (false).
bool writeBriefly(int fd, const char* data, std::size_t length) noexcept {
  const NonBlocking nonBlocking(fd);
  return writeAll(fd, data, length, kClosingPatienceMs);
}

// For a signal that ends the run: the modes at once, without waiting for output to drain, then
// the closing bytes without blocking, so that a stalled terminal cannot keep the process alive.
void giveBackAtOnce() noexcept {
  ::tcsetattr(state.inputFd, TCSANOW, &state.original);
  ::tcflush(state.inputFd, TCIFLUSH);
  // CAN ends an escape sequence that a cut frame left open, so the closing bytes act as such.
  if (state.writing && !writeBriefly(state.outputFd, kCancel, 1)) return;
  writeBriefly(state.outputFd, state.closing, state.closingLength);
}

void setDefault(int signal) noexcept {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
}

// The terminal first, then the signal's own course (the process ends with that signal).
void onEndSignal(int signal) {
  if (state.active) {
    state.active = 0;
    giveBackAtOnce();
  }
  if (state.beforeEnding != nullptr) state.beforeEnding();
  setDefault(signal);
  ::raise(signal);  // held until this handler returns
}

void onSuspend(int signal);

using Handler = void (*)(int);

struct sigaction actionOf(Handler handler) noexcept {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // While an ending signal gives the terminal back, no other signal may end the process half
  // way (with the terminal's flags not yet restored).
  if (handler == onEndSignal) sigfillset(&action.sa_mask);
  // A continue waits for the stop's handler: else it would take raw mode in the middle of the
  // giving back, which then undoes it.
  if (handler == onSuspend) sigaddset(&action.sa_mask, SIGCONT);
  // No SA_RESTART: a resize must wake a blocked poll.
  return action;
}

void installSuspend() noexcept {
  const struct sigaction action = actionOf(onSuspend);
  ::sigaction(SIGTSTP, &action, nullptr);
}

void onSuspend(int signal) {
  const int saved = errno;
  // The stop goes out first, to act once this handler returns: a continue sent from then on
  // cancels it (the kernel drops a pending stop when a continue is sent), and CONT's handler
  // runs after this one and takes the terminal again. One sent since this handler began is
  // pending, held: the stop is over already and is not raised, which would drop that continue.
  sigset_t pending;
  sigemptyset(&pending);
  ::sigpending(&pending);
  if (!sigismember(&pending, SIGCONT)) {
    setDefault(signal);
    ::raise(signal);  // held until this handler returns
  }
  if (state.active && !state.suspended) {
    giveBack(TCSADRAIN);
    state.suspended = 1;
  }
  errno = saved;
}

// Also after a stop by SIGSTOP, which no handler sees: meanwhile the shell took the terminal,
// set its own modes and wrote its lines over the screen.
void onContinue(int) {
  const int saved = errno;
  installSuspend();
  if (state.active) {
    ::tcsetattr(state.inputFd, TCSADRAIN, &state.raw);
    state.suspended = 0;
    state.resized = 1;  // the screen is no longer what was drawn: repaint it
    const char wake = 0;
    [[maybe_unused]] const ssize_t ignored = ::write(state.wakeWrite, &wake, 1);
  }
  errno = saved;
}

void onResize(int) {
  const int saved = errno;
  state.resized = 1;
  const char wake = 0;
  [[maybe_unused]] const ssize_t ignored = ::write(state.wakeWrite, &wake, 1);
  errno = saved;
}

void releaseHeld() noexcept {
  if (!state.holding) return;
  state.holding = false;
  ::sigprocmask(SIG_SETMASK, &state.heldFrom, nullptr);
}

// As much as the terminal takes without waiting: the bytes written.
std::size_t writeWithoutWaiting(int fd, std::string_view bytes) noexcept {
  const NonBlocking nonBlocking(fd);
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  return written;
}

void install(int signal, Handler handler) {
  const struct sigaction action = actionOf(handler);
  // One call sets the handler and reads the one it replaces.
  struct sigaction& previous = state.previous[signal];
  ::sigaction(signal, &action, &previous);
  if (handler == onEndSignal && previous.sa_handler == SIG_IGN) {
    // A signal the program was started with ignored (nohup, a launcher's trap) would not have
    // ended it: it stays ignored (held meanwhile, so none arrives in between).
    ::sigaction(signal, &previous, nullptr);
    return;
  }
  state.installed[signal] = true;
}

// Every signal but the faults' and the terminal's own stops held from now on, and the faults'
// handlers in; releaseHeld() gives back the mask from before. A held SIGTTOU would let a
// background job set the terminal's modes, and a held SIGTTIN let it wait on input it cannot
// read with the terminal raw.
void holdAll() noexcept {
  sigset_t held;
  sigfillset(&held);
  for (const int signal : kFaultSignals) sigdelset(&held, signal);
  sigdelset(&held, SIGTTOU);
  sigdelset(&held, SIGTTIN);
  ::sigprocmask(SIG_BLOCK, &held, &state.heldFrom);
  state.holding = true;
  for (const int signal : kFaultSignals) install(signal, onEndSignal);
}

// The other handlers go in while their signals are held (since the guard was made), so that
// none meets a handler half set; then the mask is as it was.
void installAll() {
  for (int signal : kEndSignals) {
    if (!state.installed[signal]) install(signal, onEndSignal);  // the faults' are in already
  }
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) install(signal, onEndSignal);
  for (int signal : kIgnoredSignals) install(signal, SIG_IGN);
  install(SIGTSTP, onSuspend);
  install(SIGCONT, onContinue);
  install(SIGWINCH, onResize);
  releaseHeld();
}

void uninstallAll() noexcept {
  for (int signal = 1; signal < NSIG; ++signal) {
    if (!state.installed[signal]) continue;
    ::sigaction(signal, &state.previous[signal], nullptr);
    state.installed[signal] = false;
  }
}

// Held back while a frame is written: a stop in the middle would give the terminal back inside
// an escape sequence. The ending signals are not held, so that they act even while the
// terminal takes no output.
sigset_t blockedWhileWriting() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigaddset(&set, SIGCONT);
  return set;
}

void closeWakePipe() {
  if (state.wakeRead >= 0) ::close(state.wakeRead);
  if (state.wakeWrite >= 0) ::close(state.wakeWrite);
  state.wakeRead = state.wakeWrite = -1;
}

void restoreAtExit() {
  if (state.active) {
    state.active = 0;
    giveBack(TCSAFLUSH);
  }
}

// Started in the background (estate &), the program waits its turn before it changes anything:
// setting the modes it found stops the job with SIGTTOU, the terminal untouched, until the shell
// brings it to the foreground (fg), and nothing is held meanwhile, so that any signal still
// acts on the stopped job. Where the terminal allows it anyway (SIGTTOU ignored), it goes on as
// the system lets it.
void waitForForeground(int fd) noexcept {
  for (;;) {
    const pid_t foreground = ::tcgetpgrp(fd);
    if (foreground < 0 || foreground == ::getpgrp()) return;
    if (::tcsetattr(fd, TCSANOW, &state.original) == 0) return;
    if (errno != EINTR) return;
  }
}

[[noreturn]] void fail(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

TerminalGuard::TerminalGuard(int inputFd, int outputFd) : inputFd_(inputFd), outputFd_(outputFd) {
  if (state.active) throw std::logic_error("the terminal is already taken over");
  state.inputFd = inputFd;
  state.outputFd = outputFd;
  if (::tcgetattr(inputFd, &state.original) != 0) fail("reading the terminal's modes");
  waitForForeground(inputFd);
  termios raw = state.original;
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON |
                                        IXOFF | IXANY | PARMRK | kUpperToLower);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN | ISIG);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  state.raw = raw;

  int wake[2];
  if (::pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) fail("creating the wake pipe");
  state.wakeRead = wake[0];
  state.wakeWrite = wake[1];

  static const bool registered = std::atexit(restoreAtExit) == 0;
  (void)registered;

  // Every signal but the faults', TTOU and TTIN is held until the first frame is out, and their
  // handlers go in then (write): the first screen does not wait for one system call for each
  // signal, and no signal meanwhile finds the terminal in raw mode without a handler to give it
  // back.
  holdAll();
  setClosingSequence(kDefaultClosing);

  if (::tcsetattr(inputFd, TCSANOW, &raw) != 0) {
    const int error = errno;
    uninstallAll();
    releaseHeld();
    closeWakePipe();
    errno = error;
    fail("setting the terminal's modes");
  }
  state.suspended = 0;
  state.resized = 0;
  state.active = 1;
}

TerminalGuard::~TerminalGuard() { restore(); }

void TerminalGuard::restore() noexcept {
  // Ended before its first frame, every signal but the faults' is held already.
  const bool holding = state.holding;
  sigset_t previous;
  if (!holding) {
    const sigset_t all = blockedWhileWriting();
    ::sigprocmask(SIG_BLOCK, &all, &previous);
  }
  if (state.active) {
    // Still active meanwhile: an ending signal while the terminal drains gives it back at once.
    giveBack(TCSAFLUSH);
    state.active = 0;
    uninstallAll();
    closeWakePipe();
  }
  if (holding) {
    releaseHeld();
  } else {
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
  }
}

void TerminalGuard::setClosingSequence(std::string_view bytes) {
  // No handler may see the sequence half copied (before the first frame every signal is held
  // already, but for a fault's, which this copy does not raise); this never waits.
  const bool holding = state.holding;
  sigset_t previous;
  if (!holding) {
    sigset_t all;
    sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &previous);
  }
  state.closingLength = std::min(bytes.size(), kClosingCapacity);
  std::memcpy(state.closing, bytes.data(), state.closingLength);
  if (!holding) ::sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void TerminalGuard::write(std::string_view bytes) {
  if (state.holding) {
    // The first frame, every signal still held: what the terminal takes at once, then the
    // handlers go in, before any wait on a terminal that takes no more.
    state.writing = 1;
    bytes.remove_prefix(writeWithoutWaiting(outputFd_, bytes));
    if (bytes.empty()) state.writing = 0;  // else the rest follows, the frame still open
    installAll();
    if (bytes.empty()) return;
  }
  const sigset_t all = blockedWhileWriting();
  sigset_t previous;
  ::sigprocmask(SIG_BLOCK, &all, &previous);
  state.writing = 1;
  const bool written = writeAll(outputFd_, bytes.data(), bytes.size());
  state.writing = 0;
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
  if (!written) throw TerminalLost{};
}

WindowSize TerminalGuard::windowSize() const {
  winsize size{};
  if (::ioctl(outputFd_, TIOCGWINSZ, &size) != 0) return {};
  return WindowSize{size.ws_row, size.ws_col};
}

bool TerminalGuard::takeResize() {
  if (!state.resized) return false;
  state.resized = 0;
  return true;
}

void TerminalGuard::setBeforeEnding(void (*action)() noexcept) { state.beforeEnding = action; }

int TerminalGuard::wakeFd() const { return state.wakeRead; }

void TerminalGuard::drainWake() {
  char buffer[64];
  while (::read(state.wakeRead, buffer, sizeof buffer) > 0) {
  }
}

}  // namespace domuscan
