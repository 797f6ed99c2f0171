#pragma once
// Attribute changes as SGR sequences: only what differs, or all anew where that is shorter.
#include <cstdint>
#include <optional>
#include <string>

#include "console/text_console.h"
#include "terminal/escape_sequence.h"
#include "terminal/terminal_traits.h"

namespace domuscan {

// The palette codes of the DOS colours 0 to 15 (DOS 1 is blue, ANSI 1 is red). Where the
// terminal has 24-bit colour, the colours are sent as their exact values instead.
int foregroundCode(int colour);
int backgroundCode(int colour);
// The colour's exact value in the standard text palette, 0xRRGGBB.
std::uint32_t exactColourValue(int colour);

// Appends the bytes that take the terminal from the attributes in force (`current`, unknown
// when empty) to `wanted`; a blank shows only its background, so for a blank only that is
// changed. Returns the attributes in force afterwards.
Attribute changeAttributes(const std::optional<Attribute>& current, Attribute wanted, bool blank,
                           const TerminalTraits& traits, std::string& out);

// Everything reset, then a grey foreground on the border colour (0 to 15, a bright one
// included, which no grid cell has).
EscapeSequence borderAttributes(int border, const TerminalTraits& traits);

}  // namespace domuscan
