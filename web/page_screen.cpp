// PageScreen: what changed on the console since the page's last frame.
#include "web/page_screen.h"

#include <algorithm>

namespace domuscan {

// Compares the console with the copy kept from the previous call and updates that copy on the way,
// so each call uses up the changes it reports. The returned reference is to that same copy, which
// the next call overwrites.
const PageFrame& PageScreen::frame(const TextConsole& console) {
  constexpr int kColumns = TextConsole::kColumns;
  frame_.rows.clear();
  for (int row = 1; row <= TextConsole::kRows; ++row) {
    // The first call lists every row, even one whose cells equal the zeroed arrays.
    bool changed = first_;
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = console.cell(row, column);
      // Rows and columns count from 1, the arrays from 0: row 2, column 1 gives index 80.
      const auto at = static_cast<std::size_t>((row - 1) * kColumns + column - 1);
      if (frame_.codes[at] != cell.code || frame_.attributes[at] != cell.attribute.value) {
        frame_.codes[at] = cell.code;
        frame_.attributes[at] = cell.attribute.value;
        changed = true;
      }
    }
    if (changed) frame_.rows.push_back(row);
  }
  frame_.borderChanged = first_ || frame_.border != console.border();
  frame_.border = console.border();
  // The column is capped before the comparison, so a step from 80 to 81 is no cursor change.
  const PageCursor cursor{console.cursorRow(), std::min(console.cursorColumn(), kColumns),
                          console.cursorShown(), console.insertCursor()};
  frame_.cursorChanged = first_ || !(cursor == frame_.cursor);
  frame_.cursor = cursor;
  // The console's count is a running total: 5 now after 3 before gives 2 bells.
  frame_.bells = console.bellCount() - bellCount_;
  bellCount_ = console.bellCount();
  first_ = false;
  return frame_;
}

}  // namespace domuscan
