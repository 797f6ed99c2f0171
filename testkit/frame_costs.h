#pragma once
// What each way of bringing a terminal from frame to frame writes, frame by frame.
#include <cstddef>
#include <string>
#include <vector>

#include "console/text_console.h"
#include "terminal/terminal_traits.h"

namespace domuscan::testing {

// Our renderer on an 80x25 UTF-8 xterm (or the terminal given), frame after frame; each frame's
// bytes.
std::vector<std::string> rendererFrames(const std::vector<TextConsole>& frames,
                                        const TerminalTraits& traits = TerminalTraits{true, false});

// Every cell of every frame written again, from the home position, with a colour change where
// the attribute changes along the way, then the cursor.
std::vector<std::size_t> naiveFrameBytes(const std::vector<TextConsole>& frames);

// The UTF-8 bytes of the glyphs of every cell that looks different from the frame before (the
// first frame against a blank screen), blanks one byte each.
std::vector<std::size_t> changedGlyphBytes(const std::vector<TextConsole>& frames);

// What no way of drawing a frame can do without: `glyphs`, the UTF-8 bytes of the glyphs that
// newly appear, with erasing to blanks and the frame's own scrolls free; `travel` adds, along the
// rows, one byte to reach another row, the cells of a gap in a row up to three (a cursor step),
// and for each change of attributes its shortest form: four bytes (ESC [ n m), or thirteen for
// a change of colour in exact colours (ESC [ 38;2;r;g;b m, each value one digit).
struct LowerBound {
  std::size_t glyphs = 0;
  std::size_t travel = 0;
  std::size_t total() const { return glyphs + travel; }
};
std::vector<LowerBound> lowerBounds(const std::vector<TextConsole>& frames,
                                    bool exactColours = false);

}  // namespace domuscan::testing
