#pragma once
// A scripted keyboard that keeps what the operator saw: a copy of the console each time a key
// is awaited. When the keys run out it throws KeysRanOut, which ends the run.
#include <cstddef>
#include <utility>
#include <vector>

#include "console/key.h"
#include "console/keyboard.h"
#include "console/text_console.h"

namespace domuscan::testing {

struct KeysRanOut {};

class RecordingKeyboard : public Keyboard {
 public:
  RecordingKeyboard(TextConsole& console, const std::vector<Key>& keys)
      : console_(console), keys_(keys) {}

  // The frame carries the scrolls since the one before; they are cleared as the real renderer
  // clears them once it has drawn them.
  Key readKey() override {
    frames_.push_back(console_);
    console_.takeScrolls();
    if (next_ >= keys_.size()) throw KeysRanOut{};
    return keys_[next_++];
  }
  void discardTypeAhead() override {}

  std::vector<TextConsole> takeFrames() { return std::move(frames_); }
  bool allRead() const { return next_ == keys_.size(); }

 private:
  TextConsole& console_;
  const std::vector<Key>& keys_;
  std::size_t next_ = 0;
  std::vector<TextConsole> frames_;
};

}  // namespace domuscan::testing
