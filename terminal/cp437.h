#pragma once
#include <array>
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
// A UTF-8 text as code page 437 bytes; characters without a code become '?'.
std::string utf8ToCp437(std::string_view text);

}  // namespace domuscan
