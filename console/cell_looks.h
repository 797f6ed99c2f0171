#pragma once
// How a cell looks on the screen: which codes show as blanks, when two cells look alike, and the
// bytes that draw each code.
#include <array>
#include <cstdint>

#include "codepage/cp437.h"
#include "codepage/utf8.h"
#include "console/text_console.h"

namespace domuscan {

// A plain ASCII look-alike for each code, for terminals whose locale is not UTF-8: letters
// without their accents, '+' for box corners, '#' for solid blocks. Never a control code.
inline constexpr std::array<char, 256> kCp437ToAscii = [] {
  std::array<char, 256> table{};
  constexpr char low[] = " oov***.#o#mfdd*><|!PS_|^v><L-^v";
  constexpr char high[] =
      "CueaaaaceeeiiiAA"  // 80
      "EaAooouuyOUcLYPf"  // 90
      "aiounNao?--?"
      "?!<>"               // A0
      ":%#|++++++|+++++"   // B0
      "++++-++++++++=++"   // C0
      "+++++++++++#_||-"   // D0
      "aBGpEoutOOOd8oen"   // E0
      "=+><()/~o..vn2# ";  // F0
  static_assert(sizeof low == 33 && sizeof high == 129);
  for (int i = 0; i < 32; ++i) table[i] = low[i];
  for (int i = 32; i < 127; ++i) table[i] = static_cast<char>(i);
  table[127] = '^';
  for (int i = 0; i < 128; ++i) table[128 + i] = high[i];
  return table;
}();

// The codes that show as an empty cell: the space, code 0 and code 255 (a no-break space).
// Only their background shows, whatever their foreground.
constexpr bool showsAsBlank(std::uint8_t code) { return code == ' ' || code == 0 || code == 255; }

// Whether two cells look alike on the screen: blanks do whatever their foreground, since only
// the background shows.
constexpr bool looksSame(const Cell& a, const Cell& b) {
  return a == b || (showsAsBlank(a.code) && showsAsBlank(b.code) &&
                    a.attribute.background() == b.attribute.background());
}

// The view of code page 437's table (kCp437ToUnicode) for cells on the screen, the bytes that
// draw each code in a cell: a blank as one space whichever code it is, every other code by its
// glyph in UTF-8, or by its ASCII look-alike where the terminal takes no UTF-8. Made by the
// compiler, so that nothing is built at start. Text written to files has its own view
// (kTextGlyphs).
inline constexpr std::array<Utf8Bytes, 256> kCellGlyphsUtf8 = [] {
  std::array<Utf8Bytes, 256> table{};
  for (int code = 0; code < 256; ++code) {
    table[code] =
        encodeUtf8(showsAsBlank(static_cast<std::uint8_t>(code)) ? U' ' : kCp437ToUnicode[code]);
  }
  return table;
}();
inline constexpr std::array<Utf8Bytes, 256> kCellGlyphsAscii = [] {
  std::array<Utf8Bytes, 256> table{};
  for (int code = 0; code < 256; ++code) {
    table[code] =
        Utf8Bytes{{showsAsBlank(static_cast<std::uint8_t>(code)) ? ' ' : kCp437ToAscii[code]}, 1};
  }
  return table;
}();

}  // namespace domuscan
