#pragma once
// TextConsole, the exact screen model: cells, cursor, colours, viewport, print zones.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/fatal_stop.h"

namespace domuscan {

// What follows a printed item: a line end, nothing, or a move to the next 14-column print zone.
enum class Separator : std::uint8_t { NewLine, Semicolon, Comma };

// A cell's colours: foreground 0-15 in bits 0-3, background 0-7 in bits 4-6, blink in bit 7.
struct Attribute {
  std::uint8_t value = 0x07;

  constexpr int foreground() const { return value & 0x0F; }
  constexpr int background() const { return (value >> 4) & 0x07; }
  constexpr bool blink() const { return (value & 0x80) != 0; }
  // The attribute that the colour numbers of setColor produce (foreground 16-31 blinks).
  static constexpr Attribute fromColors(int foreground, int background) {
    return Attribute{static_cast<std::uint8_t>((foreground & 0x0F) | ((background & 0x07) << 4) |
                                               (foreground >= 16 ? 0x80 : 0))};
  }
  friend constexpr bool operator==(Attribute, Attribute) = default;
};

struct Cell {
  std::uint8_t code = ' ';
  Attribute attribute;
  friend constexpr bool operator==(Cell, Cell) = default;
};

// A band of rows that moved up by `count` rows, as the renderer may replay it.
struct ScrollEvent {
  int top = 1;
  int bottom = 24;
  int count = 0;
};

// The 80x25 colour text screen: cells, cursor (with the line-full state at column 81), colours,
// the text viewport and the cursor's look. Pure model: it writes nothing anywhere. Arguments out
// of range stop the program with "Illegal function call" (FatalStop).
class TextConsole {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  TextConsole();

  void setTextMode();
  void setColor(std::optional<int> foreground, std::optional<int> background = std::nullopt,
                std::optional<int> border = std::nullopt);
  void clearScreen();
  void clearViewport();
  void setViewport(int top, int bottom);
  void locate(std::optional<int> row, std::optional<int> column = std::nullopt,
              std::optional<int> cursorVisible = std::nullopt);
  void tab(int column);
  void print(std::string_view text, Separator separator);
  void print(float value, Separator separator);
  void print(std::int16_t value, Separator separator);
  // Writes the character at the cursor in the current colours and moves on; in the line-full
  // state a line end comes first. Returns the band that line end scrolled, if it scrolled.
  std::optional<ScrollEvent> writeChar(std::uint8_t code);
  // Column 1 of the next row; on the viewport's bottom row (or on row 25 below the viewport)
  // the viewport scrolls up one row instead, and the band that moved is returned.
  std::optional<ScrollEvent> lineEnd();
  void bell() { ++bellCount_; }

  // The report's own output: plain text at the cursor that keeps each cell's colours and
  // scrolls the whole screen from row 25, ignoring the viewport.
  void writeReportText(std::string_view text);
  void reportLineEnd();

  // Line input shows the cursor while an entry is typed, shaped by the insert flag.
  void setLineInputActive(bool active) { lineInputActive_ = active; }
  void setInsertCursor(bool insert) { insertCursor_ = insert; }

  // Read access for the renderer and the tests.
  const Cell& cell(int row, int column) const { return cells_[index(row, column)]; }
  const std::array<Cell, kRows * kColumns>& cells() const { return cells_; }
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }
  int foreground() const { return foreground_; }
  int background() const { return background_; }
  int border() const { return border_; }
  int viewportTop() const { return top_; }
  int viewportBottom() const { return bottom_; }
  bool cursorVisibleFlag() const { return cursorVisible_; }
  bool cursorShown() const { return cursorVisible_ || lineInputActive_; }
  bool insertCursor() const { return insertCursor_; }
  unsigned bellCount() const { return bellCount_; }
  // The colours that the next character written gets.
  Attribute currentAttribute() const { return Attribute::fromColors(foreground_, background_); }
  // A row that locate accepts: one of the viewport's, or row 25.
  bool addressable(int row) const { return row == kRows || (row >= top_ && row <= bottom_); }

  // Scrolls since the renderer last asked, oldest first. When too many piled up the list is
  // empty: scrolls are only a hint, and comparing cells alone still gives the right screen.
  std::vector<ScrollEvent> takeScrolls();

 private:
  static constexpr int index(int row, int column) { return (row - 1) * kColumns + (column - 1); }
  void fillRows(int top, int bottom, Attribute attribute);
  void scrollUp(int top, int bottom, Attribute blank);
  void writeText(std::string_view text, Separator separator);
  void zoneMove();

  std::array<Cell, kRows * kColumns> cells_{};
  int foreground_ = 7;
  int background_ = 0;
  int border_ = 0;
  int row_ = 1;
  int column_ = 1;
  int top_ = 1;
  int bottom_ = 24;
  bool cursorVisible_ = false;
  bool lineInputActive_ = false;
  bool insertCursor_ = false;
  unsigned bellCount_ = 0;
  std::vector<ScrollEvent> scrolls_;
  bool scrollsOverflowed_ = false;
};

// Appends an item's text form to a file's contents: numbers with their sign character and one
// trailing blank, CR LF for NewLine, nothing for Semicolon; no line width, nothing inserted.
void print(std::string& file, std::string_view text, Separator separator);
void print(std::string& file, float value, Separator separator);

}  // namespace domuscan
