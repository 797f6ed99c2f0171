#pragma once
// The cheapest bytes that take the terminal's cursor from where it is known to be to a cell.
#include <optional>

#include "terminal/escape_sequence.h"
#include "terminal/terminal_traits.h"

namespace domuscan {

// Rows here are the grid's: a window one row short of the grid may show it from row 2 on.
struct ScrollRegion {
  int top;
  int bottom;
  friend bool operator==(const ScrollRegion&, const ScrollRegion&) = default;
};

// The cursor as a move starts from it: where it is, the scroll region whose margins stop
// relative moves, and the view that absolute moves count from. An empty field is not known.
struct CursorState {
  std::optional<int> row;
  std::optional<int> column;  // unknown after a glyph in the window's last column
  std::optional<ScrollRegion> region;
  // The grid row above the window's first row: 1 while a window one row short of the grid
  // shows rows 2 to 25, else 0.
  int view = 0;
};

// The cheapest way from the cursor to the cell: nothing, CR, CR LF, one step, column-only,
// row-only or absolute. Of two ways equally long the one tried first is taken.
EscapeSequence cursorMove(const CursorState& from, int row, int column,
                          const TerminalTraits& traits);

// Whether a relative move up or down from row to row stays inside the scroll region: those
// moves stop at its margins.
bool canStepVertically(const std::optional<ScrollRegion>& region, int from, int to);

// Whether cells already right between the cursor and the column on its row, whose glyphs are
// `glyphBytes` long, are cheaper written again than jumped over.
bool gapCheaperWritten(int glyphBytes, const CursorState& from, int row, int column,
                       const TerminalTraits& traits);

}  // namespace domuscan
