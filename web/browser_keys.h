#pragma once
// The keys of a browser's key event, as the terminal's keyboard gives the same keys.
#include <cstdint>
#include <string_view>
#include <vector>

#include "console/key.h"

namespace domuscan {

// The modifier keys held with a key event.
enum BrowserModifier : unsigned {
  kCtrlHeld = 1,
  kAltHeld = 2,
  kShiftHeld = 4,
};

// The keys for one key event: `key` is the event's key value ("a", "Enter", "ArrowLeft",
// "é"), `modifiers` the BrowserModifier bits. Mostly one key; none for a key that does nothing
// (a lone modifier, an unknown name); Alt with a character is Esc and the character, as in
// the terminal. A character without a code page 437 code is the bell.
std::vector<Key> keysOfEvent(std::string_view key, unsigned modifiers);

// The names of the keys above that are the program's ("Enter", "ArrowLeft", ...), one a line:
// the page passes these, and every event that types one character, on to the program.
std::string_view programKeyNames();

}  // namespace domuscan
