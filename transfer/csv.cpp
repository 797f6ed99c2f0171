// The CSV writer and reader (RFC 4180).
#include "transfer/csv.h"

#include <algorithm>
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

CsvReader::CsvReader(std::string_view text) : text_(text) {
  if (text_.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    text_.remove_prefix(kByteOrderMark.size());
  }
}

// Uses up a line end at the read position (CR LF, LF or CR) if there is one.
bool CsvReader::takeLineEnd() {
  if (at_ < text_.size() && text_[at_] == '\r') {
    ++at_;
    if (at_ < text_.size() && text_[at_] == '\n') ++at_;
  } else if (at_ < text_.size() && text_[at_] == '\n') {
    ++at_;
  } else {
    return false;
  }
  ++line_;
  return true;
}

// Goes on after a bad row: from the line end at or after `from`, on line `fromLine`.
void CsvReader::resumeAfter(std::size_t from, std::size_t fromLine) {
  at_ = from;
  line_ = fromLine;
  const std::size_t end = text_.find_first_of("\r\n", at_);
  at_ = end == std::string_view::npos ? text_.size() : end;
  takeLineEnd();
}

void CsvReader::fail(CsvRow& row, std::size_t line, std::string message) {
  row.line = line;
  row.error = std::move(message);
}

// A field too long ends the reading: no file makes the reader hold much. Returns false.
bool CsvReader::tooLong(CsvRow& row, std::size_t line) {
  fail(row, line,
       "a field longer than " + std::to_string(kLongestCsvField / 1024) +
           " KiB; reading stops here");
  row.endsReading = true;
  stopped_ = true;
  return false;
}

// A field in double quotes, the read position at its opening quote. False after an error.
bool CsvReader::quotedField(std::string& field, CsvRow& row) {
  const std::size_t openedAt = at_;
  const std::size_t opened = line_;
  ++at_;
  for (;;) {
    // The run up to the next quote or line end is taken at once.
    const std::size_t stop = text_.find_first_of("\"\r\n", at_);
    const std::size_t end = std::min(stop == std::string_view::npos ? text_.size() : stop,
                                     at_ + (kLongestCsvField + 1 - field.size()));
    field.append(text_.substr(at_, end - at_));
    at_ = end;
    if (field.size() > kLongestCsvField) break;
    if (at_ == text_.size()) {
      fail(row, opened, "a field's opening double quote is never closed");
      resumeAfter(openedAt, opened);
      return false;
    }
    const char c = text_[at_];
    if (c == '"') {
      if (at_ + 1 < text_.size() && text_[at_ + 1] == '"') {
        field += '"';
        at_ += 2;
        continue;
      }
      ++at_;
      break;
    }
    if (c == '\n' || (c == '\r' && (at_ + 1 >= text_.size() || text_[at_ + 1] != '\n'))) ++line_;
    field += c;
    ++at_;
  }
  if (field.size() > kLongestCsvField) {
    return tooLong(row, opened);
  }
  if (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '\r' && text_[at_] != '\n') {
    fail(row, line_, "text after a field's closing double quote");
    resumeAfter(at_, line_);
    return false;
  }
  return true;
}

// A field without quotes, up to the next comma or line end. False after an error.
bool CsvReader::plainField(std::string& field, CsvRow& row) {
  const std::size_t end = text_.find_first_of(",\r\n", at_);
  const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
  if (stop - at_ > kLongestCsvField) {
    return tooLong(row, line_);
  }
  field.assign(text_.substr(at_, stop - at_));
  at_ = stop;
  return true;
}

bool CsvReader::next(CsvRow& row) {
  while (!stopped_ && takeLineEnd()) {
  }  // empty lines
  if (stopped_ || at_ >= text_.size()) return false;
  row.line = line_;
  row.fieldCount = 0;
  row.error.clear();
  row.endsReading = false;
  row.unended = false;
  std::string pastKept;  // the fields past those kept, read only to be counted
  for (;;) {
    std::string& field = row.fieldCount < kKeptCsvFields
                             ? (row.fieldCount < row.fields.size() ? row.fields[row.fieldCount]
                                                                   : row.fields.emplace_back())
                             : pastKept;
    field.clear();
    const bool quoted = at_ < text_.size() && text_[at_] == '"';
    if (!(quoted ? quotedField(field, row) : plainField(field, row))) {
      row.fields.clear();
      row.fieldCount = 0;
      return true;
    }
    ++row.fieldCount;
    if (at_ < text_.size() && text_[at_] == ',') {
      ++at_;
      continue;
    }
    row.unended = at_ == text_.size() && !quoted;
    takeLineEnd();
    break;
  }
  row.fields.resize(std::min(row.fieldCount, kKeptCsvFields));
  return true;
}

}  // namespace domuscan
