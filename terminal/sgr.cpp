#include "terminal/sgr.h"

#include <cstdint>

#include "terminal/sequences.h"

namespace domuscan {

namespace {

constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

int foregroundCode(int colour) {
  return colour < 8 ? 30 + kAnsiColour[colour] : 90 + kAnsiColour[colour - 8];
}

int backgroundCode(int colour) {
  return colour < 8 ? 40 + kAnsiColour[colour] : 100 + kAnsiColour[colour - 8];
}

Attribute changeAttributes(const std::optional<Attribute>& current, Attribute wanted, bool blank,
                           const TerminalTraits& traits, std::string& out) {
  if (current == wanted) return wanted;
  if (!traits.colour) {
    // Every cell in the terminal's own colours, none blinking.
    if (!current) out += kAttributesReset;
    return wanted;
  }
  if (current) {
    if (blank) {
      if (current->background() == wanted.background()) return *current;
      wanted =
          Attribute{static_cast<std::uint8_t>((current->value & 0x8F) | (wanted.value & 0x70))};
    }
    EscapeSequence delta = sequence::attributes();
    if (current->foreground() != wanted.foreground()) {
      delta.parameter(foregroundCode(wanted.foreground()));
    }
    if (current->background() != wanted.background()) {
      delta.parameter(backgroundCode(wanted.background()));
    }
    if (current->blink() != wanted.blink()) delta.parameter(wanted.blink() ? 5 : 25);
    delta.add('m');
    // Where the changes alone are no shorter than all the attributes anew, all are sent.
    const int fullLength = 10 + (wanted.blink() ? 2 : 0);
    if (delta.length() <= fullLength) {
      out += delta;
      return wanted;
    }
  }
  EscapeSequence full = sequence::attributes().parameter(0);
  full.parameter(foregroundCode(wanted.foreground()));
  full.parameter(backgroundCode(wanted.background()));
  if (wanted.blink()) full.parameter(5);
  out += full.add('m');
  return wanted;
}

EscapeSequence borderAttributes(int border) {
  return sequence::attributes()
      .parameter(0)
      .parameter(37)
      .parameter(backgroundCode(border))
      .add('m');
}

}  // namespace domuscan
