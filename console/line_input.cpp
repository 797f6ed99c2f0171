#include "console/line_input.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "console/parse_number.h"

namespace domuscan {

namespace {

constexpr bool isWordCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

constexpr bool isEntryBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Half of the last step below 2^128: a double this large rounds to infinity as a single.
constexpr double kSingleOverflow = 0x1.ffffffp+127;

std::size_t skipBlanks(std::string_view text, std::size_t at) {
  while (at < text.size() && isEntryBlank(text[at])) ++at;
  return at;
}

// The nearest whole number, a half going to the even neighbour.
double roundHalfEven(double value) {
  const double below = std::floor(value);
  const double fraction = value - below;
  if (fraction > 0.5) return below + 1;
  if (fraction < 0.5) return below;
  return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

// A number as a single-precision value, or the error that refuses it.
struct SingleItem {
  float value = 0;
  NumberError error = NumberError::None;
};

SingleItem toSingle(const ParsedNumber& number) {
  if (number.error != NumberError::None) return SingleItem{0, number.error};
  if (std::fabs(number.value) >= kSingleOverflow) return SingleItem{0, NumberError::Overflow};
  return SingleItem{static_cast<float>(number.value), NumberError::None};
}

// The outcome of taking one item from an entry: the item, or a refusal with an optional error.
template <typename T>
struct Taken {
  std::optional<T> item;
  NumberError error = NumberError::None;
};

Taken<std::string> textItem(std::string_view entry) {
  std::size_t at = skipBlanks(entry, 0);
  std::string item;
  if (at < entry.size() && entry[at] == '"') {
    const std::size_t close = entry.find('"', at + 1);
    if (close == std::string_view::npos) {
      item = entry.substr(at + 1);
      at = entry.size();
    } else {
      item = entry.substr(at + 1, close - at - 1);
      at = close + 1;
    }
  } else {
    const std::size_t comma = entry.find(',', at);
    const std::size_t end = comma == std::string_view::npos ? entry.size() : comma;
    item = entry.substr(at, end - at);
    while (!item.empty() && item.back() == ' ') item.pop_back();
    at = end;
  }
  if (skipBlanks(entry, at) != entry.size()) return {};
  return {std::move(item)};
}

Taken<float> numberItem(std::string_view entry) {
  const std::size_t start = skipBlanks(entry, 0);
  const ParsedNumber number = parseNumber(entry.substr(start));
  if (skipBlanks(entry, start + number.used) != entry.size()) return {};
  const SingleItem single = toSingle(number);
  if (single.error != NumberError::None) return {std::nullopt, single.error};
  return {single.value};
}

Taken<std::int16_t> integerItem(std::string_view entry) {
  const Taken<float> number = numberItem(entry);
  if (!number.item) return {std::nullopt, number.error};
  const double whole = roundHalfEven(*number.item);
  if (whole < -32768 || whole > 32767) return {std::nullopt, NumberError::Overflow};
  return {static_cast<std::int16_t>(whole)};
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

  // A character key: replaces or inserts at the position; the bell when the entry is full.
  bool type(char c) {
    const bool append = insert_ || position_ == entry_.size();
    if (append && entry_.size() >= maxLength_) {
      console_.bell();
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
      if (!visible(cell)) return;  // scrolled off the viewport
      if (console_.cursorRow() != cell.row || console_.cursorColumn() != cell.column) {
        console_.locate(cell.row, cell.column);
      }
      console_.writeChar(code);
      return;
    }
    cursorTo(index);
    const bool scrolls = console_.cursorColumn() > TextConsole::kColumns &&
                         (console_.cursorRow() == console_.viewportBottom() ||
                          (console_.cursorRow() == TextConsole::kRows &&
                           console_.viewportBottom() < TextConsole::kRows));
    console_.writeChar(code);
    if (scrolls) scrolled();
    if (index == cells_.size()) {
      cells_.push_back(Position{console_.cursorRow(), console_.cursorColumn() - 1});
    }
  }

  // Where the next character of the entry goes: its remembered cell, or after the last one.
  void cursorTo(std::size_t index) {
    if (index < cells_.size()) {
      if (visible(cells_[index])) console_.locate(cells_[index].row, cells_[index].column);
      return;
    }
    if (index == 0) return;  // nothing written yet: the cursor still stands at the entry's start
    const Position last = cells_[index - 1];
    placeAfter(last.row, last.column);
  }

  // The cursor right after the cell (row, column); after column 80 that is the line-full state,
  // reached by writing the cell's character again.
  void placeAfter(int row, int column) {
    if (!visible(Position{row, std::max(column, 1)})) return;
    if (console_.cursorRow() == row && console_.cursorColumn() == column + 1) return;
    if (column < TextConsole::kColumns) {
      console_.locate(row, column + 1);
      return;
    }
    console_.locate(row, TextConsole::kColumns);
    const Cell cell = console_.cell(row, TextConsole::kColumns);
    if (cell.attribute == Attribute::fromColors(console_.foreground(), console_.background())) {
      console_.writeChar(cell.code);
    }
  }

  // The viewport moved up one row under the entry.
  void scrolled() {
    const int top = console_.viewportTop();
    const int bottom = console_.viewportBottom();
    for (Position& cell : cells_) {
      if (cell.row >= top && cell.row <= bottom) --cell.row;
    }
    if (startRow_ >= top && startRow_ <= bottom) --startRow_;
  }

  bool visible(Position cell) const {
    return cell.row == TextConsole::kRows ||
           (cell.row >= console_.viewportTop() && cell.row <= console_.viewportBottom());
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
  for (;;) {
    const Key key = keyboard_.readKey();
    const std::string& entry = editor.entry();
    const std::size_t position = editor.position();
    switch (key.name) {
      case KeyName::Character: editor.type(static_cast<char>(key.code)); break;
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
        const std::size_t blanks = 8 - position % 8;
        for (std::size_t i = 0; i < blanks; ++i) {
          if (!editor.type(' ')) break;
        }
        break;
      }
      case KeyName::Insert: editor.setInsert(!editor.insert()); break;
      case KeyName::Break:
        // The break report starts right after the entry.
        editor.cursorToEnd();
        throw FatalStop{"", true};
      case KeyName::CtrlJ: editor.setInsert(false); break;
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

// Prompted input: the prompt and "? ", one entry, a line end, and the item; an entry that
// cannot be taken is answered and asked again from the prompt.
template <typename Take>
auto promptedInput(TextConsole& console, LineInput& input, std::string_view prompt, Take take) {
  for (;;) {
    for (char c : prompt) console.writeChar(static_cast<std::uint8_t>(c));
    console.writeChar('?');
    console.writeChar(' ');
    const std::string entry = input.editLine();
    console.lineEnd();
    auto taken = take(entry);
    if (taken.item) return *taken.item;
    console.lineEnd();
    if (taken.error != NumberError::None) {
      console.print(errorMessage(taken.error), Separator::NewLine);
    }
    console.print("Redo from start", Separator::NewLine);
  }
}

std::string LineInput::inputText(std::string_view prompt) {
  return promptedInput(console_, *this, prompt, textItem);
}

NumberEntry numberEntry(std::string_view entry) {
  const Taken<float> taken = numberItem(entry);
  return {taken.item, taken.error};
}

float LineInput::inputNumber(std::string_view prompt) {
  return promptedInput(console_, *this, prompt, numberItem);
}

std::int16_t LineInput::inputInteger(std::string_view prompt) {
  return promptedInput(console_, *this, prompt, integerItem);
}

namespace {

constexpr char kEndOfFile = 26;

bool atEnd(const InputFile& file) {
  return file.position >= file.bytes.size() || file.bytes[file.position] == kEndOfFile;
}

char current(const InputFile& file) { return file.bytes[file.position]; }

void skipSpaces(InputFile& file) {
  while (!atEnd(file) && current(file) == ' ') ++file.position;
}

void startItem(InputFile& file) {
  skipSpaces(file);
  if (atEnd(file)) fatalError("Input past end of file");
}

// Uses up a CR and a LF right after it.
void takeLineEnd(InputFile& file) {
  ++file.position;
  if (!atEnd(file) && current(file) == '\n') ++file.position;
}

// The separator after an item that ended at its closing quote, a blank or the end of the file.
void takeSeparator(InputFile& file) {
  skipSpaces(file);
  if (atEnd(file)) return;
  if (current(file) == ',') {
    ++file.position;
  } else if (current(file) == '\r') {
    takeLineEnd(file);
  }
}

// Ends an item at a comma or a CR, using it up; anything else goes through takeSeparator.
void endItem(InputFile& file) {
  if (atEnd(file)) return;
  if (current(file) == ',') {
    ++file.position;
  } else if (current(file) == '\r') {
    takeLineEnd(file);
  } else {
    takeSeparator(file);
  }
}

}  // namespace

std::string readTextItem(InputFile& file) {
  startItem(file);
  std::string item;
  if (current(file) == '"') {
    ++file.position;
    while (!atEnd(file) && current(file) != '"') item += file.bytes[file.position++];
    if (!atEnd(file)) ++file.position;
    takeSeparator(file);
    return item;
  }
  // The common item, with no line feed or byte 0 inside, is one slice of the file.
  const std::string_view rest = file.bytes.substr(file.position);
  // Each search is a memchr over one item's bytes: the loading of a large file rests on it.
  const auto before = [&rest](char c, std::size_t limit) {
    const void* found = std::memchr(rest.data(), c, limit);
    return found == nullptr
               ? limit
               : static_cast<std::size_t>(static_cast<const char*>(found) - rest.data());
  };
  std::size_t end = before(',', rest.size());
  end = before('\r', end);
  end = before(kEndOfFile, end);
  if (before('\n', end) == end && before('\0', end) == end) {
    std::string_view slice = rest.substr(0, end);
    const std::size_t first = slice.find_first_not_of(" \t");
    slice = first == std::string_view::npos ? std::string_view() : slice.substr(first);
    while (!slice.empty() && slice.back() == ' ') slice.remove_suffix(1);
    file.position += end;
    endItem(file);
    return std::string(slice);
  }
  bool leading = true;
  while (!atEnd(file)) {
    const char c = current(file);
    if (c == ',' || c == '\r') break;
    ++file.position;
    if (c == '\n') {
      // A line feed is dropped, and a CR right after it does not end the item.
      if (!atEnd(file) && current(file) == '\r') ++file.position;
      continue;
    }
    if (c == '\0') continue;
    if (leading && (c == '\t' || c == ' ')) continue;
    leading = false;
    item += c;
  }
  while (!item.empty() && item.back() == ' ') item.pop_back();
  endItem(file);
  return item;
}

float readNumberItem(InputFile& file) {
  startItem(file);
  std::string text;
  while (!atEnd(file)) {
    const char c = current(file);
    if (c == ' ' || c == ',' || c == '\r') break;
    ++file.position;
    if (c == '\0') continue;
    text += c;
    if (c == '\n' && !atEnd(file) && current(file) == '\r') ++file.position;
  }
  endItem(file);
  const SingleItem single = toSingle(parseNumber(text));
  if (single.error != NumberError::None) fatalError(errorMessage(single.error));
  return single.value;
}

}  // namespace domuscan
