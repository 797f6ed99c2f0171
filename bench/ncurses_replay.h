#pragma once
// The reference: the same frames through ncurses, as a C++ developer would draw this program.
#include <cstddef>
#include <vector>

#include "console/text_console.h"

namespace domuscan::bench {

// Bytes ncurses writes for each frame, on an xterm-256color screen of 80x25 whose output is a
// pipe: the first entry holds its start-up with the first frame. With `exactColours`, the
// terminal is that xterm with 24-bit colour (RGB, colours set as 38;2;r;g;b and 48;2;r;g;b) and
// the colour pairs hold the palette's exact values.
std::vector<std::size_t> ncursesFrameBytes(const std::vector<TextConsole>& frames,
                                           bool exactColours = false);

}  // namespace domuscan::bench
