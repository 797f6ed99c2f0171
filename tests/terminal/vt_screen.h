/*
 * Turns a renderer's byte stream into a grid of cells that a test can compare with what it
 * expected. Each byte fed in passes through a three-state parser: plain text is decoded from UTF-8
 * and written at the cursor, while escape sequences are gathered whole and then move the cursor,
 * erase, scroll or change colours. Text, erasing and scrolling share one cursor, one scroll region
 * and one set of current colours, so the order of the bytes matters. VtKind alters what erasing
 * and scrolling leave behind and which sequences count as failures. A reported failure does not
 * stop the parsing.
 */
#pragma once
// A small model of an xterm-like terminal for the renderer's tests: it takes the bytes the
// renderer writes and keeps the cells, colours and cursor they produce (back colour erase, as
// xterm, tmux and the Linux console do, unless its VtKind says otherwise). Anything outside the
// few sequences a renderer may send — any other control byte, any unknown sequence, one the
// kind of terminal lacks, the default colours 39 and 49 — is reported as a test failure.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace domuscan::testing {

// A colour set as 38;2;r;g;b or 48;2;r;g;b: kExactColour | 0xRRGGBB.
inline constexpr int kExactColour = 1 << 24;

// Equality covers colours and blink as well as the character, so two blanks with different
// foregrounds are different cells.
struct VtCell {
  char32_t character = ' ';
  int foreground = 39;  // SGR code in force when written: 30-37, 90-97, 39 default; or exact
  int background = 49;  // 40-47, 100-107, 49 default; or exact
  bool blink = false;
  friend bool operator==(const VtCell&, const VtCell&) = default;
};

// What sets one terminal apart from the xterm model.
struct VtKind {
  bool backColourErase = true;    // erased cells take the background in force (not GNU screen's)
  bool scrollsInDefault = false;  // rows opened by a scroll take the default colours (kitty)
  std::string lacks;              // final bytes of the CSI sequences it lacks: "XGdr q"
  bool colours = true;            // false: an SGR other than 0 is a failure
  bool exactColours = false;      // 24-bit colour: without it 38 and 48 are failures
};

// Rows and columns count from 1 everywhere, as in the escape sequences; only index() turns them
// into offsets from 0. The cursor stays inside the window, since each move is clamped to it.
class VtScreen {
 public:
  VtScreen(int rows, int columns, VtKind kind = {})
      : rows_(rows),
        columns_(columns),
        bottom_(rows),
        kind_(std::move(kind)),
        cells_(static_cast<std::size_t>(rows * columns)) {}

  // Parser state lives in members, so a sequence or a UTF-8 character may be split between two
  // calls.
  void feed(std::string_view bytes) {
    for (char byte : bytes) take(static_cast<unsigned char>(byte));
  }

  // The row must be 1 to rows() and the column 1 to columns(). The reference shows later changes
  // to the cell as more bytes are fed.
  const VtCell& at(int row, int column) const { return cells_[index(row, column)]; }
  int row() const { return row_; }
  int column() const { return column_; }
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  bool cursorVisible() const { return cursorVisible_; }
  int cursorShape() const { return cursorShape_; }  // DECSCUSR number, 0 default
  bool autowrap() const { return autowrap_; }
  bool bracketedPaste() const { return bracketedPaste_; }  // mode 2004
  int regionTop() const { return top_; }
  int regionBottom() const { return bottom_; }
  int bells() const { return bells_; }
  int linesScrolledOff() const { return scrolledOff_; }
  bool attributesReset() const { return foreground_ == 39 && background_ == 49 && !blink_; }

  // The text of a row, trailing blanks cut, as UTF-8.
  std::string text(int row) const {
    std::string out;
    for (int column = 1; column <= columns_; ++column) appendUtf8(out, at(row, column).character);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
  }

 private:
  // Row by row: in a window of 80 columns, row 2, column 1 is offset 80.
  std::size_t index(int row, int column) const {
    return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns_) +
           static_cast<std::size_t>(column - 1);
  }

  // Three bytes are enough here, because ground() accepts no lead byte above 0xEF and so no
  // character beyond U+FFFF is stored.
  static void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }

  // An erased cell also keeps the foreground in force, not just the background, but never the
  // blink.
  VtCell blank() const {
    return kind_.backColourErase ? VtCell{' ', foreground_, background_, false} : VtCell{};
  }
  VtCell scrolledIn() const { return kind_.scrollsInDefault ? VtCell{} : blank(); }

  void take(unsigned char c) {
    switch (state_) {
      case State::Ground: ground(c); return;
      case State::Escape:
        if (c == '[') {
          state_ = State::Csi;
          sequence_.clear();
        } else if (c == 'M') {
          reverseIndex();
          state_ = State::Ground;
        } else {
          ADD_FAILURE() << "unknown ESC " << static_cast<int>(c);
          state_ = State::Ground;
        }
        return;
      case State::Csi:
        // 0x40 to 0x7E ends the sequence; parameters, '?' and the space before a final byte lie in
        // 0x20 to 0x3F and are collected until then.
        if (c >= 0x40 && c <= 0x7E) {
          csi(sequence_, static_cast<char>(c));
          state_ = State::Ground;
        } else if (c >= 0x20 && c <= 0x3F) {
          sequence_ += static_cast<char>(c);
        } else {
          ADD_FAILURE() << "control byte " << static_cast<int>(c) << " inside a sequence";
          state_ = State::Ground;
        }
        return;
    }
  }

  void ground(unsigned char c) {
    // A started character must be finished before anything else is looked at. The byte that breaks
    // it is dropped, even if it is an ESC.
    if (utf8Remaining_ > 0) {
      if ((c & 0xC0) != 0x80) {
        ADD_FAILURE() << "broken UTF-8";
        utf8Remaining_ = 0;
        return;
      }
      // Each continuation byte adds six bits: E2 94 80 goes from 0x2 to 0x94 to 0x2500, and is
      // printed when the count reaches 0.
      utf8Value_ = (utf8Value_ << 6) | (c & 0x3F);
      if (--utf8Remaining_ == 0) print(utf8Value_);
      return;
    }
    switch (c) {
      case 0x1B: state_ = State::Escape; return;
      case '\r':
        column_ = 1;
        wrapPending_ = false;
        return;
      case '\n': lineFeed(); return;
      case '\b':
        if (column_ > 1) --column_;
        wrapPending_ = false;
        return;
      case '\a': ++bells_; return;
      default: break;
    }
    if (c < 0x20 || c == 0x7F) {
      ADD_FAILURE() << "control byte " << static_cast<int>(c) << " reached the terminal";
      return;
    }
    if (c < 0x80) {
      // Leads 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
      print(c);
    } else if (c >= 0xC2 && c <= 0xDF) {
      utf8Value_ = c & 0x1F;
      utf8Remaining_ = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      utf8Value_ = c & 0x0F;
      utf8Remaining_ = 2;
    } else {
      ADD_FAILURE() << "byte " << static_cast<int>(c) << " is no UTF-8 lead";
    }
  }

  void print(char32_t c) {
    if (c >= 0x80 && c < 0xA0) ADD_FAILURE() << "C1 control reached the terminal";
    // The wrap is delayed: in 80 columns the 80th character leaves the cursor on column 80, and
    // only the 81st moves it to the next row. Filling the bottom right cell therefore does not
    // scroll by itself. With autowrap off, further characters overwrite the last column.
    if (wrapPending_) {
      column_ = 1;
      lineFeed();
    }
    cells_[index(row_, column_)] = VtCell{c, foreground_, background_, blink_};
    if (column_ < columns_) {
      ++column_;
    } else if (autowrap_) {
      wrapPending_ = true;
    }
  }

  void scrollUp(int top, int bottom) {
    // Only a scroll of the whole window counts as a line lost off the top; one inside a smaller
    // region does not.
    if (top == 1 && bottom == rows_) ++scrolledOff_;
    // Copied from the top down, so each row is read before it is overwritten; reverseIndex() goes
    // from the bottom up for the same reason.
    for (int r = top; r < bottom; ++r) {
      for (int c = 1; c <= columns_; ++c) cells_[index(r, c)] = cells_[index(r + 1, c)];
    }
    for (int c = 1; c <= columns_; ++c) cells_[index(bottom, c)] = scrolledIn();
  }

  // The column is kept. Only the region's bottom row scrolls; on the window's last row below the
  // region, nothing moves.
  void lineFeed() {
    wrapPending_ = false;
    if (row_ == bottom_) {
      scrollUp(top_, bottom_);
    } else if (row_ < rows_) {
      ++row_;
    }
  }

  void reverseIndex() {
    wrapPending_ = false;
    if (row_ == top_) {
      for (int r = bottom_; r > top_; --r) {
        for (int c = 1; c <= columns_; ++c) cells_[index(r, c)] = cells_[index(r - 1, c)];
      }
      for (int c = 1; c <= columns_; ++c) cells_[index(top_, c)] = scrolledIn();
    } else if (row_ > 1) {
      --row_;
    }
  }

  // An omitted number becomes -1, so "1;;3" gives 1, -1, 3 and an empty text gives a single -1.
  // The result is never empty, which is why callers may read n[0] unchecked. Other characters,
  // such as the space in "2 ", are skipped.
  static std::vector<int> numbers(std::string_view text) {
    std::vector<int> out;
    int value = -1;
    for (char c : text) {
      if (c >= '0' && c <= '9') {
        value = (value < 0 ? 0 : value) * 10 + (c - '0');
      } else if (c == ';') {
        out.push_back(value);
        value = -1;
      }
    }
    out.push_back(value);
    return out;
  }

  void csi(const std::string& sequence, char final) {
    // Any CSI sequence cancels a pending wrap, a colour change included, so the next character
    // overwrites the last column.
    wrapPending_ = false;
    const bool isPrivate = !sequence.empty() && sequence[0] == '?';
    const bool space = !sequence.empty() && sequence.back() == ' ';
    std::vector<int> n = numbers(isPrivate ? sequence.substr(1) : sequence);
    // Zero counts as omitted: both "H" and "0;0H" go to row 1, column 1.
    const auto arg = [&n](std::size_t i, int fallback) {
      return i < n.size() && n[i] > 0 ? n[i] : fallback;
    };
    if (isPrivate) {
      if (final == 'h' || final == 'l') {
        const bool on = final == 'h';
        if (n[0] == 7) {
          autowrap_ = on;
        } else if (n[0] == 25) {
          cursorVisible_ = on;
        } else if (n[0] == 2004) {
          bracketedPaste_ = on;
        } else {
          ADD_FAILURE() << "unknown mode ?" << n[0];
        }
      } else if (final == 'c') {
        linuxCursor_ = n[0];
      } else {
        ADD_FAILURE() << "unknown private sequence " << sequence << final;
      }
      return;
    }
    // A sequence with a space before its final byte is looked up as ' ' in VtKind::lacks, not by
    // its letter. Private sequences have already returned and are not looked up. A lacking
    // sequence is reported, then still carried out.
    const char kindFinal = space ? ' ' : final;
    if (kind_.lacks.find(kindFinal) != std::string::npos) {
      ADD_FAILURE() << "this terminal lacks " << sequence << final;
    }
    if (space) {
      if (final != 'q') ADD_FAILURE() << "unknown sequence " << sequence << final;
      cursorShape_ = n[0] < 0 ? 0 : n[0];
      return;
    }
    switch (final) {
      case 'H':
        row_ = std::min(arg(0, 1), rows_);
        column_ = std::min(arg(1, 1), columns_);
        return;
      case 'G': column_ = std::min(arg(0, 1), columns_); return;
      case 'd': row_ = std::min(arg(0, 1), rows_); return;
      case 'A': {
        // Moving up stops at the region's top when starting on or below it, otherwise at row 1;
        // moving down mirrors this with the region's bottom.
        const int limit = row_ >= top_ ? top_ : 1;
        row_ = std::max(row_ - arg(0, 1), limit);
        return;
      }
      case 'B': {
        const int limit = row_ <= bottom_ ? bottom_ : rows_;
        row_ = std::min(row_ + arg(0, 1), limit);
        return;
      }
      case 'C': column_ = std::min(column_ + arg(0, 1), columns_); return;
      case 'D': column_ = std::max(column_ - arg(0, 1), 1); return;
      case 'r':
        top_ = arg(0, 1);
        bottom_ = std::min(arg(1, rows_), rows_);
        // Setting the region also sends the cursor home, so a renderer has to place it again
        // afterwards.
        row_ = column_ = 1;
        return;
      case 'X':
        // Erasing stops at the end of the row and leaves the cursor where it is.
        for (int c = column_; c < column_ + arg(0, 1) && c <= columns_; ++c) {
          cells_[index(row_, c)] = blank();
        }
        return;
      case 'K':
        if (arg(0, 0) != 0) ADD_FAILURE() << "only EL 0 expected";
        for (int c = column_; c <= columns_; ++c) cells_[index(row_, c)] = blank();
        return;
      case 'J': {
        const int mode = n[0] < 0 ? 0 : n[0];
        const std::size_t from = mode == 2 ? 0 : index(row_, column_);
        for (std::size_t i = from; i < cells_.size(); ++i) cells_[i] = blank();
        return;
      }
      case 'm': sgr(n); return;
      default: ADD_FAILURE() << "unknown sequence " << sequence << final;
    }
  }

  void sgr(const std::vector<int>& codes) {
    for (std::size_t i = 0; i < codes.size(); ++i) {
      const int code = codes[i];
      if (!kind_.colours && code > 0) ADD_FAILURE() << "SGR " << code << " without colours";
      if (code == 38 || code == 48) {
        if (!kind_.exactColours) ADD_FAILURE() << "SGR " << code << " without 24-bit colour";
        int rgb = 0;
        // The length is tested first, so codes[i + 1] to codes[i + 4] exist when they are read.
        bool wellFormed = i + 4 < codes.size() && codes[i + 1] == 2;
        for (std::size_t k = i + 2; wellFormed && k <= i + 4; ++k) {
          wellFormed = codes[k] >= 0 && codes[k] <= 255;
          rgb = rgb << 8 | codes[k];
        }
        if (!wellFormed) {
          ADD_FAILURE() << "SGR " << code << " without 2;r;g;b";
          return;
        }
        (code == 38 ? foreground_ : background_) = kExactColour | rgb;
        // Steps over 2;r;g;b, which would otherwise be read as codes of their own: in 48;2;0;0;5
        // the last 5 would turn blink on.
        i += 4;
      } else if (code <= 0) {
        foreground_ = 39;
        background_ = 49;
        blink_ = false;
      } else if ((code >= 30 && code <= 37) || (code >= 90 && code <= 97)) {
        foreground_ = code;
      } else if ((code >= 40 && code <= 47) || (code >= 100 && code <= 107)) {
        background_ = code;
      } else if (code == 5) {
        blink_ = true;
      } else if (code == 25) {
        blink_ = false;
      } else {
        ADD_FAILURE() << "unexpected SGR " << code;
      }
    }
  }

  enum class State { Ground, Escape, Csi };
  int rows_;
  int columns_;
  int row_ = 1;
  int column_ = 1;
  // The scroll region, both rows included; at the start it is the whole window.
  int top_ = 1;
  int bottom_;
  VtKind kind_;
  // Set after a character fills the last column with autowrap on; column_ itself never goes past
  // columns_.
  bool wrapPending_ = false;
  bool autowrap_ = true;
  bool cursorVisible_ = true;
  bool bracketedPaste_ = false;
  int cursorShape_ = 0;
  int linuxCursor_ = 0;
  int foreground_ = 39;
  int background_ = 49;
  bool blink_ = false;
  int bells_ = 0;
  int scrolledOff_ = 0;
  State state_ = State::Ground;
  std::string sequence_;
  char32_t utf8Value_ = 0;
  int utf8Remaining_ = 0;
  std::vector<VtCell> cells_;
};

}  // namespace domuscan::testing
