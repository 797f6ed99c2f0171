#pragma once
// Bytes from the terminal into keys: escape sequences of xterm, tmux and screen, rxvt and the
// Linux console, UTF-8 characters, and single control codes.
#include <deque>
#include <string>
#include <string_view>

#include "console/key.h"

namespace domuscan {

class KeyDecoder {
 public:
  // How long a lone ESC waits for the rest of a sequence before it is the Esc key.
  static constexpr int kEscapeWaitMilliseconds = 50;

  explicit KeyDecoder(bool utf8 = true) : utf8_(utf8) {}

  // Takes bytes as they were read and appends every key they complete. A sequence may arrive
  // split over several reads; what is not yet complete waits for the next bytes.
  void feed(std::string_view bytes, std::deque<Key>& keys);

  // True while the bytes so far could still be the start of a longer sequence.
  bool pending() const { return !pending_.empty(); }

  // No further byte came within the wait: what is pending is taken as it stands. A lone ESC is
  // the Esc key (two of them two), ESC O is Alt+O, a cut-off UTF-8 character sounds the bell, and
  // the start of a cut-off escape sequence is dropped.
  void expire(std::deque<Key>& keys);

  // Forgets every pending byte (type-ahead discarded).
  void reset();

 private:
  void decode(std::deque<Key>& keys);

  bool utf8_;
  bool skipping_ = false;  // inside an overlong sequence, dropped up to its final byte
  std::string pending_;
};

}  // namespace domuscan
