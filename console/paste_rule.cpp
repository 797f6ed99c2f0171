// The paste rule: which characters of a paste reach the line editor, and as what.
#include "console/paste_rule.h"

#include <cstdint>

#include "codepage/cp437.h"
#include "codepage/utf8.h"

namespace domuscan {

// Turns the characters of a paste into keys on the caller's queue. Each paste begins with start,
// which clears the state left by the one before; character then takes one code at a time, and take
// counts what it queues. paste runs this whole path over UTF-8 text.
void PasteRule::start(std::deque<Key>& keys) {
  afterCr_ = false;
  taken_ = 0;
  withoutCode_ = false;
  keys.push_back(Key::named(KeyName::PasteStart));
}

void PasteRule::paste(std::string_view text, std::deque<Key>& keys) {
  start(keys);
  while (!text.empty() && !full()) {
    const Utf8Character decoded = decodeUtf8(text);
    if (decoded.status == Utf8Character::Status::Incomplete) break;
    int code = kWithoutCode;
    if (decoded.status == Utf8Character::Status::Complete) {
      if (decoded.character < 0x80) {
        code = static_cast<int>(decoded.character);
      } else if (const auto glyph = cp437FromUnicode(decoded.character); glyph && *glyph >= 128) {
        code = *glyph;
      }
    }
    character(code, keys);
    text.remove_prefix(decoded.length);
  }
}

void PasteRule::character(int code, std::deque<Key>& keys) {
  // CR LF gives one blank, queued by the CR; CR CR LF gives two.
  const bool lineFeedAfterCr = code == '\n' && afterCr_;
  afterCr_ = code == '\r';
  if (lineFeedAfterCr) return;
  if (code == kWithoutCode || (code >= 0x80 && code <= 0xFF)) {
    if (code != kWithoutCode) {
      take(Key::pasted(static_cast<std::uint8_t>(code)), keys);
    } else if (!withoutCode_) {
      // Not counted in taken_: a paste queues this key at most once.
      withoutCode_ = true;
      keys.push_back(Key::named(KeyName::PastedWithoutCode));
    }
    return;
  }
  if (code == '\r' || code == '\n' || code == '\t') {
    take(Key::pasted(' '), keys);
  } else if (code >= 0x20 && code < 0x7F) {
    take(Key::pasted(static_cast<std::uint8_t>(code)), keys);
  }
  // Any other control code is not text: dropped.
}

void PasteRule::take(Key key, std::deque<Key>& keys) {
  if (taken_ >= kMostTaken) return;
  ++taken_;
  keys.push_back(key);
}

}  // namespace domuscan
