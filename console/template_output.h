#pragma once
// formatUsing: items printed through a template of text and number fields.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace domuscan {

using UsingItem = std::variant<std::string, std::int16_t>;

// The template filled with the items in order: a text field (backslash, blanks, backslash) takes
// a text cut or padded to its width, a run of "#" a whole number right-aligned ("%" when too wide).
std::string formatUsing(std::string_view templateText, const std::vector<UsingItem>& items);

}  // namespace domuscan
