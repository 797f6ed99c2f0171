// The program entry: the real terminal wired into the program.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "app/arguments.h"
#include "console/text_console.h"
#include "dialogs/front_end.h"
#include "dialogs/main_menu.h"
#include "store/data_file.h"
#include "store/file_store.h"
#include "store/folder_lock.h"
#include "store/posix_folder.h"
#include "store/rescue_file.h"
#include "terminal/terminal_guard.h"
#include "terminal/terminal_keyboard.h"
#include "terminal/terminal_traits.h"

namespace {

// The terminal as the program's front end: keys decoded from the tty, the console rendered on
// it when a key is awaited, ESTATE in the current folder (whose lock main holds), and at the
// end the last screen shown and the terminal given back.
class TerminalFrontEnd final : public domuscan::FrontEnd {
 public:
  TerminalFrontEnd(domuscan::TerminalKeyboard& keyboard, domuscan::TerminalGuard& guard,
                   std::optional<std::string>& leftUnsavedIn)
      : keyboard_(keyboard), guard_(guard), leftUnsavedIn_(leftUnsavedIn) {}
  domuscan::Keyboard& keyboard() override { return keyboard_; }
  domuscan::DataFolder& dataFolder() override { return domuscan::currentFolder(); }
  void ended(const domuscan::TextConsole&, int) override {
    keyboard_.present();
    guard_.restore();
  }
  // Told on standard error once the terminal is given back.
  void leftUnsaved(const std::string& path) override { leftUnsavedIn_ = path; }
  // For the ending signals' handler (beforeEnding).
  void keepUnsaved(std::string_view contents) override { domuscan::keepForEndingSignal(contents); }
  const char* writeKeptUnsaved() override { return domuscan::writeKeptRescue(); }

 private:
  domuscan::TerminalKeyboard& keyboard_;
  domuscan::TerminalGuard& guard_;
  std::optional<std::string>& leftUnsavedIn_;
};

void writeError(std::string_view text) noexcept {
  while (!text.empty()) {
    const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

// An ending signal, once the terminal is given back: no fresh file of a save left behind, and
// the listings not saved in the rescue file, named on standard error.
void beforeEnding() noexcept {
  domuscan::removeUnfinishedSave();
  if (const char* path = domuscan::writeKeptRescue()) {
    writeError("estate: the listings not saved are in ");
    writeError(path);
    writeError("\n");
  }
}

int runOnTerminal(const domuscan::TerminalTraits& traits,
                  std::optional<std::string>& leftUnsavedIn) {
  using namespace domuscan;
  TerminalGuard guard(STDIN_FILENO, STDOUT_FILENO);
  guard.setBeforeEnding(beforeEnding);
  TextConsole console;
  TerminalKeyboard keyboard(console, guard, traits);
  TerminalFrontEnd frontEnd(keyboard, guard, leftUnsavedIn);
  return runProgram(console, frontEnd);
}

// After the terminal went away with listings not saved: where they are, for a log or a pipe
// that still takes standard error.
void tellLeftUnsaved(const std::optional<std::string>& path) {
  if (!path) return;
  if (path->empty()) {
    std::fputs("estate: the listings not saved could not be written to a file\n", stderr);
  } else {
    std::fprintf(stderr, "estate: the listings not saved are in %s\n", path->c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Verbs and arguments are answered before the terminal is taken over.
  if (const std::optional<int> status = domuscan::handleArguments(argc, argv)) return *status;

  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fputs("estate: needs an interactive terminal (standard input and output)\n", stderr);
    return 1;
  }
  const domuscan::TerminalTraits traits = domuscan::terminalTraits(domuscan::processEnvironment());
  if (!traits.cursorAddress) {
    std::fputs(domuscan::cannotPlaceCursorMessage(std::getenv("TERM")).c_str(), stderr);
    return 1;
  }
  // One program at a time in a folder, for the whole run: a second one would lose the first
  // one's listings at its save. Where the file system takes no lock, the program runs without;
  // where the lock exists but cannot be taken, it does not run.
  // The folder is the one the saves write into: an ESTATE that links into another folder
  // shares that folder's lock.
  const domuscan::FolderLock lock =
      domuscan::FolderLock::acquire(domuscan::dataFileFolder(domuscan::kDataFileName));
  if (lock.state() == domuscan::FolderLock::State::HeldByOther) {
    std::fprintf(stderr, "estate: %s\n", lock.heldByOtherMessage().c_str());
    return 1;
  }
  if (lock.state() == domuscan::FolderLock::State::Refused) {
    std::fprintf(stderr, "estate: %s\n", lock.reason().c_str());
    return 1;
  }
  std::optional<std::string> leftUnsaved;
  try {
    return runOnTerminal(traits, leftUnsaved);
  } catch (const domuscan::BreakWhileTooSmall&) {
    tellLeftUnsaved(leftUnsaved);
    return 0;  // the guard has given the terminal back
  } catch (const domuscan::TerminalLost&) {
    tellLeftUnsaved(leftUnsaved);
    return 1;  // nothing left to show anything on
  } catch (const std::exception& error) {
    // The guard has given the terminal back while the stack unwound.
    std::fprintf(stderr, "estate: %s\n", error.what());
    tellLeftUnsaved(leftUnsaved);
    return 1;
  } catch (...) {
    std::fputs("estate: stopped by an unexpected error\n", stderr);
    tellLeftUnsaved(leftUnsaved);
    return 1;
  }
}
