// Every terminal's key sequences, in one table.
#include "terminal/key_sequences.h"

namespace domuscan::key_sequences {

namespace {

constexpr Key named(KeyName name) { return Key::named(name); }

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

}  // namespace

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

}  // namespace domuscan::key_sequences
