#pragma once
// The data file's items read one by one, as the line input reads typed ones.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/fatal_stop.h"

namespace domuscan {

// Code 26 ends a data file wherever it stands.
inline constexpr char kEndOfFile = 26;

// An input file's contents read item by item from a position; code 26 counts as its end.
struct InputFile {
  std::string_view bytes;
  std::size_t position = 0;
};

// Why an item could not be read. The stop that the item readers throw carries it beside the
// report's message, so that a caller can tell the causes apart without reading the message.
enum class ItemFault : std::uint8_t { PastEnd, Overflow, TypeMismatch };
struct ItemStop : FatalStop {
  ItemFault fault = ItemFault::PastEnd;
};

// The next text item / number item of a file. The end of the file before an item starts stops the
// program ("Input past end of file"); a number item's errors stop it with their message. Both
// throw ItemStop.
std::string readTextItem(InputFile& file);
float readNumberItem(InputFile& file);

}  // namespace domuscan
