// The browser's key events as the terminal's keys.
#include "web/browser_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace domuscan::testing {
namespace {

constexpr Key named(KeyName name) { return Key::named(name); }
// Takes an int so that rows can pass both char literals and code page 437 numbers such as 0xB0.
// The cast keeps only the low eight bits, so codes must stay within 0 to 255.
constexpr Key character(int code) { return Key::character(static_cast<std::uint8_t>(code)); }

struct EventCase {
  // The event's key value as UTF-8: either the text typed or a key's name such as "ArrowLeft". One
  // character may take several bytes here and still give one key, as "é" gives 0x82.
  const char* key;
  // The held keys, as bits that can be combined with |.
  unsigned modifiers;
  // The keys expected, in order. An empty list means the event must give nothing, which differs
  // from giving Bell.
  std::vector<Key> keys;
};

// The browser's key events give the keys the terminal decodes from the same keys' bytes.
TEST(BrowserKeys, EventsGiveTheTerminalsKeys) {
  // Modifiers change the result by row: "x" alone with Alt gives Escape and then x, while "@" with
  // Ctrl and Alt together gives just the character, with no Escape before it. Shift adds nothing
  // to text, since the key value already carries the case.
  const std::vector<EventCase> cases = {
      {"A", 0, {character('A')}},
      {"a", kShiftHeld, {character('a')}},
      {" ", 0, {character(' ')}},
      {"é", 0, {character(0x82)}},
      {"░", 0, {character(0xB0)}},
      {"€", 0, {named(KeyName::Bell)}},  // no code page 437 code
      {"☺", 0, {named(KeyName::Bell)}},  // the picture of a control code is no control code
      {"Enter", 0, {named(KeyName::Enter)}},
      {"Enter", kCtrlHeld, {named(KeyName::Enter)}},
      {"Backspace", 0, {named(KeyName::Backspace)}},
      {"Delete", 0, {named(KeyName::Delete)}},
      {"Insert", 0, {named(KeyName::Insert)}},
      {"Escape", 0, {named(KeyName::Escape)}},
      {"Tab", 0, {named(KeyName::Tab)}},
      {"Tab", kShiftHeld, {}},
      {"ArrowLeft", 0, {named(KeyName::Left)}},
      {"ArrowLeft", kCtrlHeld, {named(KeyName::CtrlLeft)}},
      {"ArrowRight", kCtrlHeld, {named(KeyName::CtrlRight)}},
      {"ArrowUp", 0, {named(KeyName::Up)}},
      {"Home", kCtrlHeld, {named(KeyName::CtrlHome)}},
      {"End", 0, {named(KeyName::End)}},
      {"End", kCtrlHeld, {named(KeyName::CtrlEnd)}},
      {"PageDown", kCtrlHeld, {named(KeyName::CtrlPageDown)}},
      {"PageDown", 0, {}},
      {"c", kCtrlHeld, {named(KeyName::Break)}},
      {"C", kCtrlHeld, {named(KeyName::Break)}},
      {"Cancel", kCtrlHeld, {named(KeyName::Break)}},
      {"Pause", kCtrlHeld, {named(KeyName::Break)}},
      {"Pause", 0, {}},
      {"k", kCtrlHeld, {named(KeyName::Home)}},
      {"r", kCtrlHeld, {named(KeyName::Insert)}},
      {"b", kCtrlHeld, {named(KeyName::CtrlLeft)}},
      {"g", kCtrlHeld, {named(KeyName::Bell)}},
      {"z", kCtrlHeld, {named(KeyName::Bell)}},
      {"a", kCtrlHeld, {character(1)}},  // typed as its glyph, as in the terminal
      {"]", kCtrlHeld, {named(KeyName::Left)}},
      {"1", kCtrlHeld, {}},
      {"x", kAltHeld, {named(KeyName::Escape), character('x')}},
      {"@", kCtrlHeld | kAltHeld, {character('@')}},  // AltGr
      {"Shift", kShiftHeld, {}},
      {"Dead", 0, {}},
      {"F5", 0, {}},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every failing row by its
  // key and modifier bits.
  for (const EventCase& c : cases)
    EXPECT_EQ(keysOfEvent(c.key, c.modifiers), c.keys) << c.key << " with " << c.modifiers;
}

TEST(BrowserKeys, ThePageKnowsTheNamedKeys) {
  const std::string_view names = programKeyNames();
  // The added newline makes the match reach the end of an entry, so a longer name that merely
  // starts with "Home" doesn't count. It also requires a newline after the last name.
  for (const char* name : {"Enter", "ArrowLeft", "Home", "PageDown", "Cancel", "Pause"})
    EXPECT_NE(names.find(std::string(name) + "\n"), std::string_view::npos) << name;
  // Searched without the newline, so no entry may contain "F5" anywhere. This agrees with the
  // table above, where F5 gives no keys.
  EXPECT_EQ(names.find("F5"), std::string_view::npos);
}

}  // namespace
}  // namespace domuscan::testing
