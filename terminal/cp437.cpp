#include "terminal/cp437.h"

#include <algorithm>

namespace domuscan {

namespace {

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string glyphUtf8(std::uint8_t code) {
  std::string out;
  appendUtf8(out, kCp437ToUnicode[code]);
  return out;
}

std::optional<std::uint8_t> cp437FromUnicode(char32_t character) {
  if (character >= 0x20 && character < 0x7F) return static_cast<std::uint8_t>(character);
  for (int code = 1; code < 256; ++code) {
    if (kCp437ToUnicode[code] == character) return static_cast<std::uint8_t>(code);
  }
  return std::nullopt;
}

std::string cp437ToUtf8(std::string_view text) {
  std::string out;
  for (unsigned char c : text) appendUtf8(out, kCp437ToUnicode[c]);
  return out;
}

std::string utf8ToCp437(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int k = 1; k < length && i + k < text.size(); ++k) {
      c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    i += static_cast<std::size_t>(length);
    out += static_cast<char>(cp437FromUnicode(c).value_or('?'));
  }
  return out;
}

}  // namespace domuscan
