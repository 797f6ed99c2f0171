#pragma once
// The one paste rule of every front end: a paste is text typed into the current entry, never
// keys. Its line ends and tabs arrive as blanks, other control codes not at all; past what an
// entry can take the rest is dropped as it is read. The line editor rings the bell once for a
// paste that does not fit (LineInput::editLine).
#include <cstddef>
#include <deque>
#include <string_view>

#include "console/key.h"
#include "console/line_input.h"

namespace domuscan {

class PasteRule {
 public:
  // A character that has no code page 437 code.
  static constexpr int kWithoutCode = -1;
  // No entry takes more of one paste than this (the position moves right with each character
  // taken): the one after the longest entry rings the bell, and the rest is dropped.
  static constexpr std::size_t kMostTaken = LineInput::kMaxEntry + 1;

  // A paste begins: its start key.
  void start(std::deque<Key>& keys);

  // A paste handed over whole as UTF-8 text (the page's, a test's): its start and its
  // characters, until nothing more of it can reach the entry (however long the paste, that is
  // soon).
  void paste(std::string_view text, std::deque<Key>& keys);

  // The paste's next character: 0 to 127 the ASCII character itself, 128 to 255 the code page
  // 437 code of any other, kWithoutCode one with none. CR, LF and CR LF are each one line end.
  void character(int code, std::deque<Key>& keys);

  // Something in the paste that is no text (an escape sequence, dropped whole) came between:
  // a LF after it is a line end of its own.
  void interrupted() { afterCr_ = false; }

  // Nothing more of this paste can reach the entry (the editor has rung for it already): a
  // front end may drop the rest unread.
  bool full() const { return taken_ >= kMostTaken; }

 private:
  void take(Key key, std::deque<Key>& keys);

  bool afterCr_ = false;      // the last character was CR: a LF now ends no line
  std::size_t taken_ = 0;     // characters of this paste handed on
  bool withoutCode_ = false;  // a character without a code handed on (one is enough)
};

}  // namespace domuscan
