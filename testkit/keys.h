#pragma once
// Scripted keys: answers typed as an operator types them, and a keyboard that hands them out.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console/keyboard.h"

namespace domuscan::testing {

// Thrown when the script has no more keys: ends the run where the test wants to look.
struct ScriptEnded {};

class ScriptedKeyboard : public Keyboard {
 public:
  ScriptedKeyboard() = default;
  explicit ScriptedKeyboard(std::vector<Key> keys) : keys_(std::move(keys)) {}
  Key readKey() override;
  void discardTypeAhead() override {}
  void add(const std::vector<Key>& keys) { keys_.insert(keys_.end(), keys.begin(), keys.end()); }
  std::size_t keysRead() const { return next_; }
  bool exhausted() const { return next_ >= keys_.size(); }

 private:
  std::vector<Key> keys_;
  std::size_t next_ = 0;
};

// Keys for a text typed byte by byte: "\r" is Enter, other control codes as Ctrl+letter.
std::vector<Key> typed(std::string_view text);
// Each answer typed and ended with Enter.
std::vector<Key> answers(std::initializer_list<std::string_view> lines);
std::vector<Key> answers(const std::vector<std::string>& lines);
// Concatenation of key lists.
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b);
std::vector<Key> operator+(std::vector<Key> a, Key b);

// The keys that pass the title and credit screens.
std::vector<Key> passTitles();

}  // namespace domuscan::testing
