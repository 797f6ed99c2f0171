#include "transfer/csv.h"

#include <array>

namespace domuscan {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// One test a character for the four that make a field need quotes: this runs over every byte
// of an export.
constexpr std::array<bool, 256> kNeedsQuotes = [] {
  std::array<bool, 256> table{};
  for (const unsigned char c : {',', '"', '\r', '\n'}) table[c] = true;
  return table;
}();

bool needsQuotes(std::string_view field) {
  // A byte order mark would be taken for the file's own at the start of a file.
  if (field.substr(0, kByteOrderMark.size()) == kByteOrderMark) return true;
  for (const char c : field) {
    if (kNeedsQuotes[static_cast<unsigned char>(c)]) return true;
  }
  return false;
}

}  // namespace

void appendCsvField(std::string& out, std::string_view field) {
  if (!needsQuotes(field)) {
    out += field;
    return;
  }
  out += '"';
  for (std::size_t start = 0;;) {
    const std::size_t quote = field.find('"', start);
    out += field.substr(start, quote - start);
    if (quote == std::string_view::npos) break;
    out += "\"\"";
    start = quote + 1;
  }
  out += '"';
}

void appendCsvRow(std::string& out, const std::vector<std::string>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    if (fields[i].empty() && fields.size() == 1) {
      out += "\"\"";  // bare, a row of one empty field would be an empty line
    } else {
      appendCsvField(out, fields[i]);
    }
  }
  out += "\r\n";
}

CsvTable readCsv(std::string_view text) {
  CsvTable table;
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(3);
  std::size_t at = 0;
  std::size_t line = 1;
  // Uses up a line end at `at` (CR LF, LF or CR) if there is one.
  const auto takeLineEnd = [&]() {
    if (at < text.size() && text[at] == '\r') {
      ++at;
      if (at < text.size() && text[at] == '\n') ++at;
    } else if (at < text.size() && text[at] == '\n') {
      ++at;
    } else {
      return false;
    }
    ++line;
    return true;
  };
  while (at < text.size()) {
    if (takeLineEnd()) continue;  // an empty line
    CsvRow row;
    row.line = line;
    for (;;) {
      std::string field;
      if (at < text.size() && text[at] == '"') {
        const std::size_t opened = line;
        ++at;
        for (;;) {
          if (at >= text.size()) {
            table.error = CsvError{opened, "a field's opening double quote is never closed"};
            return table;
          }
          const char c = text[at];
          if (c == '"') {
            if (at + 1 < text.size() && text[at + 1] == '"') {
              field += '"';
              at += 2;
              continue;
            }
            ++at;
            break;
          }
          if (c == '\n' || (c == '\r' && (at + 1 >= text.size() || text[at + 1] != '\n'))) {
            ++line;
          }
          field += c;
          ++at;
        }
        if (at < text.size() && text[at] != ',' && text[at] != '\r' && text[at] != '\n') {
          table.error = CsvError{line, "text after a field's closing double quote"};
          return table;
        }
      } else {
        const std::size_t end = text.find_first_of(",\r\n", at);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        field.assign(text.substr(at, stop - at));
        at = stop;
      }
      row.fields.push_back(std::move(field));
      if (at < text.size() && text[at] == ',') {
        ++at;
        continue;
      }
      takeLineEnd();
      break;
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

}  // namespace domuscan
