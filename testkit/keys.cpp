// Scripted keys and the keyboard that hands them out.
#include "testkit/keys.h"

namespace domuscan::testing {

// Hands out scripted keys one by one and builds the key lists for it. At the end readKey throws
// without moving on, so keys added later are still read.
Key ScriptedKeyboard::readKey() {
  if (next_ >= keys_.size()) throw ScriptEnded{};
  return keys_[next_++];
}

std::vector<Key> typed(std::string_view text) {
  std::vector<Key> keys;
  // Read as unsigned, so a byte above 127 cannot turn negative.
  for (unsigned char c : text) keys.push_back(Key::fromByte(c));
  return keys;
}

namespace {

template <typename Lines>
std::vector<Key> answerKeys(const Lines& lines) {
  std::vector<Key> keys;
  for (std::string_view line : lines) keys = keys + typed(line) + Key::named(KeyName::Enter);
  return keys;
}

}  // namespace

std::vector<Key> answers(std::initializer_list<std::string_view> lines) {
  return answerKeys(lines);
}

std::vector<Key> answers(const std::vector<std::string>& lines) { return answerKeys(lines); }

std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<Key> operator+(std::vector<Key> a, Key b) {
  a.push_back(b);
  return a;
}

// Two empty answers are two bare Enter keys, one for each screen.
std::vector<Key> passTitles() { return answers({"", ""}); }

}  // namespace domuscan::testing
