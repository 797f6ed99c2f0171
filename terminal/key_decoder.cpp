// The sequences understood, by the terminals that send them ("m" is the xterm modifier
// parameter: 1 + 1 shift + 2 alt + 4 ctrl, so 5 is Ctrl):
//   arrows       ESC[A-D  ESC OA-OD  ESC[1;mA-D  ESC[mA-D (old xterm)  ESC[a-d (rxvt shift)
//   Ctrl+arrows  ESC[1;5C ESC[1;5D  ESC Oc ESC Od (rxvt)  ESC O5C ESC O5D
//   Home         ESC[H  ESC OH  ESC[1~ (screen, Linux)  ESC[7~ (rxvt)
//   End          ESC[F  ESC OF  ESC[4~ (screen, Linux)  ESC[8~ (rxvt)
//   Ctrl+Home    ESC[1;5H  ESC[1;5~  ESC[7;5~  ESC[7^ (rxvt)
//   Ctrl+End     ESC[1;5F  ESC[4;5~  ESC[8;5~  ESC[8^ (rxvt)
//   Ins Del      ESC[2~ ESC[3~ (any modifier)
//   PgDn         ESC[6~ ignored; with Ctrl ESC[6;5~  ESC[6^ (rxvt)
//   F1-F4        ESC OP-OS  ESC[11~-ESC[14~  ESC[[A-ESC[[D (Linux)  ESC[1;mP-S
//   F5-F12       ESC[15~ ESC[17~-ESC[21~ ESC[23~ ESC[24~  ESC[[E (Linux F5)
//   keypad       ESC OM (Enter), ESC Oj-Oy (* + , - . / 0-9), ESC OX (=); LF (tmux's keypad
//                Enter) is Enter too
//   PuTTY        ESC OC ESC OD for Ctrl+Right and Ctrl+Left (the cursor keys are in normal
//                mode, so only Ctrl sends these)
//   st           ESC[P (Delete), ESC[4h (Insert), ESC[J (Ctrl+End): st's keys with its keypad
//                mode off, as the program leaves it; no other key of any terminal sends them
//   Alt          with a cursor key (rxvt) ESC and the key's sequence
//   paste        ESC[200~ ... ESC[201~ (bracketed paste): the text between is pasted text, its
//                line ends and tabs blanks, its controls and escape sequences dropped, never keys
// Any other complete sequence (CSI ... final, SS3 x) is dropped whole. ESC before a character
// that cannot start a sequence is the Esc key and then that character: Esc typed quickly before
// a letter arrives so, and so does Alt+letter, which cannot be told from it.
#include "terminal/key_decoder.h"

#include <cstdint>

#include "codepage/cp437.h"
#include "codepage/utf8.h"
#include "console/line_input.h"

namespace domuscan {

namespace {

// Longer than any key sequence: beyond it the sequence is garbage and dropped up to its end.
constexpr std::size_t kMaxSequence = 32;
constexpr std::string_view kPasteEnd = "\x1b[201~";
// No entry takes more of one paste than this (the position moves right with each character
// taken): the rest of a paste, however long, is dropped as it is read.
constexpr std::size_t kMaxPasted = LineInput::kMaxEntry + 1;

enum class Outcome { Complete, Incomplete };

struct Step {
  Outcome outcome = Outcome::Complete;
  std::size_t length = 0;                  // bytes used
  Key key = Key::named(KeyName::Ignored);  // Ignored: nothing to deliver
};

constexpr Key named(KeyName name) { return Key::named(name); }

constexpr bool isFinal(unsigned char c) { return c >= 0x40 && c <= 0x7E; }
constexpr bool isParameter(unsigned char c) { return c >= 0x30 && c <= 0x3F; }
constexpr bool isIntermediate(unsigned char c) { return c >= 0x20 && c <= 0x2F; }

struct Parameters {
  int first = 1;     // the key number; 1 when absent
  int modifier = 1;  // 1 none, 5 Ctrl
  int count = 0;
  bool privateMarker = false;
};

Parameters readParameters(std::string_view text) {
  Parameters p;
  int index = 0;
  int value = -1;
  const auto store = [&] {
    if (index == 0 && value >= 0) p.first = value;
    if (index == 1 && value >= 0) p.modifier = value;
    ++index;
    value = -1;
  };
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      if (value > 9999) value = 9999;
    } else if (c == ';') {
      store();
    } else {
      p.privateMarker = true;  // < = > ? and ':' belong to replies and other protocols
    }
  }
  if (!text.empty()) store();
  p.count = index;
  return p;
}

constexpr bool hasCtrl(int modifier) { return modifier >= 2 && ((modifier - 1) & 4) != 0; }
constexpr bool hasShift(int modifier) { return modifier >= 2 && ((modifier - 1) & 1) != 0; }

Key functionKey(int modifier) {
  return hasShift(modifier) ? named(KeyName::Ignored) : named(KeyName::Function);
}

// A key of the ESC [ n ~ family (also rxvt's ESC [ n ^ for Ctrl and ESC [ n $ for Shift).
Key tildeKey(int number, int modifier) {
  const bool ctrl = hasCtrl(modifier);
  switch (number) {
    case 1:
    case 7: return named(ctrl ? KeyName::CtrlHome : KeyName::Home);
    case 4:
    case 8: return named(ctrl ? KeyName::CtrlEnd : KeyName::End);
    case 2: return named(KeyName::Insert);
    case 3: return named(KeyName::Delete);
    case 6: return named(ctrl ? KeyName::CtrlPageDown : KeyName::Ignored);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    case 23:
    case 24: return functionKey(modifier);
    default: return named(KeyName::Ignored);
  }
}

// A key whose meaning is in its final byte: cursor keys, Home, End, F1-F4.
Key letterKey(unsigned char final, int modifier) {
  const bool ctrl = hasCtrl(modifier);
  switch (final) {
    case 'A': return named(KeyName::Up);
    case 'B': return named(KeyName::Down);
    case 'C': return named(ctrl ? KeyName::CtrlRight : KeyName::Right);
    case 'D': return named(ctrl ? KeyName::CtrlLeft : KeyName::Left);
    case 'H': return named(ctrl ? KeyName::CtrlHome : KeyName::Home);
    case 'F': return named(ctrl ? KeyName::CtrlEnd : KeyName::End);
    case 'P':
    case 'Q':
    case 'R':
    case 'S': return functionKey(modifier);
    default: return named(KeyName::Ignored);
  }
}

Key csiKey(std::string_view parameters, std::string_view intermediates, unsigned char final) {
  const Parameters p = readParameters(parameters);
  if (p.privateMarker || !intermediates.empty()) return named(KeyName::Ignored);
  switch (final) {
    case '~':
      if (p.first == 200 && p.count == 1) return named(KeyName::PasteStart);
      return tildeKey(p.first, p.modifier);
    // st with its keypad mode off.
    case 'P':
      if (p.count == 0) return named(KeyName::Delete);
      break;
    case 'J':
      if (p.count == 0) return named(KeyName::CtrlEnd);
      break;
    case 'h':
      if (p.count == 1 && p.first == 4) return named(KeyName::Insert);
      return named(KeyName::Ignored);
    case '^': return tildeKey(p.first, 5);
    case '$': return tildeKey(p.first, 2);
    case 'a': return named(KeyName::Up);
    case 'b': return named(KeyName::Down);
    case 'c': return named(KeyName::Right);
    case 'd': return named(KeyName::Left);
    default: break;
  }
  // Old xterm sent the modifier as the only parameter: ESC [ 5 C.
  return letterKey(final, p.count == 1 ? p.first : p.modifier);
}

Key ss3Key(std::string_view parameters, unsigned char final) {
  const Parameters p = readParameters(parameters);
  if (p.privateMarker) return named(KeyName::Ignored);
  const int modifier = p.count == 0 ? 1 : p.count == 1 ? p.first : p.modifier;
  switch (final) {
    case 'a': return named(KeyName::Up);
    case 'b': return named(KeyName::Down);
    case 'c': return named(KeyName::CtrlRight);
    case 'd': return named(KeyName::CtrlLeft);
    case 'M': return named(KeyName::Enter);
    case 'C':
    case 'D':
      // With the cursor keys in normal mode, ESC O C and ESC O D come only from PuTTY's Ctrl.
      if (p.count == 0) return named(final == 'C' ? KeyName::CtrlRight : KeyName::CtrlLeft);
      break;
    case 'X': return Key::character('=');
    default: break;
  }
  if (final >= 'j' && final <= 'y')
    return Key::character(static_cast<std::uint8_t>("*+,-./0123456789"[final - 'j']));
  return letterKey(final, modifier);
}

// The bytes that end a key's ESC O sequence in some terminal: cursor keys, Home, End, F1-F4,
// the keypad, rxvt's Ctrl+arrows.
constexpr bool isSs3Final(unsigned char c) {
  return (c >= 'A' && c <= 'D') || c == 'F' || c == 'H' || c == 'M' || (c >= 'P' && c <= 'S') ||
         c == 'X' || (c >= 'a' && c <= 'd') || (c >= 'j' && c <= 'y');
}

// ESC [ ... or ESC O ...: parameters, intermediates, a final byte. A byte that cannot belong
// to a sequence ends it early: what came before it is dropped and that byte is read anew.
Step escapeSequence(std::string_view bytes, bool ss3) {
  std::size_t i = 2;
  const std::size_t parametersStart = i;
  while (i < bytes.size() && isParameter(static_cast<unsigned char>(bytes[i]))) ++i;
  const std::size_t parametersEnd = i;
  while (i < bytes.size() && isIntermediate(static_cast<unsigned char>(bytes[i]))) {
    // rxvt ends Shift+key sequences with '$', which is otherwise an intermediate byte.
    if (!ss3 && bytes[i] == '$' && i == parametersEnd && i > parametersStart) break;
    ++i;
  }
  if (i >= bytes.size()) return Step{Outcome::Incomplete, 0, {}};
  const auto final = static_cast<unsigned char>(bytes[i]);
  // ESC O before what no terminal sends after it: Esc typed quickly before a word that starts
  // with O ("OEM", "O'BRIEN"), so Esc and then the O and what follows, read anew.
  if (ss3 && parametersEnd == parametersStart && (i > parametersEnd || !isSs3Final(final))) {
    return Step{Outcome::Complete, 1, named(KeyName::Escape)};
  }
  const std::string_view parameters =
      bytes.substr(parametersStart, parametersEnd - parametersStart);
  const std::string_view intermediates = bytes.substr(parametersEnd, i - parametersEnd);
  if (!ss3 && final == '$' && intermediates.empty()) {
    return Step{Outcome::Complete, i + 1, csiKey(parameters, {}, '$')};
  }
  if (!isFinal(final)) return Step{Outcome::Complete, i, named(KeyName::Ignored)};
  if (ss3) {
    return Step{Outcome::Complete, i + 1,
                intermediates.empty() ? ss3Key(parameters, final) : named(KeyName::Ignored)};
  }
  return Step{Outcome::Complete, i + 1, csiKey(parameters, intermediates, final)};
}

// One UTF-8 character: its code page 437 code if that is 128 to 255, else the bell.
Step utf8Character(std::string_view bytes) {
  const Utf8Character decoded = decodeUtf8(bytes);
  switch (decoded.status) {
    case Utf8Character::Status::Incomplete: return Step{Outcome::Incomplete, 0, {}};
    case Utf8Character::Status::Invalid:
      return Step{Outcome::Complete, decoded.length, named(KeyName::Bell)};
    case Utf8Character::Status::Complete: break;
  }
  const auto code = cp437FromUnicode(decoded.character);
  if (code && *code >= 128) return Step{Outcome::Complete, decoded.length, Key::character(*code)};
  // The pictures of the control codes never enter as control codes.
  return Step{Outcome::Complete, decoded.length, named(KeyName::Bell)};
}

Step nextKey(std::string_view bytes, bool utf8) {
  const auto first = static_cast<unsigned char>(bytes[0]);
  if (first != 0x1B) {
    if (first < 0x80) return Step{Outcome::Complete, 1, Key::fromByte(first)};
    if (!utf8) return Step{Outcome::Complete, 1, named(KeyName::Bell)};
    return utf8Character(bytes);
  }
  if (bytes.size() == 1) return Step{Outcome::Incomplete, 0, {}};
  const auto second = static_cast<unsigned char>(bytes[1]);
  if (second == '[') {
    // The Linux console's F1-F5: ESC [ [ A to ESC [ [ E.
    if (bytes.size() >= 3 && bytes[2] == '[') {
      if (bytes.size() == 3) return Step{Outcome::Incomplete, 0, {}};
      const auto final = static_cast<unsigned char>(bytes[3]);
      if (!isFinal(final)) return Step{Outcome::Complete, 3, named(KeyName::Ignored)};
      return Step{
          Outcome::Complete, 4,
          final >= 'A' && final <= 'E' ? named(KeyName::Function) : named(KeyName::Ignored)};
    }
    return escapeSequence(bytes, false);
  }
  if (second == 'O') return escapeSequence(bytes, true);
  if (second == 0x1B) {
    // rxvt sends Alt with a cursor key as ESC and the key's sequence: the key as with xterm's
    // Alt modifier. Two ESC alone are two Esc keys, once the pause shows that nothing follows.
    if (bytes.size() == 2) return Step{Outcome::Incomplete, 0, {}};
    if (bytes[2] == '[' || bytes[2] == 'O') {
      const Step inner = nextKey(bytes.substr(1), utf8);
      if (inner.outcome == Outcome::Incomplete) return inner;
      return Step{Outcome::Complete, inner.length + 1, inner.key};
    }
  }
  if (second >= 0x80 && utf8) {
    // Alt with a non-ASCII character: one key that means nothing, not Esc and a character.
    const Step inner = utf8Character(bytes.substr(1));
    if (inner.outcome == Outcome::Incomplete) return inner;
    return Step{Outcome::Complete, inner.length + 1, named(KeyName::Ignored)};
  }
  // ESC before a character, a control code, a blank or another ESC: the Esc key, then that
  // byte anew.
  return Step{Outcome::Complete, 1, named(KeyName::Escape)};
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, std::deque<Key>& keys) {
  for (const char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    if (skipping_) {
      if (isFinal(c)) {
        skipping_ = false;
        continue;
      }
      if (isParameter(c) || isIntermediate(c)) continue;
      skipping_ = false;  // a byte that cannot belong to the sequence: read it anew
    }
    // A key is at most a few bytes: decode as soon as it can be complete.
    if (pending_.empty() && c != 0x1B && c < 0x80) {
      if (pasting_) {
        pasteByte(c, keys);
        continue;
      }
      const Key key = Key::fromByte(c);
      if (key.name != KeyName::Ignored) keys.push_back(key);
      continue;
    }
    pending_ += byte;
    decode(keys);
  }
}

void KeyDecoder::decode(std::deque<Key>& keys) {
  std::size_t start = 0;
  while (start < pending_.size()) {
    const std::string_view rest = std::string_view(pending_).substr(start);
    if (pasting_) {
      const std::size_t used = pasteStep(rest, keys);
      if (used == 0) break;
      start += used;
      continue;
    }
    const Step step = nextKey(rest, utf8_);
    if (step.outcome == Outcome::Incomplete) {
      if (pending_.size() - start > kMaxSequence) {
        // Garbage, not a key: drop it and whatever belongs to it still.
        skipping_ = true;
        start = pending_.size();
      }
      break;
    }
    if (step.key.name == KeyName::PasteStart) {
      pasting_ = true;
      pasteAfterCr_ = false;
      pastedCount_ = 0;
      pastedWithoutCode_ = false;
    }
    if (step.key.name != KeyName::Ignored) keys.push_back(step.key);
    start += step.length;
  }
  pending_.erase(0, start);
}

std::size_t KeyDecoder::pasteStep(std::string_view bytes, std::deque<Key>& keys) {
  const auto first = static_cast<unsigned char>(bytes[0]);
  if (first == 0x1B) {
    if (bytes.size() < kPasteEnd.size() && kPasteEnd.substr(0, bytes.size()) == bytes) return 0;
    pasteAfterCr_ = false;
    if (bytes.substr(0, kPasteEnd.size()) == kPasteEnd) {
      pasting_ = false;
      return kPasteEnd.size();
    }
    // An escape sequence inside a paste is neither a key nor text: dropped whole (of ESC before
    // anything but '[', the ESC alone).
    if (bytes.size() < 2) return 0;
    if (bytes[1] != '[') return 1;
    std::size_t i = 2;
    while (i < bytes.size() && (isParameter(static_cast<unsigned char>(bytes[i])) ||
                                isIntermediate(static_cast<unsigned char>(bytes[i])))) {
      ++i;
    }
    if (i >= bytes.size()) {
      if (bytes.size() <= kMaxSequence) return 0;
      skipping_ = true;  // garbage: dropped up to its end, as outside a paste
      return bytes.size();
    }
    return isFinal(static_cast<unsigned char>(bytes[i])) ? i + 1 : i;
  }
  if (first < 0x80) {
    pasteByte(first, keys);
    return 1;
  }
  pasteAfterCr_ = false;
  if (!utf8_) {
    pasteWithoutCode(keys);
    return 1;
  }
  const Utf8Character decoded = decodeUtf8(bytes);
  if (decoded.status == Utf8Character::Status::Incomplete) return 0;
  const auto code = decoded.status == Utf8Character::Status::Complete
                        ? cp437FromUnicode(decoded.character)
                        : std::nullopt;
  if (code && *code >= 128) {
    pasteCharacter(*code, keys);
  } else {
    pasteWithoutCode(keys);
  }
  return decoded.length;
}

void KeyDecoder::pasteByte(unsigned char c, std::deque<Key>& keys) {
  // CR, LF and CR LF are each one line end.
  const bool lineFeedAfterCr = c == '\n' && pasteAfterCr_;
  pasteAfterCr_ = c == '\r';
  if (lineFeedAfterCr) return;
  if (c == '\r' || c == '\n' || c == '\t') {
    pasteCharacter(' ', keys);
  } else if (c >= 0x20 && c < 0x7F) {
    pasteCharacter(c, keys);
  }
  // Any other control code is not text: dropped.
}

void KeyDecoder::pasteCharacter(unsigned char code, std::deque<Key>& keys) {
  if (pastedCount_ >= kMaxPasted) return;
  ++pastedCount_;
  keys.push_back(Key::pasted(code));
}

void KeyDecoder::pasteWithoutCode(std::deque<Key>& keys) {
  if (pastedWithoutCode_) return;
  pastedWithoutCode_ = true;
  keys.push_back(named(KeyName::PastedWithoutCode));
}

void KeyDecoder::expire(std::deque<Key>& keys) {
  if (pasting_) {
    // A paste whose end never came (the terminal's end marker lost, or the start typed by
    // hand): after a pause in it, what follows is typed again. A part of a character is lost.
    pasting_ = false;
    pending_.clear();
    return;
  }
  if (pending_.empty()) return;
  if (pending_ == "\x1b" || pending_ == "\x1b\x1b") {
    keys.insert(keys.end(), pending_.size(), named(KeyName::Escape));
  } else if (pending_ == "\x1bO" || pending_ == "\x1b[") {
    // Esc, then a letter or a bracket typed quickly: both keys.
    keys.push_back(named(KeyName::Escape));
    keys.push_back(Key::character(static_cast<std::uint8_t>(pending_[1])));
  } else if (static_cast<unsigned char>(pending_[0]) >= 0x80) {
    keys.push_back(named(KeyName::Bell));
  }
  pending_.clear();
}

int KeyDecoder::waitMilliseconds() const {
  if (pasting_) return kPasteWaitMilliseconds;
  return pending_ == "\x1b" || pending_ == "\x1b\x1b" ? kEscapeWaitMilliseconds
                                                      : kSequenceWaitMilliseconds;
}

void KeyDecoder::reset() {
  pending_.clear();
  skipping_ = false;
  pasting_ = false;
}

}  // namespace domuscan
