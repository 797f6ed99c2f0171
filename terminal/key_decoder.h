#pragma once
// Bytes from the terminal into keys: escape sequences of xterm, tmux and screen, rxvt and the
// Linux console, UTF-8 characters, and single control codes.
#include <deque>
#include <string>
#include <string_view>

#include "console/key.h"
#include "console/paste_rule.h"

namespace domuscan {

class KeyDecoder {
 public:
  // How long a lone ESC waits for the rest of a sequence before it is the Esc key: longer than
  // any ordinary link splits a key's bytes, short enough that Esc does not feel slow.
  static constexpr int kEscapeWaitMilliseconds = 100;
  // How long the rest of a sequence already begun (ESC [, ESC O, part of a UTF-8 character) is
  // waited for: nobody types those bytes by hand in quick succession, so a slow link is the cause.
  static constexpr int kSequenceWaitMilliseconds = 500;
  // How long a paste whose end has not come is waited for before it is taken as ended: a
  // terminal sends a paste in one burst, but a slow link may pause in the middle of a long one.
  static constexpr int kPasteWaitMilliseconds = 1000;
  // How long a LF after a CR still belongs to it: a terminal or tool that sends CR LF for Enter
  // sends both at once, and nobody types Ctrl+J that quickly after Enter.
  static constexpr int kLineFeedAfterCrMilliseconds = 50;

  explicit KeyDecoder(bool utf8 = true) : utf8_(utf8) {}

  // Takes bytes as they were read and appends every key they complete. A sequence may arrive
  // split over several reads; what is not yet complete waits for the next bytes.
  void feed(std::string_view bytes, std::deque<Key>& keys);

  // True while the bytes so far could still be the start of a longer sequence, or a paste's
  // end is still to come.
  bool pending() const { return pasting_ || !pending_.empty() || afterCr_; }
  // How long to wait for the next byte before what is pending is taken as it stands.
  int waitMilliseconds() const;

  // No further byte came within the wait: what is pending is taken as it stands. A lone ESC is
  // the Esc key (two of them two), ESC O and ESC [ are Esc and that character, a cut-off UTF-8
  // character sounds the bell, and the start of a longer cut-off escape sequence is dropped.
  // A paste whose end has not come ends there.
  void expire(std::deque<Key>& keys);

  // Forgets every pending byte (type-ahead discarded).
  void reset();

 private:
  void decode(std::deque<Key>& keys);
  // One character of a paste, or its end: the bytes used, 0 while they may be cut off.
  std::size_t pasteStep(std::string_view bytes, std::deque<Key>& keys);

  bool utf8_;
  bool skipping_ = false;  // inside an overlong sequence, dropped up to its final byte
  bool afterCr_ = false;   // the last key was a CR's Enter: a LF right after it is the same one
  std::string pending_;
  bool pasting_ = false;  // between a paste's start and its end
  PasteRule paste_;
};

}  // namespace domuscan
