// The renderer: each frame as only what changed, in one write.
#include "terminal/renderer.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

#include "console/cell_looks.h"
#include "terminal/cursor_moves.h"
#include "terminal/escape_sequence.h"
#include "terminal/sequences.h"
#include "terminal/sgr.h"
#include "terminal/size_notice.h"

namespace domuscan {

namespace {

constexpr int kRows = TextConsole::kRows;
constexpr int kColumns = TextConsole::kColumns;
// A frame that changes at least this many rows may be cheaper drawn on a cleared window.
constexpr int kClearTrialRows = 8;
constexpr int kBandRows = 5;
static_assert(kRows % kBandRows == 0);

static_assert(sizeof(Cell) == 2 && std::is_trivially_copyable_v<Cell>,
              "rows are compared and copied as bytes");

// Whether the row's cells are all the same: each is the one before it.
bool sameCellsThroughout(const Cell* row) {
  return std::memcmp(row, row + 1, sizeof(Cell) * (kColumns - 1)) == 0;
}

}  // namespace

Renderer::Renderer(TerminalTraits traits)
    : traits_(traits), glyphs_(traits.utf8 ? &kCellGlyphsUtf8 : &kCellGlyphsAscii) {}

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
      shown_.cursor.view = wantedView(console);
      if (traits_.scrollRegion) {
        setScrollRegion(1 + shown_.cursor.view, windowRows_ + shown_.cursor.view, out);
      } else {
        shown_.cursor.region =
            ScrollRegion{1 + shown_.cursor.view, windowRows_ + shown_.cursor.view};
      }
      clearWindow(console, out);
    } else {
      for (const ScrollEvent& scroll : scrolls) replayScroll(console, scroll, out);
      const int view = wantedView(console);
      if (view != shown_.cursor.view) shiftView(view, out);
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
  // The background most blanks want is the one to clear to.
  int counts[8] = {};
  for (int row = 1; row <= kRows; ++row) {
    const Cell* const want = &console.cell(row, 1);
    if (sameCellsThroughout(want)) {
      if (showsAsBlank(want[0].code)) counts[want[0].attribute.background()] += kColumns;
      continue;
    }
    for (int column = 0; column < kColumns; ++column) {
      if (showsAsBlank(want[column].code)) ++counts[want[column].attribute.background()];
    }
  }
  const int background = static_cast<int>(std::max_element(counts, counts + 8) - counts);
  setAttribute(Attribute::fromColors(7, background), true, out);
  out += kEraseWindow;
  // Every cell now shows a blank of that background. Where the console wants a blank of it,
  // whatever its foreground, the cell looks as wanted and is taken to be it, so that those rows
  // compare equal at once.
  const Cell erased{' ', *shown_.attribute};
  shown_.cells = console.cells();
  for (int row = 1; row <= kRows; ++row) {
    Cell* const have = shownRow(row);
    if (sameCellsThroughout(have)) {
      if (!looksSame(have[0], erased)) std::fill_n(have, kColumns, erased);
      continue;
    }
    for (int column = 0; column < kColumns; ++column) {
      if (!looksSame(have[column], erased)) have[column] = erased;
    }
  }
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
// when that leaves fewer cells to draw than not moving it; without scroll regions only a band
// that is the whole window.
void Renderer::replayScroll(const TextConsole& console, const ScrollEvent& event,
                            std::string& out) {
  if (event.count <= 0 || event.top < 1 || event.bottom > kRows) return;
  // Of a band that reaches out of the view, the part in it moves: what comes into it from below
  // the window is written as an opened row, what leaves it upwards is no longer shown.
  const int view = shown_.cursor.view;
  const ScrollEvent scroll{std::max(event.top, 1 + view),
                           std::min(event.bottom, windowRows_ + view), event.count};
  const int height = scroll.bottom - scroll.top + 1;
  if (height <= scroll.count) return;
  const bool wholeWindow = scroll.top - view == 1 && scroll.bottom - view == windowRows_;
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
  const int top = 1 + shown_.cursor.view;
  const int bottom = windowRows_ + shown_.cursor.view;
  if (traits_.scrollRegion) setScrollRegion(top, bottom, out);
  const int column = shown_.cursor.column.value_or(1);
  const int shift = view - shown_.cursor.view;
  if (shift > 0) {
    moveTo(bottom, column, out);
    out += kLineFeed;
  } else {
    moveTo(top, column, out);
    out += kReverseLineFeed;
  }
  // The cursor keeps its place in the window, which is another row of the grid now.
  shown_.cursor.view = view;
  shown_.cursor.row = *shown_.cursor.row + shift;
  shown_.cursor.region = ScrollRegion{top + shift, bottom + shift};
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
    out += borderAttributes(border, traits_);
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
  if (!windowLargeEnough()) {
    // What the window shows is the notice, of no use once the program has ended: the shell's
    // prompt takes its place (the shell's own lines went into the scrollback at the start).
    out += kHome;
    out += kEraseWindow;
  } else {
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
  }
  out += kAutowrapOn;
  out += kCursorShown;
  if (traits_.cursorShape) {
    out += traits_.linuxConsole ? kLinuxCursorDefaultShape : kCursorDefaultShape;
  }
  return out;
}

void Renderer::moveTo(int row, int column, std::string& out) {
  CursorState& cursor = shown_.cursor;
  if (cursor.row == row && cursor.column == column) return;
  out += cursorMove(cursor, row, column, traits_);
  cursor.row = row;
  cursor.column = column;
}

void Renderer::setAttribute(Attribute attribute, bool blank, std::string& out) {
  shown_.attribute = changeAttributes(shown_.attribute, attribute, blank, traits_, out);
}

void Renderer::setScrollRegion(int top, int bottom, std::string& out) {
  if (shown_.cursor.region == ScrollRegion{top, bottom}) return;
  const int view = shown_.cursor.view;
  if (top - view != 1 || bottom - view != windowRows_) {
    out += sequence::scrollRegion(top - view, bottom - view);
  } else {
    out += kWholeWindowRegion;
  }
  // Setting the region homes the cursor.
  shown_.cursor = CursorState{1 + view, 1, ScrollRegion{top, bottom}, view};
}

}  // namespace domuscan
