#include "transfer/csv.h"

namespace domuscan {

namespace {

bool needsQuotes(std::string_view field) {
  return field.find_first_of(",\"\r\n") != std::string_view::npos;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

void appendCsvRow(std::string& out, const std::vector<std::string>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    const std::string& field = fields[i];
    if (needsQuotes(field)) {
      out += '"';
      for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
      }
      out += '"';
    } else if (field.empty() && fields.size() == 1) {
      out += "\"\"";  // bare, a row of one empty field would be an empty line
    } else {
      out += field;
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
