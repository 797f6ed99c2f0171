#pragma once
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
#include <string_view>

#include "console/key.h"

namespace domuscan::key_sequences {

constexpr bool isFinal(unsigned char c) { return c >= 0x40 && c <= 0x7E; }
constexpr bool isParameter(unsigned char c) { return c >= 0x30 && c <= 0x3F; }
constexpr bool isIntermediate(unsigned char c) { return c >= 0x20 && c <= 0x2F; }

// The bytes that end a key's ESC O sequence in some terminal: cursor keys, Home, End, F1-F4,
// the keypad, rxvt's Ctrl+arrows.
constexpr bool isSs3Final(unsigned char c) {
  return (c >= 'A' && c <= 'D') || c == 'F' || c == 'H' || c == 'M' || (c >= 'P' && c <= 'S') ||
         c == 'X' || (c >= 'a' && c <= 'd') || (c >= 'j' && c <= 'y');
}

// The key of a whole ESC [ sequence (parameters, intermediates, final byte); Ignored where it
// is none of the keys above.
Key csiKey(std::string_view parameters, std::string_view intermediates, unsigned char final);
// The key of a whole ESC O sequence.
Key ss3Key(std::string_view parameters, unsigned char final);

}  // namespace domuscan::key_sequences
