// Attribute changes as SGR sequences.
#include "terminal/sgr.h"

#include <cstdint>

#include "terminal/sequences.h"

namespace domuscan {

namespace {

// The two orders swap the red and blue bits, so 1 and 4 trade places, as do 3 and 6, while 0, 2, 5
// and 7 stay.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The standard text palette's exact values, 0xRRGGBB.
constexpr std::uint32_t kExactColour[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

constexpr int kExactForeground = 38;
constexpr int kExactBackground = 48;

// One colour's parameters: its palette code, or 38;2;r;g;b / 48;2;r;g;b.
void addColour(EscapeSequence& sequence, bool background, int colour, bool exact) {
  if (!exact) {
    sequence.parameter(background ? backgroundCode(colour) : foregroundCode(colour));
    return;
  }
  // Colour 6 is 0xAA5500, so as a foreground it becomes 38;2;170;85;0.
  const std::uint32_t rgb = exactColourValue(colour);
  sequence.parameter(background ? kExactBackground : kExactForeground).parameter(2);
  sequence.parameter(static_cast<int>(rgb >> 16)).parameter(static_cast<int>((rgb >> 8) & 0xFF));
  sequence.parameter(static_cast<int>(rgb & 0xFF));
}

}  // namespace

// Colour 12 gives 90 + kAnsiColour[4] = 91. The index is not checked, so a colour outside 0 to 15
// would read past the table.
int foregroundCode(int colour) {
  return colour < 8 ? 30 + kAnsiColour[colour] : 90 + kAnsiColour[colour - 8];
}

int backgroundCode(int colour) {
  return colour < 8 ? 40 + kAnsiColour[colour] : 100 + kAnsiColour[colour - 8];
}

std::uint32_t exactColourValue(int colour) { return kExactColour[colour]; }

Attribute changeAttributes(const std::optional<Attribute>& current, Attribute wanted, bool blank,
                           const TerminalTraits& traits, std::string& out) {
  // An empty `current` equals no attribute, so unknown attributes go on to be set in full.
  if (current == wanted) return wanted;
  if (!traits.colour) {
    // Every cell in the terminal's own colours, none blinking.
    if (!current) out += kAttributesReset;
    return wanted;
  }
  const bool exact = traits.exactColour;
  if (current && blank) {
    // The old foreground stays in force, so `current` is returned, not `wanted`.
    if (current->background() == wanted.background()) return *current;
    // Only the background bits come from the wanted value: 0x1E in force and 0x47 wanted give
    // 0x4E, and just the background's code is sent.
    wanted = Attribute{static_cast<std::uint8_t>((current->value & 0x8F) | (wanted.value & 0x70))};
  }
  // Starting from a reset makes this right whatever was in force, so blink needs a parameter only
  // when it is on.
  EscapeSequence full = sequence::attributes().parameter(0);
  addColour(full, false, wanted.foreground(), exact);
  addColour(full, true, wanted.background(), exact);
  if (wanted.blink()) full.parameter(5);
  full.add('m');
  if (current) {
    EscapeSequence delta = sequence::attributes();
    if (current->foreground() != wanted.foreground()) {
      addColour(delta, false, wanted.foreground(), exact);
    }
    if (current->background() != wanted.background()) {
      addColour(delta, true, wanted.background(), exact);
    }
    // Switching blink off can tip the balance: ESC[97;44;25m is one byte longer than ESC[0;97;44m.
    if (current->blink() != wanted.blink()) delta.parameter(wanted.blink() ? 5 : 25);
    delta.add('m');
    // Where the changes alone are no shorter than all the attributes anew, all are sent.
    if (delta.length() <= full.length()) {
      out += delta;
      return wanted;
    }
  }
  out += full;
  return wanted;
}

EscapeSequence borderAttributes(int border, const TerminalTraits& traits) {
  EscapeSequence sequence = sequence::attributes().parameter(0);
  addColour(sequence, false, 7, traits.exactColour);
  // On the palette, border 9 gives ESC[0;37;104m.
  addColour(sequence, true, border, traits.exactColour);
  return sequence.add('m');
}

}  // namespace domuscan
