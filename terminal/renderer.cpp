#include "terminal/renderer.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

#include "codepage/cp437.h"
#include "terminal/escape_sequence.h"
#include "terminal/sequences.h"

namespace domuscan {

namespace {

constexpr int kRows = TextConsole::kRows;
constexpr int kColumns = TextConsole::kColumns;
// A frame that changes at least this many rows may be cheaper drawn on a cleared window.
constexpr int kClearTrialRows = 8;
constexpr int kBandRows = 5;
static_assert(kRows % kBandRows == 0);

static_assert(sizeof(Cell) == 2 && std::is_trivially_copyable_v<Cell> && kColumns % 4 == 0,
              "rows are compared and copied as bytes, four cells to a word");

// DOS colour numbers in ANSI order: DOS 1 is blue, ANSI 1 is red.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr int foregroundCode(int colour) {
  return colour < 8 ? 30 + kAnsiColour[colour] : 90 + kAnsiColour[colour - 8];
}
constexpr int backgroundCode(int colour) {
  return colour < 8 ? 40 + kAnsiColour[colour] : 100 + kAnsiColour[colour - 8];
}

int digitCount(int n) { return n < 10 ? 1 : n < 100 ? 2 : n < 1000 ? 3 : 4; }

// Whether four cells from a and from b hold the same bytes.
bool sameWord(const Cell* a, const Cell* b) {
  std::uint64_t x;
  std::uint64_t y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  return x == y;
}

// Appends the words of a text in lines of at most `width` characters; a word longer than that
// is cut, and the result is false.
bool wrap(const std::string& text, int width, std::vector<std::string>& lines) {
  const std::size_t limit = static_cast<std::size_t>(std::max(width, 1));
  bool whole = true;
  std::string line;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string word = text.substr(at, std::min(end - at, limit));
    whole = whole && word.size() == end - at;
    at = end + 1;
    if (!line.empty() && line.size() + 1 + word.size() > limit) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  return whole;
}

}  // namespace

std::vector<std::string> noticeLines(int rows, int columns) {
  const std::string size = std::to_string(columns) + " x " + std::to_string(rows);
  // From the longest wording to the shortest; the first one is taken only with its lines as
  // they stand.
  const std::vector<std::vector<std::string>> wordings = {
      {"DOMUSCAN needs a window", "of at least 80 columns", "and 24 rows.", "This window: " + size},
      {"DOMUSCAN needs a window of at least 80 columns and 24 rows.", "This window: " + size},
      {"DOMUSCAN needs 80 x 24; this window is " + size + "."},
      {"Needs 80 x 24"},
      {"80x24"}};
  std::vector<std::string> lines;
  for (const std::vector<std::string>& wording : wordings) {
    lines.clear();
    bool whole = true;
    for (const std::string& paragraph : wording) whole = wrap(paragraph, columns, lines) && whole;
    const bool asTheyStand = &wording != &wordings.front() || lines.size() == wording.size();
    if (whole && asTheyStand && lines.size() <= static_cast<std::size_t>(rows)) return lines;
  }
  lines.resize(std::min(lines.size(), static_cast<std::size_t>(std::max(rows, 0))));
  return lines;
}

Renderer::Renderer(TerminalTraits traits) : traits_(traits) {
  for (int code = 0; code < 256; ++code) {
    Glyph& glyph = glyphs_[code];
    // A blank is one byte, whichever code it is.
    const std::string bytes = showsAsBlank(static_cast<std::uint8_t>(code)) ? std::string(" ")
                              : traits_.utf8 ? glyphUtf8(static_cast<std::uint8_t>(code))
                                             : std::string(1, kCp437ToAscii[code]);
    glyph.length = static_cast<int>(bytes.size());
    std::memcpy(glyph.bytes, bytes.data(), bytes.size());
  }
}

void Renderer::setWindowSize(int rows, int columns) {
  // A terminal that reports no size is taken to be exactly the grid.
  windowRows_ = rows > 0 ? rows : kRows;
  windowColumns_ = columns > 0 ? columns : kColumns;
  invalidate();
}

bool Renderer::windowLargeEnough() const {
  return windowRows_ >= kRows - 1 && windowColumns_ >= kColumns;
}

std::uint32_t Renderer::visibleRows() const {
  std::uint32_t rows = 0;
  for (int row = 1; row <= kRows; ++row) rows |= rowVisible(row) ? 1u << (row - 1) : 0;
  return rows;
}

int Renderer::wantedView(const TextConsole& console) const {
  return windowRows_ == kRows - 1 && console.cursorRow() == kRows ? 1 : 0;
}

void Renderer::invalidate() { shown_ = TerminalMirror{}; }

void Renderer::render(TextConsole& console, std::string& out) {
  const std::vector<ScrollEvent> scrolls = console.takeScrolls();
  if (!windowLargeEnough()) {
    if (!shown_.noticeShown) renderNotice(out);
  } else {
    const bool fresh = !shown_.cells;
    if (fresh) {
      out += kAutowrapOff;  // autowrap off: a glyph in row 25, column 80 never scrolls the window
      shown_.view = wantedView(console);
      if (traits_.scrollRegion) {
        setScrollRegion(1 + shown_.view, windowRows_ + shown_.view, out);
      } else {
        shown_.region = TerminalMirror::ScrollRegion{1 + shown_.view, windowRows_ + shown_.view};
      }
      clearWindow(console, out);
    } else {
      for (const ScrollEvent& scroll : scrolls) replayScroll(console, scroll, out);
      const int view = wantedView(console);
      if (view != shown_.view) shiftView(view, out);
    }
    // Hidden before drawing, shown after it, so it never flickers across the rows.
    if (!console.cursorShown() && shown_.cursorVisible != false) {
      out += kCursorHidden;
      shown_.cursorVisible = false;
    }
    const std::uint32_t visible = visibleRows();
    std::uint32_t unknown = 0;
    for (int row = 1; row <= kRows; ++row) {
      if (shown_.rowUnknown[row - 1]) unknown |= 1u << (row - 1);
    }
    unknown &= visible;
    std::uint32_t changed = 0;
    int changedRows = 0;
    // A key changes a row or two: bands of rows that are the same are passed over whole.
    for (int band = 1; band <= kRows; band += kBandRows) {
      const std::uint32_t bandRows = ((1u << kBandRows) - 1) << (band - 1);
      if ((unknown & bandRows) == 0 && std::memcmp(&console.cell(band, 1), shownRow(band),
                                                   sizeof(Cell) * kColumns * kBandRows) == 0) {
        continue;
      }
      for (int row = band; row < band + kBandRows; ++row) {
        const std::uint32_t bit = 1u << (row - 1);
        if ((visible & bit) != 0 &&
            ((unknown & bit) != 0 ||
             std::memcmp(&console.cell(row, 1), shownRow(row), sizeof(Cell) * kColumns) != 0)) {
          changed |= bit;
          ++changedRows;
        }
      }
    }
    // After a clear there is nothing to gain from another one.
    if (!fresh && changedRows >= kClearTrialRows) {
      // A new screen: clearing the window first and drawing only what is not blank may be
      // shorter than mending the old screen cell by cell. Both are tried; the shorter is sent.
      TerminalMirror before = shown_;
      std::string viaClear;
      clearWindow(console, viaClear);
      renderGrid(console, visible, viaClear);
      TerminalMirror cleared = std::exchange(shown_, before);
      const std::size_t start = out.size();
      renderGrid(console, changed, out);
      if (viaClear.size() < out.size() - start) {
        out.replace(start, std::string::npos, viaClear);
        shown_ = cleared;
      }
    } else {
      renderGrid(console, changed, out);
    }
  }
  const unsigned rung = console.bellCount() - bells_;
  out.append(std::min(rung, 3u), kBell);
  bells_ = console.bellCount();
}

// The border, the rows in `rows` (bit 0 is row 1) that differ, and the cursor.
void Renderer::renderGrid(const TextConsole& console, std::uint32_t rows, std::string& out) {
  paintBorder(console.border(), out);
  for (int row = 1; row <= kRows; ++row) {
    if (rows & (1u << (row - 1))) renderRow(console, row, out);
  }
  renderCursor(console, out);
}

// Clears the window in the commonest background of the grid's blanks (ED erases in the
// background in force, the cells outside the grid included). Where erased cells take the
// default colours instead, every row is to be written and the border painted.
void Renderer::clearWindow(const TextConsole& console, std::string& out) {
  int counts[8] = {};
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = console.cell(row, column);
      if (showsAsBlank(cell.code)) ++counts[cell.attribute.background()];
    }
  }
  const int background = static_cast<int>(std::max_element(counts, counts + 8) - counts);
  setAttribute(Attribute::fromColors(7, background), true, out);
  out += kEraseWindow;
  shown_.cells.emplace();
  shown_.cells->fill(Cell{' ', *shown_.attribute});
  shown_.borderSpoilt.fill(false);
  for (int row = 1; row <= kRows; ++row) {
    shown_.rowUnknown[row - 1] = !erasesRightly() || !rowVisible(row);
  }
  if (erasesRightly()) {
    shown_.border = background;
  } else {
    shown_.border.reset();
  }
}

// Moves the band up on the terminal too, with the scroll region and line feeds at its bottom,
// when that leaves fewer cells to draw than not moving it. Only a band wholly in the view moves
// so; without scroll regions only one that is the whole window.
void Renderer::replayScroll(const TextConsole& console, const ScrollEvent& scroll,
                            std::string& out) {
  const int height = scroll.bottom - scroll.top + 1;
  if (scroll.count <= 0 || scroll.top < 1 || scroll.bottom > kRows || height <= scroll.count ||
      !rowVisible(scroll.top) || !rowVisible(scroll.bottom)) {
    return;
  }
  const bool wholeWindow =
      scroll.top - shown_.view == 1 && scroll.bottom - shown_.view == windowRows_;
  if (!traits_.scrollRegion && !wholeWindow) return;
  // The bytes each way, roughly: a changed cell costs its glyph, a run of them a jump.
  const auto cost = [&](int shift) {
    int total = 0;
    for (int row = scroll.top; row <= scroll.bottom; ++row) {
      const Cell* want = &console.cell(row, 1);
      if (row + shift > scroll.bottom) {
        // An opened row is written whole: its glyphs, and its blanks erased or written.
        int blanks = 0;
        for (int column = 0; column < kColumns; ++column) blanks += showsAsBlank(want[column].code);
        total += kColumns - blanks + (erasesRightly() ? 4 : blanks);
        continue;
      }
      const Cell* have = shownRow(row + shift);
      bool inRun = false;
      for (int column = 0; column < kColumns; ++column) {
        const bool changed = !looksSame(want[column], have[column]);
        total += changed + (changed && !inRun ? 4 : 0);
        inRun = changed;
      }
    }
    return total;
  };
  if (cost(scroll.count) + 10 >= cost(0)) return;

  if (traits_.scrollRegion) setScrollRegion(scroll.top, scroll.bottom, out);
  moveTo(scroll.bottom, shown_.cursor.column.value_or(1), out);
  out.append(static_cast<std::size_t>(scroll.count), kLineFeed);

  Cell* band = shownRow(scroll.top);
  std::memmove(band, band + scroll.count * kColumns,
               sizeof(Cell) * static_cast<std::size_t>((height - scroll.count) * kColumns));
  std::memmove(&shown_.rowUnknown[scroll.top - 1],
               &shown_.rowUnknown[scroll.top - 1 + scroll.count],
               static_cast<std::size_t>(height - scroll.count));
  // What the opened rows show is the terminal's choice (the background in force, or the default
  // colours): they are written whole.
  for (int row = scroll.bottom - scroll.count + 1; row <= scroll.bottom; ++row) {
    shown_.rowUnknown[row - 1] = true;
    if (windowColumns_ > kColumns) shown_.borderSpoilt[row - 1] = true;
  }
}

// Moves the view one row down the grid (a line feed at the window's bottom) or up (a reverse
// line feed at its top); the row brought into the window is written by the frame.
void Renderer::shiftView(int view, std::string& out) {
  const int top = 1 + shown_.view;
  const int bottom = windowRows_ + shown_.view;
  if (traits_.scrollRegion) setScrollRegion(top, bottom, out);
  const int column = shown_.cursor.column.value_or(1);
  const int shift = view - shown_.view;
  if (shift > 0) {
    moveTo(bottom, column, out);
    out += kLineFeed;
  } else {
    moveTo(top, column, out);
    out += kReverseLineFeed;
  }
  // The cursor keeps its place in the window, which is another row of the grid now.
  shown_.view = view;
  shown_.cursor.row = *shown_.cursor.row + shift;
  shown_.region = TerminalMirror::ScrollRegion{top + shift, bottom + shift};
  for (int row = 1; row <= kRows; ++row) {
    if (!rowVisible(row)) shown_.rowUnknown[row - 1] = true;
  }
  const int opened = shift > 0 ? bottom + shift : top + shift;
  shown_.rowUnknown[opened - 1] = true;
  if (windowColumns_ > kColumns) shown_.borderSpoilt[opened - 1] = true;
}

// The cells right of and below the grid, in the border colour.
void Renderer::paintBorder(int border, std::string& out) {
  if (windowColumns_ <= kColumns && windowRows_ <= kRows) {
    shown_.border = border;
    return;
  }
  const bool all = shown_.border != border;
  if (!all && std::none_of(shown_.borderSpoilt.begin(), shown_.borderSpoilt.end(),
                           [](bool b) { return b; })) {
    return;
  }
  if (traits_.colour) {
    out += sequence::attributes()
               .parameter(0)
               .parameter(37)
               .parameter(backgroundCode(border))
               .add('m');
    shown_.attribute.reset();
    if (border < 8) shown_.attribute = Attribute::fromColors(7, border);
  } else {
    setAttribute(Attribute::fromColors(7, border & 7), true, out);
  }
  if (windowColumns_ > kColumns) {
    for (int row = 1; row <= kRows; ++row) {
      if ((!all && !shown_.borderSpoilt[row - 1]) || !rowVisible(row)) continue;
      paintToRowEnd(row, kColumns + 1, out);
    }
  }
  if (all && windowRows_ > kRows) {
    if (erasesRightly()) {
      moveTo(kRows + 1, 1, out);
      out += kEraseToWindowEnd;
    } else {
      for (int row = kRows + 1; row <= windowRows_; ++row) paintToRowEnd(row, 1, out);
    }
  }
  shown_.border = border;
  shown_.borderSpoilt.fill(false);
}

// The cells of a row from the column to the window's right edge in the background in force:
// erased, or written as blanks where erased cells would take the default colours.
void Renderer::paintToRowEnd(int row, int column, std::string& out) {
  moveTo(row, column, out);
  if (erasesRightly()) {
    out += kEraseToRowEnd;
    return;
  }
  const int blanks = windowColumns_ - column + 1;
  out.append(static_cast<std::size_t>(blanks), ' ');
  shown_.cursor.column.reset();  // at the last column, with autowrap off
}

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
  // No move forward along a row is shorter than three bytes.
  if (cost > 3) {
    if (cost > moveSequence(row, column).length()) return;
  }
  for (int c = *from; c < column; ++c) {
    const Glyph& glyph = glyphs_[want[c - 1].code];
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
  std::memcpy(bytes, glyphs_[want[column - 1].code].bytes, 4);
  char* end = bytes + glyphs_[want[column - 1].code].length;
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
    const Glyph& glyph = glyphs_[cell.code];
    std::memcpy(end, glyph.bytes, 4);
    end += glyph.length;
  }
  out.append(bytes, static_cast<std::size_t>(end - bytes));
  // With autowrap off the cursor stops at the window's last column after a glyph there.
  shown_.cursor.column = next - 1 < windowColumns_ ? std::optional{next} : std::nullopt;
  return next;
}

void Renderer::renderCursor(const TextConsole& console, std::string& out) {
  if (!console.cursorShown()) return;
  using Shape = TerminalMirror::CursorShape;
  const Shape shape = console.insertCursor() ? Shape::Block : Shape::Underline;
  if (shown_.cursorShape != shape && traits_.cursorShape) {
    const bool block = shape == Shape::Block;
    if (traits_.linuxConsole) {
      out += block ? kLinuxCursorBlock : kLinuxCursorUnderline;
    } else {
      out += block ? kCursorBlock : kCursorUnderline;
    }
    shown_.cursorShape = shape;
  }
  // In the line-full state the cursor stays visible in column 80.
  const int row = console.cursorRow();
  const int column = std::min(console.cursorColumn(), kColumns);
  fillGap(&console.cell(row, 1), row, column, out);
  moveTo(row, column, out);
  if (shown_.cursorVisible != true) {
    out += kCursorShown;
    shown_.cursorVisible = true;
  }
}

void Renderer::renderNotice(std::string& out) {
  invalidate();
  out += kAttributesReset;
  if (traits_.scrollRegion) out += kWholeWindowRegion;
  out += kCursorHidden;
  out += kHome;
  out += kEraseWindow;
  int row = 1;
  for (const std::string& line : noticeLines(windowRows_, windowColumns_)) {
    out += sequence::cursorPosition(row++, 1);
    out += line;
  }
  shown_.noticeShown = true;
}

std::string Renderer::closingSequence() const {
  std::string out = kAttributesReset;
  if (traits_.scrollRegion) out += kWholeWindowRegion;
  if (windowColumns_ > kColumns) {
    for (int row = 1; row <= std::min(kRows, windowRows_); ++row) {
      out += sequence::cursorPosition(row, kColumns + 1);
      out += kEraseToRowEnd;
    }
  }
  if (windowRows_ > kRows) {
    out += sequence::cursorPosition(kRows + 1, 1);
    out += kEraseToWindowEnd;
  } else {
    // The window holds the grid and no more: one line feed makes room for the prompt.
    out += sequence::cursorPosition(windowRows_, 1);
    out += kLineFeed;
  }
  out += kAutowrapOn;
  out += kCursorShown;
  if (traits_.cursorShape) {
    out += traits_.linuxConsole ? kLinuxCursorDefaultShape : kCursorDefaultShape;
  }
  return out;
}

void Renderer::moveTo(int row, int column, std::string& out) {
  const TerminalMirror::Cursor at = shown_.cursor;
  if (at.row == row && at.column == column) return;
  // The moves to the start of this row or the next are the shortest there are.
  if (column == 1 && at.row == row) {
    out += kCarriageReturn;
  } else if (column == 1 && at.row && *at.row + 1 == row && canStepVertically(*at.row, row)) {
    if (at.column != 1) out += kCarriageReturn;
    out += kLineFeed;
  } else {
    out += moveSequence(row, column);
  }
  shown_.cursor = {row, column};
}

// Relative moves up and down stop at the scroll region's margins: they are only used where
// the move does not cross one.
bool Renderer::canStepVertically(int from, int to) const {
  if (!shown_.region) return false;
  const auto [top, bottom] = *shown_.region;
  if (to > from) return !(from <= bottom && to > bottom);
  return !(from >= top && to < top);
}

// The cheapest way from the known cursor to the cell: nothing, CR, CR LF, one step,
// column-only, row-only or absolute. Of two ways equally long the one tried first is taken.
EscapeSequence Renderer::moveSequence(int row, int column) const {
  const TerminalMirror::Cursor at = shown_.cursor;
  if (at.row == row && at.column == column) return {};
  EscapeSequence best = EscapeSequence::cursorPosition(row - shown_.view, column);
  const auto consider = [&best](const EscapeSequence& candidate) {
    if (candidate.length() < best.length()) best = candidate;
  };
  // From a column, known or not, to `column` on the same row.
  const auto horizontal = [this, column](std::optional<int> from) {
    EscapeSequence way;
    if (from == column) return way;
    if (column == 1) return way.add(kCarriageReturn);
    way.add(kCarriageReturn).add(sequence::cursorRight(column - 1));
    if (traits_.columnAddress) {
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
  };

  if (at.row == row) {
    consider(horizontal(at.column));
  } else if (at.row && canStepVertically(*at.row, row)) {
    const int distance = row - *at.row;
    EscapeSequence vertical;
    if (distance > 0 && distance <= 2) {
      for (int step = 0; step < distance; ++step) vertical.add(kLineFeed);
    } else if (distance == -1) {
      vertical.add(kReverseLineFeed);
    } else {
      vertical = distance > 0 ? sequence::cursorDown(distance) : sequence::cursorUp(-distance);
    }
    vertical.add(horizontal(at.column));
    consider(vertical);
  }
  if (at.column == column && at.row != row && traits_.rowAddress) {
    consider(sequence::toRow(row - shown_.view));
  }
  return best;
}

// Sends only the attributes that differ; a blank needs only its background.
void Renderer::setAttribute(Attribute attribute, bool blank, std::string& out) {
  if (shown_.attribute == attribute) return;
  if (!traits_.colour) {
    // Every cell in the terminal's own colours, none blinking.
    if (!shown_.attribute) out += kAttributesReset;
    shown_.attribute = attribute;
    return;
  }
  if (shown_.attribute) {
    const Attribute current = *shown_.attribute;
    if (blank) {
      if (current.background() == attribute.background()) return;
      attribute =
          Attribute{static_cast<std::uint8_t>((current.value & 0x8F) | (attribute.value & 0x70))};
    }
    EscapeSequence delta = sequence::attributes();
    if (current.foreground() != attribute.foreground()) {
      delta.parameter(foregroundCode(attribute.foreground()));
    }
    if (current.background() != attribute.background()) {
      delta.parameter(backgroundCode(attribute.background()));
    }
    if (current.blink() != attribute.blink()) delta.parameter(attribute.blink() ? 5 : 25);
    delta.add('m');
    // Where the changes alone are no shorter than all the attributes anew, all are sent.
    const int fullLength = 10 + (attribute.blink() ? 2 : 0);
    if (delta.length() <= fullLength) {
      out += delta;
      shown_.attribute = attribute;
      return;
    }
  }
  EscapeSequence full = sequence::attributes().parameter(0);
  full.parameter(foregroundCode(attribute.foreground()));
  full.parameter(backgroundCode(attribute.background()));
  if (attribute.blink()) full.parameter(5);
  out += full.add('m');
  shown_.attribute = attribute;
}

void Renderer::setScrollRegion(int top, int bottom, std::string& out) {
  if (shown_.region && shown_.region->top == top && shown_.region->bottom == bottom) return;
  const int view = shown_.view;
  if (top - view != 1 || bottom - view != windowRows_) {
    out += sequence::scrollRegion(top - view, bottom - view);
  } else {
    out += kWholeWindowRegion;
  }
  shown_.region = TerminalMirror::ScrollRegion{top, bottom};
  shown_.cursor = {1 + view, 1};  // setting the region homes the cursor
}

}  // namespace domuscan
