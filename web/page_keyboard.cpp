// PageKeyboard: the frame shown, then the page's next key event.
#include "web/page_keyboard.h"

#include <string_view>

#include "codepage/cp437.h"
#include "codepage/utf8.h"
#include "web/browser_keys.h"

namespace domuscan {

namespace {

// A paste's text through the paste rule: each character as its code, until nothing more of it
// can reach the entry (however long the paste, that is soon).
void pasteKeys(std::string_view text, PasteRule& rule, std::deque<Key>& keys) {
  rule.start(keys);
  while (!text.empty() && !rule.full()) {
    const Utf8Character decoded = decodeUtf8(text);
    if (decoded.status == Utf8Character::Status::Incomplete) break;
    int code = PasteRule::kWithoutCode;
    if (decoded.status == Utf8Character::Status::Complete) {
      if (decoded.character < 0x80) {
        code = static_cast<int>(decoded.character);
      } else if (const auto glyph = cp437FromUnicode(decoded.character); glyph && *glyph >= 128) {
        code = *glyph;
      }
    }
    rule.character(code, keys);
    text.remove_prefix(decoded.length);
  }
}

}  // namespace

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
      pasteKeys(event.key, paste_, keys_);
      continue;
    }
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
