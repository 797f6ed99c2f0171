#pragma once
// What the renderer knows the terminal to show and to have in force.
#include <array>
#include <optional>

#include "console/text_console.h"
#include "terminal/cursor_moves.h"

namespace domuscan {

// An empty field is not known (at the start, after a resize, or after a write whose effect on
// it is unsure): the next use of it sets it outright instead of changing it.
struct TerminalMirror {
  enum class CursorShape { Underline, Block };

  // The grid's cells as the terminal shows them.
  std::optional<std::array<Cell, TextConsole::kRows * TextConsole::kColumns>> cells;
  // The cursor, the scroll region and the view: what a cursor move starts from.
  CursorState cursor;
  // The attributes in force; unknown after a bright border colour, which no grid cell has.
  std::optional<Attribute> attribute;
  std::optional<bool> cursorVisible;
  std::optional<CursorShape> cursorShape;
  // The colour of the cells right of and below the grid.
  std::optional<int> border;
  std::array<bool, TextConsole::kRows> borderSpoilt{};  // rows whose border a scroll spoilt
  // Rows whose cells the terminal may not show as above: opened by a scroll (some terminals
  // fill them in the default colours) or out of the view. The next frame writes them whole.
  std::array<bool, TextConsole::kRows> rowUnknown{};
  bool noticeShown = false;  // the notice asking for a larger window
};

}  // namespace domuscan
