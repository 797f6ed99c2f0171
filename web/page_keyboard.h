#pragma once
// The browser page's keyboard: shows the frame, then waits for the page's next key event.
#include <deque>
#include <string>

#include "console/keyboard.h"
#include "console/paste_rule.h"
#include "console/text_console.h"
#include "web/page_screen.h"

namespace domuscan {

// One event as the page took it: a key event, or a paste handed over whole.
struct KeyEvent {
  std::string key;         // the event's key value; of a paste, its whole text (UTF-8)
  unsigned modifiers = 0;  // BrowserModifier bits
  bool paste = false;
};

// What the page does for the keyboard: the page's own side, in JavaScript.
class PagePort {
 public:
  virtual ~PagePort() = default;
  // Writes the changed rows, the border, the cursor and the bells of the frame into the page.
  virtual void show(const PageFrame& frame) = 0;
  // The next key event in the order typed, waiting for one if none is kept.
  virtual KeyEvent nextEvent() = 0;
  // Waits a moment, then drops the events kept but not yet taken.
  virtual void dropEvents() = 0;
};

class PageKeyboard final : public Keyboard {
 public:
  PageKeyboard(TextConsole& console, PagePort& port) : console_(console), port_(port) {}

  // Shows the frame, then gives the next key (an event may give two: Alt with a character; a
  // paste gives the keys of the paste rule, console/paste_rule.h).
  Key readKey() override;
  void discardTypeAhead() override;
  // Shows what changed since the last frame (the program's end leaves its last screen so).
  void present();

 private:
  TextConsole& console_;
  PagePort& port_;
  PageScreen screen_;
  std::deque<Key> keys_;
  PasteRule paste_;
};

}  // namespace domuscan
