#include "transfer/listing_export.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "terminal/cp437.h"
#include "transfer/columns.h"
#include "transfer/csv.h"

namespace domuscan {

namespace {

// JSON whose numbers are single precision, so that each prints as its shortest form; the keys
// keep the order of the columns.
using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool,
                                  std::int64_t, std::uint64_t, float>;

constexpr float kPlainLimit = 1e15F;

bool isPlainWhole(float value) {
  return std::trunc(value) == value && std::fabs(value) < kPlainLimit &&
         !(value == 0 && std::signbit(value));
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

std::string textUtf8(std::string_view text) {
  if (text.find('\0') == std::string_view::npos) return cp437ToUtf8(text);
  std::string out;
  for (std::size_t start = 0;;) {
    const std::size_t zero = text.find('\0', start);
    out += cp437ToUtf8(text.substr(start, zero - start));
    if (zero == std::string_view::npos) return out;
    out += '\0';
    start = zero + 1;
  }
}

std::string csvExport(const PropertyTable& table) {
  // The byte order mark tells a spreadsheet that the file is UTF-8.
  std::string out = "\xEF\xBB\xBF";
  std::vector<std::string> fields;
  for (const Column& column : kColumns) fields.emplace_back(column.name);
  appendCsvRow(out, fields);
  for (int slot = 1; slot <= table.count(); ++slot) {
    const PropertyRecord& record = table.recordAt(slot);
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
      const Column& column = kColumns[i];
      fields[i] = column.text != nullptr ? textUtf8(record.*column.text)
                                         : numberText(record.*column.number);
    }
    appendCsvRow(out, fields);
  }
  return out;
}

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

}  // namespace domuscan
