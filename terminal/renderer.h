#pragma once
// The console's grid as escape sequences: each frame carries only what changed since the last.
#include <array>
#include <cstdint>
#include <string>

#include "codepage/utf8.h"
#include "console/text_console.h"
#include "terminal/terminal_mirror.h"
#include "terminal/terminal_traits.h"

namespace domuscan {

// Mirrors what the terminal shows (cells, cursor, current attributes, scroll region) and turns
// the console's state into the cheapest bytes that bring the terminal there. Writes nothing
// itself: each call appends one frame to a string that the caller writes in one go.
class Renderer {
 public:
  explicit Renderer(TerminalTraits traits = {});

  // The window's size in cells; a new size makes the next frame a full repaint.
  void setWindowSize(int rows, int columns);
  int windowRows() const { return windowRows_; }
  int windowColumns() const { return windowColumns_; }
  // At least the grid's columns and one row short of its rows or more: a window of 24 rows
  // shows the grid through a view of 24 of its rows that follows the cursor.
  bool windowLargeEnough() const;

  // Forgets everything known about the terminal: the next frame repaints all of it.
  void invalidate();

  // Appends the frame for the console as it is now, then one BEL per bell rung since. While the
  // window is too small, appends the notice asking for a larger one instead (once).
  void render(TextConsole& console, std::string& out);

  // The bytes that give the terminal back: attributes, scroll region, autowrap and cursor as
  // they were, the cells outside the grid in the default colours, and the cursor below the
  // grid so that the shell's prompt follows the last screen.
  std::string closingSequence() const;

 private:
  void renderGrid(const TextConsole& console, std::uint32_t rows, std::string& out);
  void clearWindow(const TextConsole& console, std::string& out);
  void replayScroll(const TextConsole& console, const ScrollEvent& scroll, std::string& out);
  void shiftView(int view, std::string& out);
  void paintBorder(int border, std::string& out);
  void paintToRowEnd(int row, int column, std::string& out);
  void renderRow(const TextConsole& console, int row, std::string& out);
  void fillGap(const Cell* want, int row, int column, std::string& out);
  int eraseRun(int row, const Cell* want, int column, std::string& out);
  int writeRun(const Cell* want, const Cell* have, int column, std::string& out);
  void renderCursor(const TextConsole& console, std::string& out);
  void renderNotice(std::string& out);

  void moveTo(int row, int column, std::string& out);
  void setAttribute(Attribute attribute, bool blank, std::string& out);
  void setScrollRegion(int top, int bottom, std::string& out);
  // The view the window should show of the grid (CursorState::view).
  int wantedView(const TextConsole& console) const;
  bool rowVisible(int row) const {
    return row - shown_.cursor.view >= 1 && row - shown_.cursor.view <= windowRows_;
  }
  std::uint32_t visibleRows() const;  // bit 0 is row 1
  // Whether erased cells show the background the grid wants: with back-colour erase, or without
  // colours at all.
  bool erasesRightly() const { return traits_.backColourErase || !traits_.colour; }
  int glyphLength(std::uint8_t code) const { return (*glyphs_)[code].length; }
  // A row of the mirror's cells; they are known.
  Cell* shownRow(int row) {
    return &(*shown_.cells)[static_cast<std::size_t>(row - 1) * TextConsole::kColumns];
  }

  TerminalTraits traits_;
  // What each code is drawn with: its UTF-8 glyph, or its ASCII look-alike (the bytes padded).
  const std::array<Utf8Bytes, 256>* glyphs_;
  int windowRows_ = TextConsole::kRows;
  int windowColumns_ = TextConsole::kColumns;

  TerminalMirror shown_;
  unsigned bells_ = 0;
};

}  // namespace domuscan
