#pragma once
// A file's bytes as a reader takes them, in pieces and in order, so that a reader holds only the
// part it is working on, never the whole file.
#include <cstddef>

namespace domuscan {

class InputSource {
 public:
  virtual ~InputSource() = default;
  // Up to `room` of the next bytes into `into`; how many, 0 only at the end. A source whose
  // reading fails ends there, and tells why in its own way.
  virtual std::size_t read(char* into, std::size_t room) = 0;
};

// How much a reader asks a source for at a time: few calls, and little held.
inline constexpr std::size_t kInputPiece = 256 * 1024;

}  // namespace domuscan
