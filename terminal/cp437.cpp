/*
 * Converts between code page 437 bytes and UTF-8 through kCp437ToUnicode. On the way out each byte
 * is looked up and its character written by appendUtf8(). On the way in utf8ToCp437() lets
 * decodeUtf8() take one character from the front of the rest, finds its code with
 * cp437FromUnicode(), and stops at the first character that fails either step.
 */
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
    // Three bytes are enough because the table holds nothing above U+FFFF: U+2588 becomes E2 96
    // 88.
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
  // Code 0 is left out because its glyph is the space, already answered as 0x20 above.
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

Utf8Character decodeUtf8(std::string_view bytes) {
  using Status = Utf8Character::Status;
  // The caller must pass at least one byte.
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return {Status::Complete, lead, 1};
  std::size_t length = 0;
  char32_t value = 0;
  // The first continuation byte's range: narrower where a wider one would allow an overlong
  // form, a surrogate or a character above U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {Status::Invalid, 0, 1};
  }
  for (std::size_t i = 1; i < length; ++i) {
    // The bytes so far were valid, so more input could complete them: E2 96 alone is Incomplete,
    // while E2 41 is Invalid with length 1, leaving 41 to be decoded next.
    if (i >= bytes.size()) return {Status::Incomplete, 0, 0};
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return {Status::Invalid, 0, i};
    value = (value << 6) | (c & 0x3F);
  }
  return {Status::Complete, value, length};
}

Cp437Conversion utf8ToCp437(std::string_view text) {
  Cp437Conversion out;
  out.bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Character decoded = decodeUtf8(text.substr(i));
    if (decoded.status != Utf8Character::Status::Complete) {
      out.failedAt = i;
      return out;
    }
    const char32_t c = decoded.character;
    const std::size_t length = decoded.length;
    std::optional<std::uint8_t> code;
    // The table has pictures at these codes, so a line feed would find no code there; it is kept
    // as 10.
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
