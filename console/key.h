#pragma once
// A key as the line editor knows it: a character or a named key.
#include <cstdint>

namespace domuscan {

// What a key does in the line editor. The terminal decodes byte sequences into these; control
// codes typed as Ctrl+letter go through fromControl, so Ctrl+K and the Home key are one key.
enum class KeyName : std::uint8_t {
  Character,  // code holds the character, 1 to 255
  Enter,
  Backspace,
  Delete,
  Left,
  Right,
  Home,
  End,
  CtrlLeft,
  CtrlRight,
  CtrlEnd,
  Escape,
  Tab,
  Insert,
  Break,
  Up,
  Down,
  CtrlHome,
  CtrlPageDown,
  AltLetter,
  Bell,      // any other key that sounds the bell (Ctrl+G, Ctrl+L, a character with no glyph code)
  Function,  // F1 to F12: nothing happens
  Ignored,   // a key the editor does not know: nothing happens
  // A paste is text, never keys: its start, then each of its characters (code), and one key
  // for any character of it that has no code. Line ends and tabs in it arrive as blanks.
  PasteStart,
  Pasted,
  PastedWithoutCode,
};

struct Key {
  KeyName name = KeyName::Ignored;
  std::uint8_t code = 0;

  friend constexpr bool operator==(Key, Key) = default;

  static constexpr Key named(KeyName name) { return Key{name, 0}; }
  static constexpr Key character(std::uint8_t code) { return Key{KeyName::Character, code}; }
  static constexpr Key pasted(std::uint8_t code) { return Key{KeyName::Pasted, code}; }

  // The key for one byte typed at the keyboard: control codes 1 to 31 as their Ctrl+letter
  // meaning, 127 as Backspace, everything else as a character.
  static constexpr Key fromByte(std::uint8_t code) {
    switch (code) {
      case 2: return named(KeyName::CtrlLeft);   // Ctrl+B
      case 3: return named(KeyName::Break);      // Ctrl+C
      case 5: return named(KeyName::CtrlEnd);    // Ctrl+E
      case 6: return named(KeyName::CtrlRight);  // Ctrl+F
      case 7: return named(KeyName::Bell);       // Ctrl+G
      case 8: return named(KeyName::Backspace);  // Ctrl+H
      case 9: return named(KeyName::Tab);        // Ctrl+I
      case 11: return named(KeyName::Home);      // Ctrl+K
      case 12: return named(KeyName::Bell);      // Ctrl+L
      case 10:                                   // Ctrl+J: LF, tmux's keypad Enter
      case 13: return named(KeyName::Enter);     // Ctrl+M
      case 14: return named(KeyName::End);       // Ctrl+N
      case 18: return named(KeyName::Insert);    // Ctrl+R
      case 21:
        return named(KeyName::Escape);  // Ctrl+U
      // Ctrl+Z never enters an entry: the data file reader takes code 26 as the end of the file.
      case 26: return named(KeyName::Bell);
      case 27: return named(KeyName::Escape);
      case 28: return named(KeyName::Right);  // Ctrl+Backslash
      case 29: return named(KeyName::Left);   // Ctrl+]
      case 0:
      case 20:
      case 30:
      case 31: return named(KeyName::Ignored);
      case 127: return named(KeyName::Backspace);
      default: return character(code);  // Ctrl+A, D, O, P, Q, S, V to Y: typed as glyphs
    }
  }
};

// True for the keys of a paste: they are text, and never answer a wait for a key.
constexpr bool isPasteKey(Key key) {
  return key.name == KeyName::PasteStart || key.name == KeyName::Pasted ||
         key.name == KeyName::PastedWithoutCode;
}

}  // namespace domuscan
