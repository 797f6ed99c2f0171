// Code page 437 text as UTF-8 and back: the glyphs' bytes, the writer and the reader.
#include "codepage/cp437.h"

#include <algorithm>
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

// The code of each character with one, in constant time: the characters' blocks of 256 (those
// of code page 437's glyphs up to U+266B), and for each block that holds any, a code (0: none)
// for each character in it. Made by the compiler.
constexpr std::size_t kUnicodeBlocks = 0x2700 / 256;
constexpr std::size_t kBlocksWithCodes = [] {
  std::array<bool, kUnicodeBlocks> used{};
  for (int code = 1; code < 256; ++code) used[kCp437ToUnicode[code] / 256] = true;
  std::size_t count = 0;
  for (const bool u : used) count += u ? 1 : 0;
  return count;
}();
struct FromUnicode {
  std::array<std::uint8_t, kUnicodeBlocks> blockIndex{};  // 0: no code, else 1 + the block's
  std::array<std::array<std::uint8_t, 256>, kBlocksWithCodes> codes{};
};
constexpr FromUnicode kFromUnicode = [] {
  FromUnicode table{};
  std::uint8_t blocks = 0;
  for (int code = 1; code < 256; ++code) {
    const char32_t character = kCp437ToUnicode[code];
    std::uint8_t& index = table.blockIndex[character / 256];
    if (index == 0) index = ++blocks;
    // The first code of a glyph shown twice keeps it, as a search from code 1 found it.
    std::uint8_t& entry = table.codes[index - 1][character % 256];
    if (entry == 0) entry = static_cast<std::uint8_t>(code);
  }
  return table;
}();

// The length of the run of ASCII (0 to 127) that starts the text, eight bytes at a time: each
// of those bytes is its own code.
std::size_t asciiRun(std::string_view text) {
  constexpr std::uint64_t kHighs = 0x8080808080808080;
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, sizeof word);
    if ((word & kHighs) != 0) break;
  }
  while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) ++at;
  return at;
}

}  // namespace

std::optional<std::uint8_t> cp437FromUnicode(char32_t character) {
  const std::size_t block = character / 256;
  if (block >= kFromUnicode.blockIndex.size() || kFromUnicode.blockIndex[block] == 0) {
    return std::nullopt;
  }
  const std::uint8_t code = kFromUnicode.codes[kFromUnicode.blockIndex[block] - 1][character % 256];
  if (code == 0) return std::nullopt;
  return code;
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
  // Room for one code a character, what a text that converts makes: no more, since an import
  // holds every text it converts.
  out.bytes.reserve(static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  })));
  for (std::size_t i = 0; i < text.size();) {
    // Runs of ASCII, most of any text, go across whole: the control characters are their own
    // codes too.
    const std::size_t end = i + asciiRun(text.substr(i));
    out.bytes.append(text.data() + i, end - i);
    i = end;
    if (i == text.size()) break;
    const Utf8Character decoded = decodeUtf8(text.substr(i));
    if (decoded.status != Utf8Character::Status::Complete) {
      out.failedAt = i;
      return out;
    }
    const std::optional<std::uint8_t> code = cp437FromUnicode(decoded.character);
    if (!code) {
      out.failedAt = i;
      out.character = decoded.character;
      return out;
    }
    out.bytes += static_cast<char>(*code);
    i += decoded.length;
  }
  return out;
}

}  // namespace domuscan
