#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace domuscan {

// Code 26 ends a data file wherever it stands.
inline constexpr char kEndOfFile = 26;

// An input file's contents read item by item from a position; code 26 counts as its end.
struct InputFile {
  std::string_view bytes;
  std::size_t position = 0;
};

// The next text item / number item of a file. The end of the file before an item starts stops the
// program ("Input past end of file"); a number item's errors stop it with their message.
std::string readTextItem(InputFile& file);
float readNumberItem(InputFile& file);

}  // namespace domuscan
