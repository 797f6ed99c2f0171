// The item readers of an input file: text items and number items, as the data file holds them.
#include "console/file_items.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "console/parse_number.h"
#include "console/single_item.h"

namespace domuscan {

namespace {

// The bytes that end a plain text item (comma, CR, end of file) or need more than a slice of
// it (line feed, byte 0).
constexpr auto kEndsPlainItem = [] {
  std::array<bool, 256> ends{};
  for (const unsigned char c : {',', '\r', '\n', '\0', '\x1a'}) ends[c] = true;
  return ends;
}();

bool atEnd(const InputFile& file) {
  return file.position >= file.bytes.size() || file.bytes[file.position] == kEndOfFile;
}

char current(const InputFile& file) { return file.bytes[file.position]; }

void skipSpaces(InputFile& file) {
  while (!atEnd(file) && current(file) == ' ') ++file.position;
}

void startItem(InputFile& file) {
  skipSpaces(file);
  if (atEnd(file)) throw ItemStop{{"Input past end of file"}, ItemFault::PastEnd};
}

// Uses up a CR and a LF right after it.
void takeLineEnd(InputFile& file) {
  ++file.position;
  if (!atEnd(file) && current(file) == '\n') ++file.position;
}

// The separator after an item that ended at its closing quote, a blank or the end of the file.
void takeSeparator(InputFile& file) {
  skipSpaces(file);
  if (atEnd(file)) return;
  if (current(file) == ',') {
    ++file.position;
  } else if (current(file) == '\r') {
    takeLineEnd(file);
  }
}

// Ends an item at a comma or a CR, using it up; anything else goes through takeSeparator.
void endItem(InputFile& file) {
  if (atEnd(file)) return;
  if (current(file) == ',') {
    ++file.position;
  } else if (current(file) == '\r') {
    takeLineEnd(file);
  } else {
    takeSeparator(file);
  }
}

}  // namespace

std::string readTextItem(InputFile& file) {
  startItem(file);
  std::string item;
  if (current(file) == '"') {
    ++file.position;
    // Up to the closing quote or the file's end, one slice of the file: a text of the room it
    // takes, as a load holds every one.
    const std::string_view rest = file.bytes.substr(file.position);
    constexpr char kQuoteOrEnd[] = {'"', kEndOfFile};
    const std::size_t end =
        std::min(rest.find_first_of(std::string_view(kQuoteOrEnd, 2)), rest.size());
    item.assign(rest.substr(0, end));
    file.position += end;
    if (!atEnd(file)) ++file.position;
    takeSeparator(file);
    return item;
  }
  // The common item, with no line feed or byte 0 inside, is one slice of the file. One pass
  // finds whichever ends or interrupts it first, so no item looks past its own end.
  const std::string_view rest = file.bytes.substr(file.position);
  std::size_t end = 0;
  while (end < rest.size() && !kEndsPlainItem[static_cast<unsigned char>(rest[end])]) ++end;
  if (end == rest.size() || (rest[end] != '\n' && rest[end] != '\0')) {
    std::string_view slice = rest.substr(0, end);
    const std::size_t first = slice.find_first_not_of(" \t");
    slice = first == std::string_view::npos ? std::string_view() : slice.substr(first);
    while (!slice.empty() && slice.back() == ' ') slice.remove_suffix(1);
    file.position += end;
    endItem(file);
    return std::string(slice);
  }
  bool leading = true;
  while (!atEnd(file)) {
    const char c = current(file);
    if (c == ',' || c == '\r') break;
    ++file.position;
    if (c == '\n') {
      // A line feed is dropped, and a CR right after it does not end the item.
      if (!atEnd(file) && current(file) == '\r') ++file.position;
      continue;
    }
    if (c == '\0') continue;
    if (leading && (c == '\t' || c == ' ')) continue;
    leading = false;
    item += c;
  }
  while (!item.empty() && item.back() == ' ') item.pop_back();
  endItem(file);
  return item;
}

float readNumberItem(InputFile& file) {
  startItem(file);
  std::string text;
  while (!atEnd(file)) {
    const char c = current(file);
    if (c == ' ' || c == ',' || c == '\r') break;
    ++file.position;
    if (c == '\0') continue;
    text += c;
    if (c == '\n' && !atEnd(file) && current(file) == '\r') ++file.position;
  }
  endItem(file);
  const SingleItem single = toSingle(parseNumber(text));
  if (single.error != NumberError::None) {
    throw ItemStop{
        {std::string(errorMessage(single.error))},
        single.error == NumberError::Overflow ? ItemFault::Overflow : ItemFault::TypeMismatch};
  }
  return single.value;
}

}  // namespace domuscan
