// Code page 437 text as UTF-8 and back: the glyphs' bytes, the writer and the reader.
#include "codepage/cp437.h"

#include <cstring>

#include "codepage/utf8.h"

namespace domuscan {

namespace {

// The length of the run of printable ASCII (32 to 126) that starts the text, tested eight bytes
// at a time: this runs over every byte of an export.
std::size_t printableAsciiRun(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighs = 0x8080808080808080;
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, sizeof word);
    // A high bit set in a byte of `special`: the byte is 128 or more, below 32, or 127.
    const std::uint64_t del = word ^ (0x7F * kOnes);
    const std::uint64_t special = word | ((word - 0x20 * kOnes) & ~word) | ((del - kOnes) & ~del);
    if ((special & kHighs) != 0) break;
  }
  while (at < text.size() && text[at] >= ' ' && text[at] <= '~') ++at;
  return at;
}

}  // namespace

std::optional<std::uint8_t> cp437FromUnicode(char32_t character) {
  if (character >= 0x20 && character < 0x7F) return static_cast<std::uint8_t>(character);
  for (int code = 1; code < 256; ++code) {
    if (kCp437ToUnicode[code] == character) return static_cast<std::uint8_t>(code);
  }
  return std::nullopt;
}

void appendCp437AsUtf8(std::string& out, std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    // Runs of printable ASCII, most of any text, go across whole.
    const std::size_t end = at + printableAsciiRun(text.substr(at));
    out.append(text.data() + at, end - at);
    if (end == text.size()) break;
    const Utf8Bytes& glyph = kTextGlyphs[static_cast<unsigned char>(text[end])];
    out.append(glyph.bytes, glyph.length);
    at = end + 1;
  }
}

std::string cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendCp437AsUtf8(out, text);
  return out;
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
