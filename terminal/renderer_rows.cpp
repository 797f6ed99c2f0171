// One row of the terminal brought to the row the console wants: the cells that look different
// are written, blanks erased where that is shorter, short gaps written through.
#include <algorithm>
#include <cstring>
#include <type_traits>

#include "console/cell_looks.h"
#include "terminal/cursor_moves.h"
#include "terminal/renderer.h"
#include "terminal/sequences.h"

namespace domuscan {

namespace {

constexpr int kColumns = TextConsole::kColumns;

static_assert(sizeof(Cell) == 2 && std::is_trivially_copyable_v<Cell> && kColumns % 4 == 0,
              "rows are compared and copied as bytes, four cells to a word");

int digitCount(int n) { return n < 10 ? 1 : n < 100 ? 2 : n < 1000 ? 3 : 4; }

// Whether four cells from a and from b hold the same bytes.
bool sameWord(const Cell* a, const Cell* b) {
  std::uint64_t x;
  std::uint64_t y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  return x == y;
}

}  // namespace

void Renderer::renderRow(const TextConsole& console, int row, std::string& out) {
  const Cell* want = &console.cell(row, 1);
  Cell* have = shownRow(row);
  if (shown_.rowUnknown[row - 1]) {
    // Taken to show, in each cell, what looks least like the cell wanted: all are written.
    for (int column = 0; column < kColumns; ++column) {
      have[column] = Cell{showsAsBlank(want[column].code) ? std::uint8_t{'X'} : std::uint8_t{' '},
                          want[column].attribute};
    }
    shown_.rowUnknown[row - 1] = false;
  }
  for (int column = 1; column <= kColumns;) {
    // Four cells at a time through what is unchanged.
    if (column + 3 <= kColumns && sameWord(want + column - 1, have + column - 1)) {
      column += 4;
      continue;
    }
    if (looksSame(want[column - 1], have[column - 1])) {
      ++column;
      continue;
    }
    if (showsAsBlank(want[column - 1].code)) {
      const int erased = eraseRun(row, want, column, out);
      if (erased > 0) {
        column += erased;
        continue;
      }
    }
    fillGap(want, row, column, out);
    moveTo(row, column, out);
    setAttribute(want[column - 1].attribute, showsAsBlank(want[column - 1].code), out);
    column = writeRun(want, have, column, out);
  }
  // Cells that only look the same are the same from now on.
  std::memcpy(have, want, sizeof(Cell) * kColumns);
}

// A short gap of cells that are already right is cheaper to write again than to jump over.
void Renderer::fillGap(const Cell* want, int row, int column, std::string& out) {
  const std::optional<int> from = shown_.cursor.column;
  if (shown_.cursor.row != row || !from || *from >= column || column - *from > 8 ||
      !shown_.attribute) {
    return;
  }
  const Attribute current = *shown_.attribute;
  int cost = 0;
  for (int c = *from; c < column; ++c) {
    const Cell cell = want[c - 1];
    if (!(cell.attribute == current ||
          (showsAsBlank(cell.code) && cell.attribute.background() == current.background()))) {
      return;
    }
    cost += glyphLength(cell.code);
  }
  if (!gapCheaperWritten(cost, shown_.cursor, row, column, traits_)) return;
  for (int c = *from; c < column; ++c) {
    const Utf8Bytes& glyph = (*glyphs_)[want[c - 1].code];
    out.append(glyph.bytes, static_cast<std::size_t>(glyph.length));
  }
  shown_.cursor.column = column;
}

// Erases a run of changed blanks with ECH when that is shorter than writing them. Returns the
// cells erased, 0 when blanks are to be written.
int Renderer::eraseRun(int row, const Cell* want, int column, std::string& out) {
  if (!erasesRightly()) return 0;
  Cell* have = shownRow(row);
  const int background = want[column - 1].attribute.background();
  int lastChanged = column;
  int end = column;
  for (; end <= kColumns && showsAsBlank(want[end - 1].code) &&
         want[end - 1].attribute.background() == background;
       ++end) {
    if (!looksSame(want[end - 1], have[end - 1])) lastChanged = end;
  }
  const int count = lastChanged - column + 1;
  bool moreInRow = false;
  for (int c = lastChanged + 1; c <= kColumns && !moreInRow; ++c) {
    moreInRow = !looksSame(want[c - 1], have[c - 1]);
  }
  // Erasing to the end of the row also erases the cells right of the grid: only where there
  // are none, or they have this colour already.
  const bool toRowEnd =
      end > kColumns && !moreInRow && (windowColumns_ == kColumns || shown_.border == background);
  if (!toRowEnd && !traits_.eraseCharacters) return 0;
  // ECH leaves the cursor where it was: a later change in the row costs a move.
  const int cost = toRowEnd ? 3 : 3 + (count > 1 ? digitCount(count) : 0) + (moreInRow ? 3 : 0);
  if (count <= cost) return 0;
  moveTo(row, column, out);
  setAttribute(want[column - 1].attribute, true, out);
  if (toRowEnd) {
    out += kEraseToRowEnd;
  } else {
    out += sequence::eraseCells(count);
  }
  const int erasedTo = toRowEnd ? kColumns : lastChanged;
  std::fill(have + column - 1, have + erasedTo, Cell{' ', *shown_.attribute});
  return erasedTo - column + 1;
}

// Writes the changed cells from `column` on that the attributes in force show rightly, up to
// the first cell that is right already, needs other attributes or starts a run of blanks that
// may be worth erasing. Returns the column after the last one written. The caller brings the
// shown row up to date.
int Renderer::writeRun(const Cell* want, const Cell* have, int column, std::string& out) {
  const Attribute current = *shown_.attribute;
  const int background = current.background();
  // Each glyph is copied as four bytes; the next one overwrites what lies beyond its length.
  char bytes[4 * kColumns + 4];
  std::memcpy(bytes, (*glyphs_)[want[column - 1].code].bytes, 4);
  char* end = bytes + (*glyphs_)[want[column - 1].code].length;
  int next = column + 1;
  for (; next <= kColumns; ++next) {
    const Cell cell = want[next - 1];
    const Cell old = have[next - 1];
    if (showsAsBlank(cell.code)) {
      const int cellBackground = cell.attribute.background();
      if (cellBackground != background) break;
      if (showsAsBlank(old.code) && old.attribute.background() == cellBackground) break;
      // Four blanks or more may be cheaper erased: the caller decides.
      if (erasesRightly() && next + 3 <= kColumns && showsAsBlank(want[next].code) &&
          showsAsBlank(want[next + 1].code) && showsAsBlank(want[next + 2].code)) {
        break;
      }
    } else if (cell == old || cell.attribute != current) {
      break;
    }
    const Utf8Bytes& glyph = (*glyphs_)[cell.code];
    std::memcpy(end, glyph.bytes, 4);
    end += glyph.length;
  }
  out.append(bytes, static_cast<std::size_t>(end - bytes));
  // With autowrap off the cursor stops at the window's last column after a glyph there.
  shown_.cursor.column = next - 1 < windowColumns_ ? std::optional{next} : std::nullopt;
  return next;
}

}  // namespace domuscan
