#pragma once
// A text given out in pieces of a chosen size, as a pipe gives its bytes: readers in pieces are
// held to what they read from the whole text.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "store/input_source.h"

namespace domuscan::testing {

class PieceSource final : public InputSource {
 public:
  PieceSource(std::string_view text, std::size_t piece) : text_(text), piece_(piece) {}
  std::size_t read(char* into, std::size_t room) override {
    const std::size_t given = std::min({room, piece_, text_.size() - at_});
    if (given > 0) std::memcpy(into, text_.data() + at_, given);
    at_ += given;
    return given;
  }

 private:
  std::string text_;
  std::size_t piece_;
  std::size_t at_ = 0;
};

}  // namespace domuscan::testing
