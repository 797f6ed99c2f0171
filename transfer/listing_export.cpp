// The export verb's writers: CSV and JSON.
#include "transfer/listing_export.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#if DOMUSCAN_JSON
#include <nlohmann/json.hpp>
#endif
#include <vector>

#include "codepage/cp437.h"
#include "console/whole_numbers.h"
#include "store/listing_fields.h"
#include "transfer/csv.h"

namespace domuscan {

namespace {

#if DOMUSCAN_JSON
// JSON whose numbers are single precision, so that each prints as its shortest form; the keys
// keep the order of the columns.
using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool,
                                  std::int64_t, std::uint64_t, float>;
#endif

constexpr float kPlainLimit = 1e15F;

bool isPlainWhole(float value) {
  return isWhole(value) && std::fabs(value) < kPlainLimit && !(value == 0 && std::signbit(value));
}

// The same text as std::to_chars writes for a float: the fewest digits that read back as the
// value, in the plain or the exponent form, whichever is shorter (plain when they tie). Through
// the C library's correctly rounded printf and strtof, not to_chars: the browser page's C++
// library (libc++ 14) has no to_chars for floats, and libstdc++'s brings the maths library's
// rounding-mode calls (fegetround, fesetround) into the program's start-up for this alone.
std::string shortestText(float value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buffer[64];
  // More digits never read back worse: from seven digits (most values typed have no more), down
  // while fewer still read back, or up until they do.
  const auto readsBack = [&](int precision) {
    std::snprintf(buffer, sizeof buffer, "%.*e", precision, static_cast<double>(value));
    return std::strtof(buffer, nullptr) == value;
  };
  int precision = 6;
  if (readsBack(precision)) {
    while (precision > 0 && readsBack(precision - 1)) --precision;
  } else {
    while (precision < 8 && !readsBack(++precision)) {
    }
  }
  readsBack(precision);  // the digits found, in buffer
  // buffer: [-]d[.ddd]e(+|-)xx
  const std::string text = buffer;
  const std::size_t e = text.find('e');
  const bool negative = text[0] == '-';
  std::string digits;
  for (std::size_t i = negative ? 1 : 0; i < e; ++i)
    if (text[i] != '.') digits += text[i];
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int exponent = std::atoi(text.c_str() + e + 1);
  const std::string sign = negative ? "-" : "";

  std::string scientific = sign + digits.substr(0, 1);
  if (digits.size() > 1) scientific += "." + digits.substr(1);
  char exponentText[16];
  std::snprintf(exponentText, sizeof exponentText, "e%c%02d", exponent < 0 ? '-' : '+',
                exponent < 0 ? -exponent : exponent);
  scientific += exponentText;

  std::string plain = sign;
  const auto count = static_cast<int>(digits.size());
  if (exponent < 0) {
    plain += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else if (count - 1 <= exponent) {
    // A whole number: its exact digits, as the plain form of to_chars has them.
    std::snprintf(buffer, sizeof buffer, "%.0f", static_cast<double>(value));
    plain = buffer;
  } else {
    const std::size_t point = static_cast<std::size_t>(exponent) + 1;
    plain += digits.substr(0, point) + "." + digits.substr(point);
  }
  return plain.size() <= scientific.size() ? plain : scientific;
}

}  // namespace

std::string numberText(float value) {
  if (isPlainWhole(value)) {
    char buffer[32];
    const std::to_chars_result whole =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(value));
    return std::string(buffer, whole.ptr);
  }
  return shortestText(value);
}

namespace {

// The byte order mark, which tells a spreadsheet that the file is UTF-8, and the header row.
void appendCsvHeader(std::string& out) {
  out += "\xEF\xBB\xBF";
  for (std::size_t i = 0; i < kListingFields.size(); ++i) {
    if (i > 0) out += ',';
    out += kListingFields[i].name;
  }
  out += "\r\n";
}

// One listing's row after what `out` holds; `utf8` is room the row may use.
void appendCsvRow(std::string& out, const PropertyRecord& record, std::string& utf8) {
  for (std::size_t i = 0; i < kListingFields.size(); ++i) {
    const ListingField& column = kListingFields[i];
    if (i > 0) out += ',';
    if (column.text == nullptr) {
      out += numberText(record.*column.number);
      continue;
    }
    const std::string_view text = record.*column.text;
    // A code page 437 glyph in UTF-8 holds no comma, quote or line end: only a comma or a
    // quote in the text itself needs quotes. Texts that start like a formula (in code page 437
    // a few more than in UTF-8) are looked at in UTF-8.
    if (text.find(',') == std::string_view::npos && text.find('"') == std::string_view::npos &&
        !looksLikeFormula(text)) {
      appendCp437AsUtf8(out, text);
    } else {
      utf8.clear();
      appendCp437AsUtf8(utf8, text);
      // A spreadsheet runs a cell that starts like a formula: an apostrophe before it keeps
      // it a text (and the import takes exactly that one away again).
      if (looksLikeFormula(utf8)) utf8.insert(0, 1, '\'');
      appendCsvField(out, utf8);
    }
  }
  out += "\r\n";
}

// The CSV's pieces one after the other: the header, then each listing's row made in the same
// buffer.
void eachCsvPiece(const PropertyTable& table, const ByteSink& sink) {
  std::string piece;
  appendCsvHeader(piece);
  sink(piece);
  std::string utf8;
  for (int slot = 1; slot <= table.count(); ++slot) {
    piece.clear();
    appendCsvRow(piece, table.recordAt(slot), utf8);
    sink(piece);
  }
}

}  // namespace

std::string csvExport(const PropertyTable& table) {
  // Room for every text even where each of its codes takes three bytes in UTF-8: pages of it
  // that are never written cost no memory, and the text is never copied to grow.
  std::size_t textBytes = 0;
  for (int slot = 1; slot <= table.count(); ++slot) {
    for (const ListingField& column : kListingFields) {
      if (column.text != nullptr) textBytes += (table.recordAt(slot).*column.text).size();
    }
  }
  std::string out;
  out.reserve(3 * textBytes + 64 * static_cast<std::size_t>(table.count()) + 256);
  eachCsvPiece(table, [&](std::string_view piece) { out += piece; });
  return out;
}

ByteSource csvSource(const PropertyTable& table) {
  return madeSource([&table](const ByteSink& sink) { eachCsvPiece(table, sink); });
}

#if DOMUSCAN_JSON
bool canExportJson() { return true; }

std::string jsonExport(const PropertyTable& table) {
  // The array and its objects are written here, in the layout of nlohmann's dump(2); only each
  // value goes through the library. A whole document of its values would allocate again as it
  // is destroyed, and out of memory that ends the process instead of being "Out of memory".
  if (table.count() == 0) return "[]\n";
  std::string out = "[\n";
  for (int slot = 1; slot <= table.count(); ++slot) {
    const PropertyRecord& record = table.recordAt(slot);
    out += slot == 1 ? "  {\n" : ",\n  {\n";
    for (std::size_t i = 0; i < kListingFields.size(); ++i) {
      const ListingField& column = kListingFields[i];
      out += i == 0 ? "    \"" : ",\n    \"";
      out += column.name;  // a column's name needs no escapes
      out += "\": ";
      if (column.text != nullptr) {
        out += Json(cp437ToUtf8(record.*column.text)).dump();
      } else {
        const float value = record.*column.number;
        out += isPlainWhole(value) ? Json(static_cast<std::int64_t>(value)).dump()
                                   : Json(value).dump();
      }
    }
    out += "\n  }";
  }
  out += "\n]\n";
  return out;
}
#else
bool canExportJson() { return false; }

std::string jsonExport(const PropertyTable&) { return {}; }
#endif

}  // namespace domuscan
