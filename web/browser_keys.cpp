// The browser's key events as the terminal's keys.
#include "web/browser_keys.h"

#include <array>
#include <string>
#include <utility>

#include "codepage/cp437.h"
#include "codepage/utf8.h"

namespace domuscan {

namespace {

constexpr Key named(KeyName name) { return Key::named(name); }

struct NamedKey {
  std::string_view name;
  Key plain;
  Key withCtrl;
};

// The browser's names of the keys that the terminal decodes from their sequences. Ctrl+Break
// is "Cancel" in most browsers, "Pause" with Ctrl in some.
constexpr std::array kNamedKeys{
    NamedKey{"Enter", named(KeyName::Enter), named(KeyName::Enter)},
    NamedKey{"Backspace", named(KeyName::Backspace), named(KeyName::Backspace)},
    NamedKey{"Delete", named(KeyName::Delete), named(KeyName::Delete)},
    NamedKey{"Insert", named(KeyName::Insert), named(KeyName::Insert)},
    NamedKey{"Escape", named(KeyName::Escape), named(KeyName::Escape)},
    NamedKey{"Tab", named(KeyName::Tab), named(KeyName::Tab)},
    NamedKey{"ArrowLeft", named(KeyName::Left), named(KeyName::CtrlLeft)},
    NamedKey{"ArrowRight", named(KeyName::Right), named(KeyName::CtrlRight)},
    NamedKey{"ArrowUp", named(KeyName::Up), named(KeyName::Up)},
    NamedKey{"ArrowDown", named(KeyName::Down), named(KeyName::Down)},
    NamedKey{"Home", named(KeyName::Home), named(KeyName::CtrlHome)},
    NamedKey{"End", named(KeyName::End), named(KeyName::CtrlEnd)},
    NamedKey{"PageDown", named(KeyName::Ignored), named(KeyName::CtrlPageDown)},
    NamedKey{"Cancel", named(KeyName::Break), named(KeyName::Break)},
    NamedKey{"Pause", named(KeyName::Ignored), named(KeyName::Break)},
};

const NamedKey* namedKey(std::string_view key) {
  for (const NamedKey& entry : kNamedKeys)
    if (entry.name == key) return &entry;
  return nullptr;
}

// The one character a key value holds, if it holds exactly one.
bool oneCharacter(std::string_view key, char32_t& character) {
  if (key.empty()) return false;
  const Utf8Character decoded = decodeUtf8(key);
  if (decoded.status != Utf8Character::Status::Complete || decoded.length != key.size())
    return false;
  character = decoded.character;
  return true;
}

// A typed character as the terminal takes it from its byte or its UTF-8 bytes.
Key characterKey(char32_t character) {
  if (character < 0x80) return Key::fromByte(static_cast<std::uint8_t>(character));
  const auto code = cp437FromUnicode(character);
  if (code && *code >= 128) return Key::character(*code);
  return named(KeyName::Bell);
}

// Ctrl with a character key: the control code the terminal receives for it.
Key ctrlCharacterKey(char32_t character) {
  if (character >= 'a' && character <= 'z') character -= 'a' - 'A';
  if ((character >= '@' && character <= '_') || character == '?') {
    if (character == '?') return Key::fromByte(127);
    return Key::fromByte(static_cast<std::uint8_t>(character - '@'));
  }
  return named(KeyName::Ignored);
}

}  // namespace

std::vector<Key> keysOfEvent(std::string_view key, unsigned modifiers) {
  const bool ctrl = (modifiers & kCtrlHeld) != 0;
  const bool alt = (modifiers & kAltHeld) != 0;
  std::vector<Key> keys;
  const auto add = [&keys](Key k) {
    if (k.name != KeyName::Ignored) keys.push_back(k);
  };
  if (const NamedKey* entry = namedKey(key)) {
    if (key == "Tab" && (modifiers & kShiftHeld) != 0) return keys;  // Shift+Tab: nothing
    add(ctrl ? entry->withCtrl : entry->plain);
    return keys;
  }
  char32_t character = 0;
  if (!oneCharacter(key, character)) return keys;  // "Shift", "F5", "Dead", ...
  // AltGr is Ctrl+Alt on some systems: the character it makes is typed.
  if (ctrl && !alt) {
    add(ctrlCharacterKey(character));
    return keys;
  }
  if (alt && !ctrl) add(named(KeyName::Escape));
  add(characterKey(character));
  return keys;
}

std::string_view programKeyNames() {
  static const std::string names = [] {
    std::string joined;
    for (const NamedKey& entry : kNamedKeys) joined.append(entry.name).append("\n");
    return joined;
  }();
  return names;
}

}  // namespace domuscan
