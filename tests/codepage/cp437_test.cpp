// Code page 437 and UTF-8: every code there and back, the glyphs, the UTF-8 lengths.
#include "codepage/cp437.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "codepage/utf8.h"

namespace domuscan {
namespace {

TEST(Cp437Text, EveryCodeComesBackFromItsUtf8) {
  std::string all;
  for (int code = 0; code < 256; ++code) all += static_cast<char>(code);
  const Cp437Conversion back = utf8ToCp437(cp437ToUtf8(all));
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back.bytes, all);
}

// The table from characters to codes gives what a search of the glyphs from code 1 gives, for
// every character up to past the last glyph's block and for some far beyond; a text converts
// with ASCII runs across whole and stops at the first character without a code.
TEST(Cp437Text, EveryCharacterFindsTheCodeOfItsGlyph) {
  const auto searched = [](char32_t character) -> std::optional<std::uint8_t> {
    if (character >= 0x20 && character < 0x7F) return static_cast<std::uint8_t>(character);
    for (int code = 1; code < 256; ++code) {
      if (kCp437ToUnicode[code] == character) return static_cast<std::uint8_t>(code);
    }
    return std::nullopt;
  };
  for (char32_t c = 0; c < 0x2800; ++c)
    EXPECT_EQ(cp437FromUnicode(c), searched(c)) << static_cast<unsigned>(c);
  for (const char32_t c : {0xFFFDU, 0x1F600U, 0x10FFFFU})
    EXPECT_EQ(cp437FromUnicode(c), std::nullopt);
  const Cp437Conversion stopped =
      utf8ToCp437(std::string(20, 'A') + "\t\x7F\u00C9" + std::string(9, 'B') + "\u20AC!");
  EXPECT_EQ(stopped.bytes, std::string(20, 'A') + "\t\x7F\x90" + std::string(9, 'B'));
  EXPECT_EQ(stopped.failedAt, 33u);
  EXPECT_EQ(static_cast<unsigned>(stopped.character), 0x20ACU);
  const Cp437Conversion broken = utf8ToCp437("ABCDEFGHIJ\xC3");
  EXPECT_EQ(broken.failedAt, 10u);
  EXPECT_EQ(static_cast<unsigned>(broken.character), 0U);
}

TEST(Cp437Text, GlyphsAsTheGraphicTableHasThem) {
  struct Case {
    std::string cp437;
    std::string utf8;
  };
  const Case cases[] = {
      {"SMITH", "SMITH"},
      {std::string(1, '\0'), std::string(1, '\0')},  // a blank on the screen, code 0 in a text
      {"\x10", "\u25BA"},
      {"\x7F", "\u2302"},
      {"\xB0\xD1", "\u2591\u2564"},
      {"G\x99RHAM", "G\u00D6RHAM"},
      {"\xFF", "\u00A0"},
  };
  for (const Case& c : cases) EXPECT_EQ(cp437ToUtf8(c.cp437), c.utf8) << c.utf8;
}

// The printable run is found eight bytes at a time: a special code at each place of texts up to
// past two words, and each kind of special code (control, 127, high, the run's edges 31 and 127).
TEST(Cp437Text, ASpecialCodeAnywhereInARunIsConverted) {
  for (const char special : {'\x01', '\x1F', '\x7F', '\x80', '\xFE'}) {
    for (std::size_t length = 1; length <= 19; ++length) {
      for (std::size_t at = 0; at < length; ++at) {
        std::string text(length, 'A');
        text[at] = special;
        std::string expected(at, 'A');
        const Utf8Bytes& glyph = kTextGlyphs[static_cast<unsigned char>(special)];
        expected.append(glyph.bytes, glyph.length);
        expected += std::string(length - at - 1, 'A');
        ASSERT_EQ(cp437ToUtf8(text), expected) << int(special) << " at " << at << " of " << length;
      }
    }
  }
  EXPECT_EQ(cp437ToUtf8(" ~ ~ ~ ~ ~"), " ~ ~ ~ ~ ~");
}

TEST(Utf8, EncodesEachLengthAsTheDecoderReadsIt) {
  for (const char32_t c : {U'\0', U'A', U'\u00E9', U'\u07FF', U'\u0800', U'\u2302', U'\uFFFF',
                           U'\U00010000', U'\U0010FFFF'}) {
    std::string bytes;
    appendUtf8(bytes, c);
    const Utf8Character decoded = decodeUtf8(bytes);
    EXPECT_EQ(decoded.status, Utf8Character::Status::Complete) << static_cast<unsigned>(c);
    EXPECT_EQ(decoded.character, c);
    EXPECT_EQ(decoded.length, bytes.size());
  }
}

}  // namespace
}  // namespace domuscan
