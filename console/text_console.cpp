// TextConsole: the 80x25 cells and what printing, moving and scrolling do to them.
#include "console/text_console.h"

#include <algorithm>
#include <cstring>

#include "console/format_number.h"

namespace domuscan {

namespace {

// Keeps a grid of cells with a cursor, a viewport and current colours, and changes it as text is
// printed. Console printing goes through writeText, which places characters with writeChar;
// lineEnd moves to the next row or scrolls the viewport. Scrolls are also recorded until
// takeScrolls hands them over. The report methods ignore the viewport and use all rows. The print
// overloads for a file only append to a string.
constexpr std::size_t kMaxScrollEvents = 64;

void checkArgument(bool ok) {
  if (!ok) fatalError("Illegal function call");
}

}  // namespace

// Every cell starts as a blank in the colours the console starts with.
static_assert(Cell{}.code == ' ' && Cell{}.attribute == Attribute::fromColors(7, 0));
TextConsole::TextConsole() = default;

// The model is always the 80x25 colour text mode, so selecting it changes nothing.
void TextConsole::setTextMode() {}

void TextConsole::setColor(std::optional<int> foreground, std::optional<int> background,
                           std::optional<int> border) {
  // All three are checked before the first is stored, so a refused call leaves the colours as they
  // were.
  checkArgument(!foreground || (*foreground >= 0 && *foreground <= 31));
  checkArgument(!background || (*background >= 0 && *background <= 15));
  checkArgument(!border || (*border >= 0 && *border <= 15));
  if (foreground) foreground_ = *foreground;
  if (background) background_ = *background;
  if (border) border_ = *border;
}

void TextConsole::fillRows(int top, int bottom, Attribute attribute) {
  if (bottom < top) return;
  // The first row cell by cell, every further one copied from the rows above it.
  Cell* const first = &cells_[index(top, 1)];
  const std::size_t cells = static_cast<std::size_t>(bottom - top + 1) * kColumns;
  std::fill_n(first, kColumns, Cell{' ', attribute});
  // The filled part doubles until the end is near, so source and target never overlap: for 25
  // rows, 80 cells become 160, 320, 640, 1280, then 2000.
  for (std::size_t done = kColumns; done < cells;) {
    const std::size_t copied = std::min(done, cells - done);
    std::memcpy(first + done, first, copied * sizeof(Cell));
    done += copied;
  }
}

void TextConsole::clearScreen() {
  fillRows(top_, bottom_, currentAttribute());
  // Row 25 can lie below the viewport, so it is cleared on its own.
  fillRows(kRows, kRows, currentAttribute());
  row_ = top_;
  column_ = 1;
}

void TextConsole::clearViewport() {
  fillRows(top_, bottom_, currentAttribute());
  row_ = top_;
  column_ = 1;
}

void TextConsole::setViewport(int top, int bottom) {
  checkArgument(top >= 1 && top <= bottom && bottom <= kRows);
  top_ = top;
  bottom_ = bottom;
  row_ = top;
  column_ = 1;
}

void TextConsole::locate(std::optional<int> row, std::optional<int> column,
                         std::optional<int> cursorVisible) {
  checkArgument(!row || addressable(*row));
  // Column 81, the line-full state, cannot be asked for here; writing into column 80 leads there.
  checkArgument(!column || (*column >= 1 && *column <= kColumns));
  checkArgument(!cursorVisible || *cursorVisible == 0 || *cursorVisible == 1);
  if (cursorVisible) cursorVisible_ = *cursorVisible == 1;
  if (row) row_ = *row;
  if (column) column_ = *column;
}

void TextConsole::scrollUp(int top, int bottom, Attribute blank) {
  std::copy(cells_.begin() + index(top + 1, 1), cells_.begin() + index(bottom, kColumns) + 1,
            cells_.begin() + index(top, 1));
  fillRows(bottom, bottom, blank);
  if (scrollsOverflowed_) return;
  // Successive scrolls of the same band share one event: three of rows 1 to 24 give a count of 3.
  if (!scrolls_.empty() && scrolls_.back().top == top && scrolls_.back().bottom == bottom) {
    ++scrolls_.back().count;
  } else if (scrolls_.size() < kMaxScrollEvents) {
    scrolls_.push_back(ScrollEvent{top, bottom, 1});
  } else {
    // Too many to replay: the renderer compares cells instead.
    scrolls_.clear();
    scrollsOverflowed_ = true;
  }
}

std::vector<ScrollEvent> TextConsole::takeScrolls() {
  std::vector<ScrollEvent> events;
  events.swap(scrolls_);
  scrollsOverflowed_ = false;
  return events;
}

std::optional<ScrollEvent> TextConsole::lineEnd() {
  column_ = 1;
  // From row 25 below the viewport, output goes on in the viewport's bottom row, after a scroll
  // has emptied it.
  if (row_ == kRows && bottom_ < kRows) row_ = bottom_;
  if (row_ != bottom_) {
    ++row_;
    return std::nullopt;
  }
  scrollUp(top_, bottom_, currentAttribute());
  return ScrollEvent{top_, bottom_, 1};
}

std::optional<ScrollEvent> TextConsole::writeChar(std::uint8_t code) {
  std::optional<ScrollEvent> scrolled;
  // The wrap waits for the next character, so filling the bottom row does not scroll yet. The
  // caller gets the scroll that came before this write.
  if (column_ > kColumns) scrolled = lineEnd();
  cells_[index(row_, column_)] = Cell{code, currentAttribute()};
  ++column_;
  return scrolled;
}

void TextConsole::writeText(std::string_view text, Separator separator) {
  // The fit rule: a text that does not fit into the rest of the row starts on the next one.
  const int length = static_cast<int>(text.size());
  // At column 75 six columns are left: six characters stay, seven move down.
  if (column_ > 1 && length > kColumns + 1 - column_) lineEnd();
  for (char c : text) writeChar(static_cast<std::uint8_t>(c));
  switch (separator) {
    case Separator::NewLine: lineEnd(); break;
    case Separator::Semicolon: break;
    case Separator::Comma: zoneMove(); break;
  }
}

// The next 14-column print zone, or the next row when no whole zone is left on this one.
void TextConsole::zoneMove() {
  const int c = column_ - 1;
  // With c at 50 the step is 6, and the 30 columns left hold 6 + 14; at 56 the step is 14, and 24
  // columns cannot hold 28, so the row ends.
  const int step = 14 - (c % 14);
  if (kColumns - c >= step + 14) {
    for (int i = 0; i < step; ++i) writeChar(' ');
  } else if (c > 0) {
    lineEnd();
  }
}

void TextConsole::print(std::string_view text, Separator separator) { writeText(text, separator); }

void TextConsole::print(float value, Separator separator) {
  // The blank after the number counts in the fit rule too.
  writeText(formatNumber(value) + ' ', separator);
}

void TextConsole::print(std::int16_t value, Separator separator) {
  writeText(formatNumber(value) + ' ', separator);
}

void TextConsole::tab(int column) {
  // Columns past 80 wrap round: 85 gives 5. Anything below 1 gives 1.
  const int target = ((std::max(column, 1) - 1) % kColumns) + 1;
  if (column_ > target) lineEnd();
  while (column_ < target) writeChar(' ');
}

void TextConsole::reportLineEnd() {
  column_ = 1;
  if (row_ < kRows) {
    ++row_;
  } else {
    // The new row takes the colours of row 25's first cell, not the current ones.
    scrollUp(1, kRows, cells_[index(kRows, 1)].attribute);
  }
}

void TextConsole::writeReportText(std::string_view text) {
  if (column_ > kColumns) column_ = kColumns;
  for (char c : text) {
    Cell& target = cells_[index(row_, column_)];
    // Only the code changes; the cell keeps its colours.
    target.code = static_cast<std::uint8_t>(c);
    // Unlike in writeChar, the row ends as soon as column 80 is written.
    if (++column_ > kColumns) reportLineEnd();
  }
}

void print(std::string& file, std::string_view text, Separator separator) {
  file += text;
  if (separator == Separator::NewLine) file += "\r\n";
}

void print(std::string& file, float value, Separator separator) {
  print(file, formatNumber(value) + ' ', separator);
}

}  // namespace domuscan
