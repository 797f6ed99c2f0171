#pragma once
// LineInput: every answer typed, through the line editor, taken as one item of its type.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/fatal_stop.h"
#include "console/keyboard.h"
#include "console/parse_number.h"
#include "console/text_console.h"

namespace domuscan {

// Reads every answer: a prompt, "? ", one line typed with the line editor, taken as one item of
// the asked type; an entry that cannot be taken gets "Redo from start" and is asked again.
class LineInput {
 public:
  static constexpr std::size_t kMaxEntry = 255;

  LineInput(TextConsole& console, Keyboard& keyboard) : console_(console), keyboard_(keyboard) {}

  std::string inputText(std::string_view prompt);
  float inputNumber(std::string_view prompt);
  std::int16_t inputInteger(std::string_view prompt);

  // The line editor: keys until Enter; returns the typed characters. The break throws FatalStop.
  std::string editLine(std::size_t maxLength = kMaxEntry);

  // The report's wait: keys typed ahead are dropped, then one key of any kind is taken (a
  // paste is no key).
  void awaitAnyKey();

 private:
  TextConsole& console_;
  Keyboard& keyboard_;
};

// The item an entry gives, or none, with the error that refuses it (None when only "Redo from
// start" would be shown).
template <typename T>
struct EntryItem {
  std::optional<T> item;
  NumberError error = NumberError::None;
};

// An entry as a number prompt takes it.
EntryItem<float> entryAsNumber(std::string_view entry);

}  // namespace domuscan
