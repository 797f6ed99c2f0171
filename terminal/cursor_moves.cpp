// The cheapest cursor move from where the terminal's cursor is known to be.
#include "terminal/cursor_moves.h"

#include "terminal/sequences.h"

namespace domuscan {

namespace {

// From a column, known or not, to `column` on the same row.
EscapeSequence horizontal(std::optional<int> from, int column, const TerminalTraits& traits) {
  EscapeSequence way;
  if (from == column) return way;
  if (column == 1) return way.add(kCarriageReturn);
  way.add(kCarriageReturn).add(sequence::cursorRight(column - 1));
  if (traits.columnAddress) {
    const EscapeSequence toColumn = sequence::toColumn(column);
    if (toColumn.length() <= way.length()) way = toColumn;
  }
  if (from) {
    EscapeSequence step;
    if (column == *from - 1) {
      step.add(kBackspace);
    } else {
      step = column > *from ? sequence::cursorRight(column - *from)
                            : sequence::cursorLeft(*from - column);
    }
    if (step.length() < way.length()) way = step;
  }
  return way;
}

}  // namespace

EscapeSequence cursorMove(const CursorState& from, int row, int column,
                          const TerminalTraits& traits) {
  if (from.row == row && from.column == column) return {};
  // The moves to the start of this row or the next are the shortest there are.
  if (column == 1 && from.row == row) return EscapeSequence{}.add(kCarriageReturn);
  if (column == 1 && from.row && *from.row + 1 == row &&
      canStepVertically(from.region, *from.row, row)) {
    EscapeSequence way;
    if (from.column != 1) way.add(kCarriageReturn);
    return way.add(kLineFeed);
  }
  EscapeSequence best = sequence::cursorPosition(row - from.view, column);
  const auto consider = [&best](const EscapeSequence& candidate) {
    if (candidate.length() < best.length()) best = candidate;
  };
  if (from.row == row) {
    consider(horizontal(from.column, column, traits));
  } else if (from.row && canStepVertically(from.region, *from.row, row)) {
    const int distance = row - *from.row;
    EscapeSequence vertical;
    if (distance > 0 && distance <= 2) {
      for (int step = 0; step < distance; ++step) vertical.add(kLineFeed);
    } else if (distance == -1) {
      vertical.add(kReverseLineFeed);
    } else {
      vertical = distance > 0 ? sequence::cursorDown(distance) : sequence::cursorUp(-distance);
    }
    vertical.add(horizontal(from.column, column, traits));
    consider(vertical);
  }
  if (from.column == column && from.row != row && traits.rowAddress) {
    consider(sequence::toRow(row - from.view));
  }
  return best;
}

bool canStepVertically(const std::optional<ScrollRegion>& region, int from, int to) {
  if (!region) return false;
  if (to > from) return !(from <= region->bottom && to > region->bottom);
  return !(from >= region->top && to < region->top);
}

bool gapCheaperWritten(int glyphBytes, const CursorState& from, int row, int column,
                       const TerminalTraits& traits) {
  // No move forward along a row is shorter than three bytes.
  return glyphBytes <= 3 || glyphBytes <= cursorMove(from, row, column, traits).length();
}

}  // namespace domuscan
