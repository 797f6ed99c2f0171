#pragma once
// UTF-8: the one rule for reading a character and the one for writing one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace domuscan {

// The UTF-8 character at the start of bytes, the rule the keyboard and the import share: no
// overlong form, no surrogate, nothing above U+10FFFF.
struct Utf8Character {
  enum class Status { Complete, Incomplete, Invalid };
  Status status = Status::Invalid;
  char32_t character = 0;  // when Complete
  // Complete: the character's bytes. Invalid: the bytes of the bad piece, at least 1 (a lead
  // byte that starts nothing, or a lead and the continuations before the byte that breaks it).
  std::size_t length = 0;
};
Utf8Character decodeUtf8(std::string_view bytes);

// The UTF-8 bytes of a character: the one encoder.
struct Utf8Bytes {
  char bytes[4];
  std::uint8_t length;
};
constexpr Utf8Bytes encodeUtf8(char32_t c) {
  const auto byte = [](char32_t value) { return static_cast<char>(value); };
  if (c < 0x80) return {{byte(c)}, 1};
  if (c < 0x800) return {{byte(0xC0 | (c >> 6)), byte(0x80 | (c & 0x3F))}, 2};
  if (c < 0x10000) {
    return {{byte(0xE0 | (c >> 12)), byte(0x80 | ((c >> 6) & 0x3F)), byte(0x80 | (c & 0x3F))}, 3};
  }
  return {{byte(0xF0 | (c >> 18)), byte(0x80 | ((c >> 12) & 0x3F)), byte(0x80 | ((c >> 6) & 0x3F)),
           byte(0x80 | (c & 0x3F))},
          4};
}
inline void appendUtf8(std::string& out, char32_t character) {
  const Utf8Bytes encoded = encodeUtf8(character);
  out.append(encoded.bytes, encoded.length);
}

}  // namespace domuscan
