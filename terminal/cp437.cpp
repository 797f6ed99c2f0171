#include "terminal/cp437.h"

#include <algorithm>
#include <utility>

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

namespace {

// The character of the UTF-8 sequence at text[at] and its length; length 0 for bytes that are
// no well-formed sequence (overlong forms and surrogates included).
std::pair<char32_t, std::size_t> decodeUtf8(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t c = 0;
  char32_t least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07, least = 0x10000;
  } else {
    return {0, 0};
  }
  if (at + length > text.size()) return {0, 0};
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0) != 0x80) return {0, 0};
    c = (c << 6) | (next & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {0, 0};
  return {c, length};
}

}  // namespace

Cp437Conversion utf8ToCp437(std::string_view text) {
  Cp437Conversion out;
  out.bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto [c, length] = decodeUtf8(text, i);
    if (length == 0) {
      out.failedAt = i;
      return out;
    }
    std::optional<std::uint8_t> code;
    if (c < 0x20 || c == 0x7F) {
      code = static_cast<std::uint8_t>(c);
    } else {
      code = cp437FromUnicode(c);
    }
    if (!code) {
      out.failedAt = i;
      out.character = c;
      return out;
    }
    out.bytes += static_cast<char>(*code);
    i += length;
  }
  return out;
}

}  // namespace domuscan
