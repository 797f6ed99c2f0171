#pragma once
// The Keyboard interface: where keys come from.
#include "console/key.h"

namespace domuscan {

// Where keys come from: the real terminal, or a script in the tests.
class Keyboard {
 public:
  virtual ~Keyboard() = default;

  // The next key, in the order typed. The real keyboard first shows the screen as it now is.
  virtual Key readKey() = 0;

  // Waits a moment, then drops every key typed ahead but not yet read (the break and the fatal
  // report do this before their one-key wait).
  virtual void discardTypeAhead() = 0;
};

}  // namespace domuscan
