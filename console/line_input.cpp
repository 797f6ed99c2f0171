#include "console/line_input.h"
namespace domuscan {
std::string LineInput::inputText(std::string_view) { return editLine(); }
float LineInput::inputNumber(std::string_view) { editLine(); return 0; }
std::int16_t LineInput::inputInteger(std::string_view) { editLine(); return 0; }
std::string LineInput::editLine(std::size_t) { std::string s; for (;;) { Key k = keyboard_.readKey(); if (k.name == KeyName::Enter) break; if (k.name == KeyName::Character) { s += char(k.code); console_.writeChar(k.code); } } console_.lineEnd(); return s; }
std::string readTextItem(InputFile&) { return {}; }
float readNumberItem(InputFile&) { return 0; }
}  // namespace domuscan
