// Text and number items read from a file's bytes: separators, quotes, dropped bytes, the end.
#include "console/file_items.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "console/fatal_stop.h"

namespace domuscan {
namespace {

using Item = std::variant<std::string, float>;  // a text item read as text, a number as number

// The items are read one after another from the same bytes. positionAfter is the zero-based offset
// of the next unread byte: "SMITH,VA\r\n" is 10 bytes long, so after VA it is 10, past the CR LF.
struct FileCase {
  const char* name;
  std::string bytes;
  std::vector<Item> items;
  std::size_t positionAfter;
};

// A string built from a plain literal would end at its first byte 0; the list keeps that byte and
// the ones after it.
std::string bytes(std::initializer_list<char> list) { return std::string(list); }

TEST(FileItems, ItemsAndWhereTheNextOneStarts) {
  using S = std::string;
  // A separator is consumed with its item, but code 26 is not: "AB\x1A,CD" leaves the position at
  // 2, on the code itself. After a closing quote, blanks and one separator are passed; any other
  // character stays for the next item, so the X in "\"AB\"X,Y" at offset 4 begins the second one.
  // Numbers also end at a blank, which is why " 200000  25 " is two numbers but a single text
  // item.
  const FileCase cases[] = {
      {"comma and CR LF", "SMITH,VA\r\n", {S("SMITH"), S("VA")}, 10},
      {"a comma before the CR gives an empty third item",
       "SMITH,VA,\r\n",
       {S("SMITH"), S("VA"), S("")},
       11},
      {"two numbers separated by blanks", " 200000  25 \r\nX", {200000.0f, 25.0f}, 14},
      {"the next item after the numbers", " 200000  25 \r\nX", {200000.0f, 25.0f, S("X")}, 15},
      {"a word read as a number", "END", {0.0f}, 3},
      {"an empty item between two commas", "A,,B", {S("A"), S(""), S("B")}, 4},
      {"an empty number between two commas", "1,,2", {1.0f, 0.0f, 2.0f}, 4},
      {"a record line as saved",
       "SMITH,CONV,1 MAIN ST,555-1234,RANCH,3/2,NICE,LAKE,,,,, 200000  25 \r\n",
       {S("SMITH"), S("CONV"), S("1 MAIN ST"), S("555-1234"), S("RANCH"), S("3/2"), S("NICE"),
        S("LAKE"), S(""), S(""), S(""), S(""), 200000.0f, 25.0f},
       68},
      {"leading spaces and tabs dropped, trailing spaces cut",
       "  \t AB C  ,D",
       {S("AB C"), S("D")},
       12},
      {"trailing tabs stay", "AB\t,C", {S("AB\t"), S("C")}, 5},
      {"a quote inside an unquoted item", "A\"B,C", {S("A\"B"), S("C")}, 5},
      {"a quoted item keeps commas and line ends", "\"A,B\r\nC\",X", {S("A,B\r\nC"), S("X")}, 10},
      {"blanks then a comma after the quote", "\"AB\"  ,C", {S("AB"), S("C")}, 8},
      {"CR LF after the quote", "\"AB\" \r\nC", {S("AB"), S("C")}, 8},
      {"another character after the quote starts the next item",
       "\"AB\"X,Y",
       {S("AB"), S("X"), S("Y")},
       7},
      {"an unclosed quote runs to the end", "\"AB,C", {S("AB,C")}, 5},
      {"a line feed is dropped", "AB\nCD,E", {S("ABCD"), S("E")}, 7},
      {"a CR right after a line feed does not end the item",
       "AB\n\rCD\r\nE",
       {S("ABCD"), S("E")},
       9},
      {"a CR alone ends the item", "AB\rCD", {S("AB"), S("CD")}, 5},
      {"a byte 0 is dropped", bytes({'A', '\0', 'B', ',', 'C'}), {S("AB"), S("C")}, 5},
      {"code 26 ends the item", "AB\x1A,CD", {S("AB")}, 2},
      {"a number with a line feed inside", "12\n\r34,5", {1234.0f, 5.0f}, 8},
      {"text after a number is ignored", "12ABC,7", {12.0f, 7.0f}, 7},
      {"an empty number item before a comma", "  ,5", {0.0f, 5.0f}, 4},
      {"a number at the end", "25", {25.0f}, 2},
      {"a number in printed exponent form", " 1.234568E+07 \r\n", {12345680.0f}, 16},
      {"a number read as text", " 200000  25 \r\n", {S("200000  25")}, 14},
      {"a text item of any length",
       std::string(1000, 'Q') + ",",
       {S(std::string(1000, 'Q'))},
       1001},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    InputFile file{c.bytes};
    for (const Item& item : c.items) {
      // The type held by the expected item chooses the reader, so S("") and 0.0f ask for different
      // reads of the same empty field.
      if (const auto* text = std::get_if<std::string>(&item)) {
        EXPECT_EQ(readTextItem(file), *text);
      } else {
        // The comparison is exact: the reader must arrive at the same single value as the literal,
        // as with 12345680, which a single holds exactly.
        EXPECT_EQ(readNumberItem(file), std::get<float>(item));
      }
    }
    // Right items are not enough: a reader that took one byte too few or too many would only spoil
    // the item after them.
    EXPECT_EQ(file.position, c.positionAfter);
  }
}

// Describes a read that must end in FatalStop instead of returning an item.
struct StopCase {
  const char* name;
  std::string bytes;
  int itemsBefore;  // text items read before the one that stops
  bool asNumber;    // the stopping item is read as a number
  const char* message;
};

TEST(FileItems, ReadsThatStopTheProgram) {
  // Running out of bytes before an item begins is the stop, not an empty item. In "A,   " the
  // blanks are skipped and nothing is left, while in "SMITH,VA,\r\n" above the CR still ends an
  // empty third item.
  const StopCase cases[] = {
      {"one more item after the last line", "SMITH,VA\r\n", 2, false, "Input past end of file"},
      {"one more number after the last line", "SMITH\r\n", 1, true, "Input past end of file"},
      {"only spaces left", "A,   ", 1, false, "Input past end of file"},
      {"code 26 before the item",
       "A,\x1A"
       "B",
       1, false, "Input past end of file"},
      {"an empty file", "", 0, false, "Input past end of file"},
      {"beyond the single range", "1E39", 0, true, "Overflow"},
      {"beyond the double range", "-1E309", 0, true, "Overflow"},
      {"a type mark that does not fit", "2.5%", 0, true, "Type mismatch"},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    InputFile file{c.bytes};
    // These reads stand outside the try block, so a stop that comes too early fails the test
    // instead of passing for the expected one.
    for (int i = 0; i < c.itemsBefore; ++i) readTextItem(file);
    try {
      if (c.asNumber) {
        readNumberItem(file);
      } else {
        readTextItem(file);
      }
      // Reached only when the read returned normally.
      ADD_FAILURE() << "no stop";
    } catch (const FatalStop& stop) {
      EXPECT_EQ(stop.message, c.message);
      // Break uses the same exception type; the flag tells an error stop from it.
      EXPECT_FALSE(stop.isBreak);
    }
  }
}

}  // namespace
}  // namespace domuscan
