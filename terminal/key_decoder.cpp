// Bytes into keys: single bytes, UTF-8 characters, escape sequences (their meanings are in
// key_sequences.cpp) and bracketed paste.
#include "terminal/key_decoder.h"

#include <cstdint>

#include "codepage/cp437.h"
#include "codepage/utf8.h"
#include "terminal/key_sequences.h"

namespace domuscan {

namespace {

using namespace key_sequences;

// Longer than any key sequence: beyond it the sequence is garbage and dropped up to its end.
constexpr std::size_t kMaxSequence = 32;
constexpr std::string_view kPasteEnd = "\x1b[201~";

enum class Outcome { Complete, Incomplete };

struct Step {
  Outcome outcome = Outcome::Complete;
  std::size_t length = 0;                  // bytes used
  Key key = Key::named(KeyName::Ignored);  // Ignored: nothing to deliver
};

constexpr Key named(KeyName name) { return Key::named(name); }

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
        paste_.character(c, keys);
        continue;
      }
      // CR LF is one Enter, as CR and LF alone are.
      const bool lineFeedAfterCr = c == '\n' && afterCr_;
      afterCr_ = c == '\r';
      if (lineFeedAfterCr) continue;
      const Key key = Key::fromByte(c);
      if (key.name != KeyName::Ignored) keys.push_back(key);
      continue;
    }
    afterCr_ = false;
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
      paste_.start(keys);
    } else if (step.key.name != KeyName::Ignored) {
      keys.push_back(step.key);
    }
    start += step.length;
  }
  pending_.erase(0, start);
}

std::size_t KeyDecoder::pasteStep(std::string_view bytes, std::deque<Key>& keys) {
  const auto first = static_cast<unsigned char>(bytes[0]);
  if (first == 0x1B) {
    if (bytes.size() < kPasteEnd.size() && kPasteEnd.substr(0, bytes.size()) == bytes) return 0;
    paste_.interrupted();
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
    paste_.character(first, keys);
    return 1;
  }
  if (!utf8_) {
    paste_.character(PasteRule::kWithoutCode, keys);
    return 1;
  }
  const Utf8Character decoded = decodeUtf8(bytes);
  if (decoded.status == Utf8Character::Status::Incomplete) return 0;
  const auto code = decoded.status == Utf8Character::Status::Complete
                        ? cp437FromUnicode(decoded.character)
                        : std::nullopt;
  paste_.character(code && *code >= 128 ? *code : PasteRule::kWithoutCode, keys);
  return decoded.length;
}

void KeyDecoder::expire(std::deque<Key>& keys) {
  afterCr_ = false;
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
  if (afterCr_) return kLineFeedAfterCrMilliseconds;
  return pending_ == "\x1b" || pending_ == "\x1b\x1b" ? kEscapeWaitMilliseconds
                                                      : kSequenceWaitMilliseconds;
}

void KeyDecoder::reset() {
  afterCr_ = false;
  pending_.clear();
  skipping_ = false;
  pasting_ = false;
}

}  // namespace domuscan
