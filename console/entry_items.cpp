// The items of a typed entry and the prompted input that asks for them until one is taken.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/line_input.h"
#include "console/parse_number.h"
#include "console/single_item.h"
#include "console/whole_numbers.h"

namespace domuscan {

namespace {

constexpr bool isEntryBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Returns the text's size when only blanks remain, which is how the item readers check that
// nothing follows an item.
std::size_t skipBlanks(std::string_view text, std::size_t at) {
  while (at < text.size() && isEntryBlank(text[at])) ++at;
  return at;
}

// The nearest whole number, a half going to the even neighbour.
double roundHalfEven(double value) {
  const double below = floorOf(value);
  const double fraction = value - below;
  if (fraction > 0.5) return below + 1;
  if (fraction < 0.5) return below;
  const double half = below / 2;  // exact: below is a whole number
  return isWhole(half) ? below : below + 1;
}

EntryItem<std::string> textItem(std::string_view entry) {
  std::size_t at = skipBlanks(entry, 0);
  std::string item;
  if (at < entry.size() && entry[at] == '"') {
    const std::size_t close = entry.find('"', at + 1);
    if (close == std::string_view::npos) {
      item = entry.substr(at + 1);
      at = entry.size();
    } else {
      item = entry.substr(at + 1, close - at - 1);
      at = close + 1;
    }
  } else {
    const std::size_t comma = entry.find(',', at);
    const std::size_t end = comma == std::string_view::npos ? entry.size() : comma;
    item = entry.substr(at, end - at);
    while (!item.empty() && item.back() == ' ') item.pop_back();
    at = end;
  }
  if (skipBlanks(entry, at) != entry.size()) return {};
  return {std::move(item)};
}

EntryItem<float> numberItem(std::string_view entry) {
  const std::size_t start = skipBlanks(entry, 0);
  const ParsedNumber number = parseNumber(entry.substr(start));
  // The number's own error is met while it is read, before what follows it is looked at.
  const SingleItem single = toSingle(number);
  if (single.error != NumberError::None) return {std::nullopt, single.error};
  if (skipBlanks(entry, start + number.used) != entry.size()) return {};
  return {single.value};
}

EntryItem<std::int16_t> integerItem(std::string_view entry) {
  const EntryItem<float> number = numberItem(entry);
  if (!number.item) return {std::nullopt, number.error};
  const double whole = roundHalfEven(*number.item);
  if (whole < -32768 || whole > 32767) return {std::nullopt, NumberError::Overflow};
  return {static_cast<std::int16_t>(whole)};
}

}  // namespace

// Prompted input: the prompt and "? ", one entry, a line end, and the item; an entry that
// cannot be taken is answered and asked again from the prompt.
template <typename Take>
auto promptedInput(TextConsole& console, LineInput& input, std::string_view prompt, Take take) {
  // There is no limit on tries; only a taken item or an exception, such as the break thrown in
  // editLine, leaves the loop.
  for (;;) {
    for (char c : prompt) console.writeChar(static_cast<std::uint8_t>(c));
    console.writeChar('?');
    console.writeChar(' ');
    const std::string entry = input.editLine();
    // editLine leaves the cursor after the entry's last character, so what follows starts below
    // the whole entry.
    console.lineEnd();
    auto taken = take(entry);
    if (taken.item) return *taken.item;
    console.lineEnd();
    if (taken.error != NumberError::None) {
      console.print(errorMessage(taken.error), Separator::NewLine);
    }
    console.print("Redo from start", Separator::NewLine);
  }
}

EntryItem<float> entryAsNumber(std::string_view entry) { return numberItem(entry); }

std::string LineInput::inputText(std::string_view prompt) {
  return promptedInput(console_, *this, prompt, textItem);
}

float LineInput::inputNumber(std::string_view prompt) {
  return promptedInput(console_, *this, prompt, numberItem);
}

std::int16_t LineInput::inputInteger(std::string_view prompt) {
  return promptedInput(console_, *this, prompt, integerItem);
}

}  // namespace domuscan
