// The line editor: the keys of one entry and the screen cells that show it.
#include "console/line_input.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/paste_rule.h"

namespace domuscan {

namespace {

constexpr bool isWordCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Keeps the cursor shown for the whole entry, however the entry ends.
class EntryCursor {
 public:
  explicit EntryCursor(TextConsole& console) : console_(console) {
    console_.setLineInputActive(true);
    console_.setInsertCursor(false);
  }
  ~EntryCursor() {
    console_.setLineInputActive(false);
    console_.setInsertCursor(false);
  }
  EntryCursor(const EntryCursor&) = delete;
  EntryCursor& operator=(const EntryCursor&) = delete;

 private:
  TextConsole& console_;
};

// The entry being typed and the screen cells that show it. The entry is echoed with writeChar
// from where the prompt left the cursor, so it wraps and scrolls like any output; each cell a
// character has been written into is remembered, and moved up with the viewport when it scrolls,
// so that later redraws and cursor moves find it again.
class Editor {
 public:
  Editor(TextConsole& console, std::size_t maxLength)
      : console_(console),
        maxLength_(maxLength),
        startRow_(console.cursorRow()),
        startColumn_(console.cursorColumn()) {}

  const std::string& entry() const { return entry_; }
  std::size_t position() const { return position_; }
  bool insert() const { return insert_; }

  void setInsert(bool insert) {
    insert_ = insert;
    console_.setInsertCursor(insert);
  }

  // A character key: replaces or inserts at the position; the bell (unless told not to) when
  // the entry is full.
  bool type(char c, bool ring = true) {
    const bool append = insert_ || position_ == entry_.size();
    if (append && entry_.size() >= maxLength_) {
      if (ring) console_.bell();
      return false;
    }
    const std::size_t oldLength = entry_.size();
    if (append) {
      entry_.insert(position_, 1, c);
    } else {
      entry_[position_] = c;
    }
    redraw(position_, oldLength);
    moveTo(position_ + 1);
    return true;
  }

  void erase(std::size_t from, std::size_t count) {
    if (count == 0) return;
    const std::size_t oldLength = entry_.size();
    entry_.erase(from, count);
    redraw(from, oldLength);
    moveTo(from);
  }

  void moveTo(std::size_t position) {
    position_ = position;
    cursorTo(position);
  }

  // Puts the cursor after the entry's last character, as writing it has left it.
  void cursorToEnd() {
    if (entry_.empty()) {
      if (cells_.empty()) return;  // the cursor never left the entry's start
      placeAfter(startRow_, startColumn_ - 1);
      return;
    }
    const Position last = cells_[entry_.size() - 1];
    placeAfter(last.row, last.column);
  }

 private:
  struct Position {
    int row = 0;
    int column = 0;
  };

  // Writes the entry from `from` on, then blanks the cells up to the old end.
  void redraw(std::size_t from, std::size_t oldLength) {
    for (std::size_t i = from; i < entry_.size(); ++i) {
      writeAt(i, static_cast<std::uint8_t>(entry_[i]));
    }
    for (std::size_t i = entry_.size(); i < oldLength; ++i) writeAt(i, ' ');
  }

  void writeAt(std::size_t index, std::uint8_t code) {
    if (index < cells_.size()) {
      // A cell the entry already covers: no wrap and no scroll, and a locate only where the
      // cursor is not already there (along a row, each character leaves it at the next cell).
      const Position cell = cells_[index];
      if (!console_.addressable(cell.row)) return;  // scrolled off the viewport
      if (console_.cursorRow() != cell.row || console_.cursorColumn() != cell.column) {
        console_.locate(cell.row, cell.column);
      }
      write(code);
      return;
    }
    cursorTo(index);
    write(code);
    if (index == cells_.size()) {
      cells_.push_back(Position{console_.cursorRow(), console_.cursorColumn() - 1});
    }
  }

  // Where the next character of the entry goes: its remembered cell, or after the last one.
  void cursorTo(std::size_t index) {
    if (index < cells_.size()) {
      const Position cell = cells_[index];
      if (console_.addressable(cell.row)) console_.locate(cell.row, cell.column);
      return;
    }
    if (index == 0) return;  // nothing written yet: the cursor still stands at the entry's start
    const Position last = cells_[index - 1];
    placeAfter(last.row, last.column);
  }

  // The cursor right after the cell (row, column); after column 80 that is the line-full state,
  // reached by writing the cell's character again.
  void placeAfter(int row, int column) {
    if (!console_.addressable(row)) return;
    if (console_.cursorRow() == row && console_.cursorColumn() == column + 1) return;
    if (column < TextConsole::kColumns) {
      console_.locate(row, column + 1);
      return;
    }
    console_.locate(row, TextConsole::kColumns);
    const Cell cell = console_.cell(row, TextConsole::kColumns);
    if (cell.attribute == console_.currentAttribute()) write(cell.code);
  }

  // Every character goes through here: when the console scrolls a band of rows under the
  // entry, the remembered cells in that band move up with it.
  void write(std::uint8_t code) {
    const std::optional<ScrollEvent> scrolled = console_.writeChar(code);
    if (!scrolled) return;
    const auto moveUp = [&scrolled](int& row) {
      if (row >= scrolled->top && row <= scrolled->bottom) row -= scrolled->count;
    };
    for (Position& cell : cells_) moveUp(cell.row);
    moveUp(startRow_);
  }

  TextConsole& console_;
  std::size_t maxLength_;
  int startRow_;
  int startColumn_;
  std::string entry_;
  std::size_t position_ = 0;
  bool insert_ = false;
  std::vector<Position> cells_;
};

std::size_t wordStartBefore(const std::string& entry, std::size_t position) {
  while (position > 0 && !isWordCharacter(entry[position - 1])) --position;
  while (position > 0 && isWordCharacter(entry[position - 1])) --position;
  return position;
}

std::size_t nextWordStart(const std::string& entry, std::size_t position) {
  while (position < entry.size() && isWordCharacter(entry[position])) ++position;
  while (position < entry.size() && !isWordCharacter(entry[position])) ++position;
  return position;
}

}  // namespace

std::string LineInput::editLine(std::size_t maxLength) {
  EntryCursor shown(console_);
  Editor editor(console_, maxLength);
  bool pasteRang = false;  // what of a paste cannot be taken rings the bell once
  for (;;) {
    const Key key = keyboard_.readKey();
    const std::string& entry = editor.entry();
    const std::size_t position = editor.position();
    switch (key.name) {
      case KeyName::Character: editor.type(static_cast<char>(key.code)); break;
      // A paste is text typed: its characters as character keys, whatever they are.
      case KeyName::PasteStart: pasteRang = false; break;
      case KeyName::Pasted:
        if (!editor.type(static_cast<char>(key.code), !pasteRang)) pasteRang = true;
        break;
      case KeyName::PastedWithoutCode:
        if (!pasteRang) console_.bell();
        pasteRang = true;
        break;
      case KeyName::Enter:
        // The line end that follows comes after the entry's last row, wherever the position is.
        editor.setInsert(false);
        editor.cursorToEnd();
        return entry;
      case KeyName::Backspace:
        if (position > 0) {
          editor.erase(position - 1, 1);
        } else {
          editor.erase(0, entry.empty() ? 0 : 1);
        }
        break;
      case KeyName::Delete: editor.erase(position, position < entry.size() ? 1 : 0); break;
      case KeyName::Left:
        editor.setInsert(false);
        if (position > 0) editor.moveTo(position - 1);
        break;
      case KeyName::Right:
        editor.setInsert(false);
        if (position < entry.size()) {
          editor.moveTo(position + 1);
        } else {
          editor.type(' ');
        }
        break;
      case KeyName::Home:
        editor.setInsert(false);
        editor.moveTo(0);
        break;
      case KeyName::End:
        editor.setInsert(false);
        editor.moveTo(entry.size());
        break;
      case KeyName::CtrlLeft:
        editor.setInsert(false);
        editor.moveTo(wordStartBefore(entry, position));
        break;
      case KeyName::CtrlRight:
        editor.setInsert(false);
        editor.moveTo(nextWordStart(entry, position));
        break;
      case KeyName::CtrlEnd:
        editor.setInsert(false);
        editor.erase(position, entry.size() - position);
        break;
      case KeyName::Escape:
        editor.setInsert(false);
        editor.erase(0, entry.size());
        editor.moveTo(0);
        break;
      case KeyName::Tab: {
        // The blanks are typed as character keys are: each one the full entry refuses rings.
        const std::size_t blanks = 8 - position % 8;
        for (std::size_t i = 0; i < blanks; ++i) editor.type(' ');
        break;
      }
      case KeyName::Insert: editor.setInsert(!editor.insert()); break;
      case KeyName::Break:
        // The break report starts right after the entry.
        editor.cursorToEnd();
        breakStop();
      case KeyName::Up:
      case KeyName::Down:
      case KeyName::CtrlHome:
      case KeyName::CtrlPageDown:
      case KeyName::AltLetter:
      case KeyName::Bell: console_.bell(); break;
      case KeyName::Function:
      case KeyName::Ignored: break;
    }
  }
}

void LineInput::awaitAnyKey() {
  keyboard_.discardTypeAhead();
  // A paste is text, and no key: only a key typed ends the wait.
  while (isPasteKey(keyboard_.readKey())) {
  }
}

}  // namespace domuscan
