#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace domuscan {

// The Unicode character each code page 437 code shows as: the graphic table, where codes 1-31
// and 127 are pictures (0x10 is U+25BA, 0x7F U+2302) and code 0 shows as a blank.
extern const std::array<char32_t, 256> kCp437ToUnicode;

// A plain ASCII look-alike for each code, for terminals whose locale is not UTF-8: letters
// without their accents, '+' for box corners, '#' for solid blocks. Never a control code.
extern const std::array<char, 256> kCp437ToAscii;

// The UTF-8 bytes of a code's glyph.
std::string glyphUtf8(std::uint8_t code);
// The code page 437 code of a Unicode character, if it has one.
std::optional<std::uint8_t> cp437FromUnicode(char32_t character);
// A whole text of code page 437 bytes as UTF-8 (for tests and diagnostics).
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
