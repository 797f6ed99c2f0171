#include "terminal/cp437.h"

#include <algorithm>
#include <utility>

namespace domuscan {

const std::array<char32_t, 256> kCp437ToUnicode = [] {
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

const std::array<char, 256> kCp437ToAscii = [] {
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
