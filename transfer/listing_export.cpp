#include "transfer/listing_export.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if DOMUSCAN_JSON
#include <nlohmann/json.hpp>
#endif
#include <vector>

#include "terminal/cp437.h"
#include "transfer/columns.h"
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
  return std::trunc(value) == value && std::fabs(value) < kPlainLimit &&
         !(value == 0 && std::signbit(value));
}

// Whether a byte is outside the printable ASCII codes 32 to 126, or, with `csv`, a comma or a
// double quote.
constexpr bool isSpecial(char c, bool csv) {
  return c < ' ' || c > '~' || (csv && (c == ',' || c == '"'));
}

// The offset of the first special byte, or the text's size. Sixteen bytes are tested at a time
// where the processor can: this runs over every byte of an export.
std::size_t firstSpecial(std::string_view text, bool csv) {
  std::size_t at = 0;
#ifdef __SSE2__
  // Signed, the bytes 128 to 255 are below 32 too.
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i del = _mm_set1_epi8(0x7F);
  const __m128i comma = _mm_set1_epi8(csv ? ',' : ' ');
  const __m128i quote = _mm_set1_epi8(csv ? '"' : ' ');
  for (; at + 16 <= text.size(); at += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    const __m128i special =
        _mm_or_si128(_mm_or_si128(_mm_cmplt_epi8(x, space), _mm_cmpeq_epi8(x, del)),
                     _mm_or_si128(_mm_cmpeq_epi8(x, comma), _mm_cmpeq_epi8(x, quote)));
    if (_mm_movemask_epi8(special) != 0) break;
  }
#endif
  while (at < text.size() && !isSpecial(text[at], csv)) ++at;
  return at;
}

}  // namespace

std::string numberText(float value) {
  char buffer[64];
  const std::to_chars_result result =
      isPlainWhole(value)
          ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(value))
          : std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

void appendTextUtf8(std::string& out, std::string_view text) {
  // The UTF-8 bytes of every code, made once.
  static const std::array<std::string, 256> glyphs = [] {
    std::array<std::string, 256> table;
    for (int code = 0; code < 256; ++code) table[code] = glyphUtf8(static_cast<std::uint8_t>(code));
    table[0] = std::string(1, '\0');
    return table;
  }();
  for (std::size_t at = 0; at < text.size();) {
    // Runs of printable ASCII, most of any text, go across whole.
    const std::size_t end = at + firstSpecial(text.substr(at), false);
    out += text.substr(at, end - at);
    if (end == text.size()) break;
    out += glyphs[static_cast<unsigned char>(text[end])];
    at = end + 1;
  }
}

std::string textUtf8(std::string_view text) {
  std::string out;
  appendTextUtf8(out, text);
  return out;
}

void csvExport(const PropertyTable& table, const std::function<void(std::string_view)>& sink) {
  // The rows go out in pieces of about this size: a buffer that stays in the cache costs less
  // than one of the whole export.
  constexpr std::size_t kPiece = 64 * 1024;
  // The byte order mark tells a spreadsheet that the file is UTF-8.
  std::string out = "\xEF\xBB\xBF";
  out.reserve(2 * kPiece);
  for (std::size_t i = 0; i < kColumns.size(); ++i) {
    if (i > 0) out += ',';
    out += kColumns[i].name;
  }
  out += "\r\n";
  std::string utf8;
  for (int slot = 1; slot <= table.count(); ++slot) {
    const PropertyRecord& record = table.recordAt(slot);
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
      const Column& column = kColumns[i];
      if (i > 0) out += ',';
      if (column.text == nullptr) {
        out += numberText(record.*column.number);
        continue;
      }
      const std::string_view text = record.*column.text;
      if (firstSpecial(text, true) == text.size()) {
        out += text;
      } else if (text.find(',') == std::string_view::npos &&
                 text.find('"') == std::string_view::npos) {
        // Code page 437 glyphs in UTF-8 hold no comma, quote or line end: no quotes needed.
        appendTextUtf8(out, text);
      } else {
        utf8.clear();
        appendTextUtf8(utf8, text);
        appendCsvField(out, utf8);
      }
    }
    out += "\r\n";
    if (out.size() >= kPiece) {
      sink(out);
      out.clear();
    }
  }
  sink(out);
}

std::string csvExport(const PropertyTable& table) {
  std::string out;
  csvExport(table, [&out](std::string_view piece) { out += piece; });
  return out;
}

#if DOMUSCAN_JSON
bool canExportJson() { return true; }

std::string jsonExport(const PropertyTable& table) {
  Json listings = Json::array();
  for (int slot = 1; slot <= table.count(); ++slot) {
    const PropertyRecord& record = table.recordAt(slot);
    Json listing = Json::object();
    for (const Column& column : kColumns) {
      if (column.text != nullptr) {
        listing[std::string(column.name)] = textUtf8(record.*column.text);
      } else {
        const float value = record.*column.number;
        listing[std::string(column.name)] =
            isPlainWhole(value) ? Json(static_cast<std::int64_t>(value)) : Json(value);
      }
    }
    listings.push_back(std::move(listing));
  }
  return listings.dump(2) + "\n";
}
#else
bool canExportJson() { return false; }

std::string jsonExport(const PropertyTable&) { return {}; }
#endif

}  // namespace domuscan
