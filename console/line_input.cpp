// Temporary stand-in until the line editor lands: characters, Backspace and Enter only.
#include "console/line_input.h"

#include <cstdlib>

namespace domuscan {

std::string LineInput::editLine(std::size_t maxLength) {
  std::string entry;
  console_.setLineInputActive(true);
  for (;;) {
    const Key key = keyboard_.readKey();
    if (key.name == KeyName::Enter) break;
    if (key.name == KeyName::Break) throw FatalStop{"", true};
    if (key.name == KeyName::Character && entry.size() < maxLength) {
      entry += static_cast<char>(key.code);
      console_.writeChar(key.code);
    }
  }
  console_.setLineInputActive(false);
  return entry;
}

std::string LineInput::inputText(std::string_view prompt) {
  for (char c : prompt) console_.writeChar(static_cast<std::uint8_t>(c));
  console_.writeChar('?');
  console_.writeChar(' ');
  std::string entry = editLine();
  console_.lineEnd();
  const auto first = entry.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  entry = entry.substr(first);
  while (!entry.empty() && entry.back() == ' ') entry.pop_back();
  return entry;
}

float LineInput::inputNumber(std::string_view prompt) {
  return std::strtof(inputText(prompt).c_str(), nullptr);
}

std::int16_t LineInput::inputInteger(std::string_view prompt) {
  return static_cast<std::int16_t>(std::atoi(inputText(prompt).c_str()));
}

std::string readTextItem(InputFile&) { return {}; }
float readNumberItem(InputFile&) { return 0; }

}  // namespace domuscan
