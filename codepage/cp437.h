#pragma once
// Code page 437: the character each code shows as, and text converted to and from UTF-8.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "codepage/utf8.h"

namespace domuscan {

// How each code page 437 code looks, the one table of it: the Unicode character of its glyph, from
// the graphic table, where codes 1-31 and 127 are pictures (0x10 is U+25BA, 0x7F U+2302) and
// code 0 shows as a blank.
inline constexpr std::array<char32_t, 256> kCp437ToUnicode = [] {
  std::array<char32_t, 256> table{};
  constexpr char32_t low[32] = {
      0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00-07
      0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08-0F
      0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10-17
      0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18-1F
  };
  constexpr char32_t high[128] = {
      0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
      0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
      0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
      0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
      0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
      0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
      0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
      0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
      0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
      0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
      0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
      0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
      0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
      0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
      0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
      0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
  };
  for (int i = 0; i < 32; ++i) table[i] = low[i];
  for (int i = 32; i < 127; ++i) table[i] = static_cast<char32_t>(i);
  table[127] = 0x2302;
  for (int i = 0; i < 128; ++i) table[128 + i] = high[i];
  return table;
}();

// The view of that table for text written to files (exports, reports): every code by its
// glyph in UTF-8, except code 0, which stays code 0, so that the text comes back byte for byte.
// Cells on the screen have a view of their own (console/cell_looks.h).
inline constexpr std::array<Utf8Bytes, 256> kTextGlyphs = [] {
  std::array<Utf8Bytes, 256> table{};
  for (int code = 0; code < 256; ++code) {
    table[code] = encodeUtf8(code == 0 ? 0 : kCp437ToUnicode[code]);
  }
  return table;
}();

// The code page 437 code of a Unicode character, if it has one.
std::optional<std::uint8_t> cp437FromUnicode(char32_t character);
// A text of code page 437 bytes in UTF-8 by kTextGlyphs, so that it comes back byte for byte
// (utf8ToCp437). The one writer of code page 437 text as UTF-8.
void appendCp437AsUtf8(std::string& out, std::string_view text);
std::string cp437ToUtf8(std::string_view text);
// A UTF-8 text as code page 437 bytes: each character by the code whose glyph it is, and the
// control characters U+0000 to U+001F and U+007F as those same codes. Where a character has no
// code, or the bytes are no UTF-8, the conversion stops: `failedAt` is the offset of that
// character in the text and `character` the character (0 for bytes that are no UTF-8).
struct Cp437Conversion {
  std::string bytes;
  std::size_t failedAt = std::string_view::npos;
  char32_t character = 0;
  bool ok() const { return failedAt == std::string_view::npos; }
};
Cp437Conversion utf8ToCp437(std::string_view text);

}  // namespace domuscan
