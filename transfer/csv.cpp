// The CSV writer and reader (RFC 4180).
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

bool looksLikeFormula(std::string_view text) {
  const std::size_t first = text.find_first_not_of('\'');
  return first != std::string_view::npos &&
         std::string_view("=+-@\t\r").find(text[first]) != std::string_view::npos;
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

CsvTable readCsv(std::string_view text, std::size_t maxRows) {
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
  // Goes on after a bad row: from the line end at or after `from`, on line `fromLine`.
  const auto resumeAfter = [&](std::size_t from, std::size_t fromLine) {
    at = from;
    line = fromLine;
    const std::size_t end = text.find_first_of("\r\n", at);
    at = end == std::string_view::npos ? text.size() : end;
    takeLineEnd();
  };
  const auto tooLong = [&](std::size_t rowLine) {
    table.errors.push_back({rowLine, "a field longer than " +
                                         std::to_string(kLongestCsvField / 1024) +
                                         " KiB; reading stops here"});
    table.stoppedEarly = true;
  };
  while (at < text.size()) {
    if (takeLineEnd()) continue;  // an empty line
    if (table.rows.size() + table.errors.size() >= maxRows) {
      table.stoppedEarly = true;
      table.stoppedAtLine = line;
      break;
    }
    CsvRow row;
    row.line = line;
    bool bad = false;
    for (;;) {
      std::string field;
      if (at < text.size() && text[at] == '"') {
        const std::size_t openedAt = at;
        const std::size_t opened = line;
        ++at;
        bool closed = false;
        while (at < text.size()) {
          const char c = text[at];
          if (c == '"') {
            if (at + 1 < text.size() && text[at + 1] == '"') {
              field += '"';
              at += 2;
              continue;
            }
            ++at;
            closed = true;
            break;
          }
          if (c == '\n' || (c == '\r' && (at + 1 >= text.size() || text[at + 1] != '\n'))) {
            ++line;
          }
          field += c;
          ++at;
          if (field.size() > kLongestCsvField) break;
        }
        if (field.size() > kLongestCsvField) {
          tooLong(opened);
          return table;
        }
        if (!closed) {
          table.errors.push_back({opened, "a field's opening double quote is never closed"});
          resumeAfter(openedAt, opened);
          bad = true;
          break;
        }
        if (at < text.size() && text[at] != ',' && text[at] != '\r' && text[at] != '\n') {
          table.errors.push_back({line, "text after a field's closing double quote"});
          resumeAfter(at, line);
          bad = true;
          break;
        }
      } else {
        const std::size_t end = text.find_first_of(",\r\n", at);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        if (stop - at > kLongestCsvField) {
          tooLong(line);
          return table;
        }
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
    if (!bad) table.rows.push_back(std::move(row));
  }
  return table;
}

}  // namespace domuscan
