// The data file's item readers over arbitrary bytes. The first byte picks the order of text and
// number items; the rest is the file. A fatal stop is a normal end of reading; anything else that
// goes wrong (a read past the contents, a position that goes back, a hang) is a finding.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/fatal_stop.h"
#include "console/file_items.h"

using namespace domuscan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned order = data[0];
  InputFile file{std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), 0};
  try {
    // Every item takes at least one byte or stops the program, so this ends.
    for (unsigned item = 0;; ++item) {
      const std::size_t before = file.position;
      if ((order >> (item % 8)) & 1U) {
        const float value = readNumberItem(file);
        if (!std::isfinite(value)) std::abort();
      } else {
        const std::string text = readTextItem(file);
        if (text.size() > file.bytes.size()) std::abort();
        if (!text.empty() && text.back() == ' ' && file.bytes[before] != '"' &&
            file.bytes.substr(before).find('"') == std::string_view::npos) {
          std::abort();  // trailing blanks of an unquoted item are dropped
        }
      }
      if (file.position <= before) std::abort();
      if (file.position > file.bytes.size()) std::abort();
      if (item > file.bytes.size() + 1) std::abort();
    }
  } catch (const FatalStop& stop) {
    if (stop.message != "Input past end of file" && stop.message != "Overflow" &&
        stop.message != "Type mismatch") {
      std::abort();
    }
  }
  return 0;
}
