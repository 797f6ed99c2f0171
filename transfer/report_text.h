#pragma once
// Text from a file as the verbs' messages show it on a terminal: nothing in it can act on the
// terminal, and nothing long floods it.
#include <cstddef>
#include <string>
#include <string_view>

namespace domuscan {

// UTF-8 text with every control character (C0, DEL, C1) and every byte that is no UTF-8 written
// as \xNN, the controls of the text's direction (U+202A to U+202E, U+2066 to U+2069) as \uNNNN,
// and a backslash as \\; cut after `longest` characters with "…".
std::string reportText(std::string_view text, std::size_t longest = 60);

// The same in double quotes.
std::string quotedReport(std::string_view text, std::size_t longest = 60);

}  // namespace domuscan
