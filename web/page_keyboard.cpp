// PageKeyboard: the frame shown, then the page's next key event.
#include "web/page_keyboard.h"

#include "web/browser_keys.h"

namespace domuscan {

// Shows the frame if anything in it changed, then serves keys from a queue that page events refill
// when empty.
void PageKeyboard::present() {
  const PageFrame& frame = screen_.frame(console_);
  if (!frame.rows.empty() || frame.borderChanged || frame.cursorChanged || frame.bells != 0)
    port_.show(frame);
}

Key PageKeyboard::readKey() {
  present();
  while (keys_.empty()) {
    const KeyEvent event = port_.nextEvent();
    if (event.paste) {
      paste_.paste(event.key, keys_);
      continue;
    }
    // A lone Shift adds nothing and the wait goes on; Alt+a adds Escape, then a for the next call.
    for (const Key key : keysOfEvent(event.key, event.modifiers)) keys_.push_back(key);
  }
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void PageKeyboard::discardTypeAhead() {
  present();
  port_.dropEvents();
  keys_.clear();
}

}  // namespace domuscan
