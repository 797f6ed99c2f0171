// How a cell looks: the screen's view of code page 437's one table beside the view for text
// written to files, and when two cells look alike.
#include "console/cell_looks.h"

#include <gtest/gtest.h>

#include <string>

namespace domuscan {
namespace {

std::string text(const Utf8Bytes& glyph) { return std::string(glyph.bytes, glyph.length); }

// Both views draw every code by the one table's glyph, but for the two rules where they differ:
// a cell shows each blank (code 0, the space, code 255) as one space, whatever its glyph; a text
// keeps code 0 as code 0, so that it comes back byte for byte.
TEST(CellLooks, TheScreensViewAndTheFilesViewOfTheOneTable) {
  for (int code = 0; code < 256; ++code) {
    const std::string glyph = text(encodeUtf8(kCp437ToUnicode[code]));
    const auto byte = static_cast<std::uint8_t>(code);
    EXPECT_EQ(text(kCellGlyphsUtf8[code]), showsAsBlank(byte) ? " " : glyph) << code;
    EXPECT_EQ(text(kTextGlyphs[code]), code == 0 ? std::string(1, '\0') : glyph) << code;
    EXPECT_EQ(kCellGlyphsAscii[code].length, 1) << code;
    EXPECT_GE(kCellGlyphsAscii[code].bytes[0], ' ') << code;
  }
  EXPECT_EQ(text(kTextGlyphs[255]), "\u00A0");
  EXPECT_EQ(text(kCellGlyphsUtf8[255]), " ");
}

TEST(CellLooks, BlanksLookAlikeWhateverTheirForegroundOnTheSameBackground) {
  const Attribute whiteOnBlue = Attribute::fromColors(15, 1);
  const Attribute yellowOnBlue = Attribute::fromColors(14, 1);
  EXPECT_TRUE(looksSame(Cell{' ', whiteOnBlue}, Cell{255, yellowOnBlue}));
  EXPECT_TRUE(looksSame(Cell{0, whiteOnBlue}, Cell{' ', whiteOnBlue}));
  EXPECT_FALSE(looksSame(Cell{' ', whiteOnBlue}, Cell{' ', Attribute::fromColors(15, 0)}));
  EXPECT_FALSE(looksSame(Cell{'A', whiteOnBlue}, Cell{'A', yellowOnBlue}));
}

}  // namespace
}  // namespace domuscan
