#pragma once
// What each way of bringing a terminal from frame to frame writes, frame by frame.
#include <cstddef>
#include <string>
#include <vector>

#include "console/text_console.h"

namespace domuscan::testing {

// Our renderer on an 80x25 UTF-8 xterm, frame after frame; each frame's bytes.
std::vector<std::string> rendererFrames(const std::vector<TextConsole>& frames);

// Every cell of every frame written again, from the home position, with a colour change where
// the attribute changes along the way, then the cursor.
std::vector<std::size_t> naiveFrameBytes(const std::vector<TextConsole>& frames);

// The UTF-8 bytes of the glyphs of every cell that looks different from the frame before (the
// first frame against a blank screen), blanks one byte each.
std::vector<std::size_t> changedGlyphBytes(const std::vector<TextConsole>& frames);

// What no way of drawing a frame can do without: `glyphs`, the UTF-8 bytes of the glyphs that
// newly appear, with erasing to blanks and the frame's own scrolls free; `travel` adds, along the
// rows, one byte to reach another row, the cells of a gap in a row up to three (a cursor step),
// and four for each change of colours (ESC [ n m).
struct LowerBound {
  std::size_t glyphs = 0;
  std::size_t travel = 0;
  std::size_t total() const { return glyphs + travel; }
};
std::vector<LowerBound> lowerBounds(const std::vector<TextConsole>& frames);

}  // namespace domuscan::testing
