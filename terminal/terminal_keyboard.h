#pragma once
// The real keyboard: shows the frame, then waits on the tty for the next key.
#include <deque>
#include <string>

#include "console/keyboard.h"
#include "console/text_console.h"
#include "terminal/key_decoder.h"
#include "terminal/renderer.h"
#include "terminal/terminal_guard.h"

namespace domuscan {

// Ctrl+C typed while the window is too small for the screen: the program ends as the break
// ends it, but the break's report cannot be drawn, so it ends at once (status 0).
struct BreakWhileTooSmall {};

class TerminalKeyboard : public Keyboard {
 public:
  // Scrolls what the window showed up into the terminal's scrollback, so that the program's
  // screens overwrite nothing of it.
  TerminalKeyboard(TextConsole& console, TerminalGuard& guard, TerminalTraits traits);

  // Shows the frame, then blocks until a key is typed. While the window is smaller than the
  // grid, keys typed before it shrank wait until it is large enough again; keys typed while the
  // notice is up are dropped with the bell, but for Ctrl+C (BreakWhileTooSmall).
  Key readKey() override;

  // Shows the frame, waits a quarter of a second, then drops every key typed so far.
  void discardTypeAhead() override;

  // Writes what changed since the last frame (the program's end shows its last screen so).
  void present();

 private:
  void takeWindowSize();
  // Waits up to `milliseconds` (-1: no limit) for input or a resize and handles what came.
  void wait(int milliseconds);
  // Decodes what the tty holds now, without waiting.
  void readWaitingInput();
  // Keys just decoded: queued, or while the window is too small dropped.
  void take(const std::deque<Key>& keys);

  TextConsole& console_;
  TerminalGuard& guard_;
  Renderer renderer_;
  KeyDecoder decoder_;
  std::deque<Key> keys_;
  std::string frame_;
};

}  // namespace domuscan
