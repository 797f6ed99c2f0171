#pragma once
// Control sequences with numbers in them, built in place without the heap: the one way the
// renderer writes a CSI sequence, a cursor move or a colour change.
#include <cassert>
#include <cstring>
#include <initializer_list>
#include <string_view>

namespace domuscan {

class EscapeSequence {
 public:
  // All the attributes anew in exact colours, blinking: ESC[0;38;2;r;g;b;48;2;r;g;b;5m.
  static constexpr int kCapacity = 48;

  // ESC [ alone: parameters and the final byte follow.
  static EscapeSequence csi() { return EscapeSequence{}.add("\x1b["); }

  // ESC [ with the parameters as given, separated by ';', then the final byte.
  static EscapeSequence csi(std::initializer_list<int> parameters, char final) {
    EscapeSequence out = csi();
    for (int n : parameters) out.parameter(n);
    return out.add(final);
  }

  // CSI with one parameter, left out where it is 1, its default: ESC[C, ESC[5C.
  static EscapeSequence csiOrDefault(int n, char final) {
    return n == 1 ? csi({}, final) : csi({n}, final);
  }

  // The cursor to row, column (CUP), the defaults left out: ESC[r;cH, ESC[rH, ESC[H.
  static EscapeSequence cursorPosition(int row, int column) {
    if (column != 1) return csi({row, column}, 'H');
    return row != 1 ? csi({row}, 'H') : csi({}, 'H');
  }

  EscapeSequence& add(char c) {
    assert(length_ < kCapacity);
    bytes_[length_++] = c;
    return *this;
  }
  EscapeSequence& add(std::string_view text) {
    assert(length_ + static_cast<int>(text.size()) <= kCapacity);
    std::memcpy(bytes_ + length_, text.data(), text.size());
    length_ += static_cast<int>(text.size());
    return *this;
  }
  // A parameter's decimal digits (n >= 0), after a ';' where one came before.
  EscapeSequence& parameter(int n) {
    if (parameters_++ > 0) add(';');
    char digits[12];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n > 0);
    while (count > 0) add(digits[--count]);
    return *this;
  }

  int length() const { return length_; }
  operator std::string_view() const { return {bytes_, static_cast<std::size_t>(length_)}; }

 private:
  char bytes_[kCapacity];
  int length_ = 0;
  int parameters_ = 0;
};

}  // namespace domuscan
