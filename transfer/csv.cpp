// The CSV writer and reader (RFC 4180).
#include "transfer/csv.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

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
  if (text_.substr(0, kByteOrderMark.size()) == kByteOrderMark) at_ = kByteOrderMark.size();
}

CsvReader::CsvReader(InputSource& source) : source_(&source) {
  if (holds(kByteOrderMark.size()) && text_.substr(at_, kByteOrderMark.size()) == kByteOrderMark) {
    at_ += kByteOrderMark.size();
  }
}

// Whether `count` bytes from the read position are there, reading on where the window ends.
bool CsvReader::holds(std::size_t count) {
  while (at_ + count > text_.size()) {
    if (!readOn()) return false;
  }
  return true;
}

// The next piece of the source into the window; false at the input's end. Where little room is
// left behind the bytes held, those no longer needed (all before the read position, or before an
// open quote's) make room first.
bool CsvReader::readOn() {
  if (source_ == nullptr) return false;
  std::size_t filled = text_.size();
  if (buffer_.size() - filled < kInputPiece / 2) {
    const std::size_t done = std::min(at_, keptFrom_);
    std::memmove(buffer_.data(), buffer_.data() + done, filled - done);
    filled -= done;
    at_ -= done;
    if (keptFrom_ != std::string_view::npos) keptFrom_ -= done;
    if (buffer_.size() - filled < kInputPiece / 2) buffer_.resize(filled + kInputPiece);
  }
  const std::size_t got = source_->read(buffer_.data() + filled, buffer_.size() - filled);
  text_ = std::string_view(buffer_.data(), filled + got);
  if (got == 0) source_ = nullptr;  // the end: asked no more
  return got > 0;
}

// Uses up a line end at the read position (CR LF, LF or CR) if there is one.
bool CsvReader::takeLineEnd() {
  if (!holds(1)) return false;
  if (text_[at_] == '\r') {
    ++at_;
    if (holds(1) && text_[at_] == '\n') ++at_;
  } else if (text_[at_] == '\n') {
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
  for (;;) {
    const std::size_t end = text_.find_first_of("\r\n", at_);
    at_ = end == std::string_view::npos ? text_.size() : end;
    if (end != std::string_view::npos || !readOn()) break;
  }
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
  keptFrom_ = at_;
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
    if (!holds(1)) {
      fail(row, opened, "a field's opening double quote is never closed");
      const std::size_t openedAt = std::exchange(keptFrom_, std::string_view::npos);
      resumeAfter(openedAt, opened);
      return false;
    }
    const char c = text_[at_];
    if (c == '"') {
      if (holds(2) && text_[at_ + 1] == '"') {
        field += '"';
        at_ += 2;
        continue;
      }
      ++at_;
      break;
    }
    if (c == '\n' || (c == '\r' && (!holds(2) || text_[at_ + 1] != '\n'))) ++line_;
    field += c;
    ++at_;
  }
  keptFrom_ = std::string_view::npos;
  if (field.size() > kLongestCsvField) {
    return tooLong(row, opened);
  }
  if (holds(1) && text_[at_] != ',' && text_[at_] != '\r' && text_[at_] != '\n') {
    fail(row, line_, "text after a field's closing double quote");
    resumeAfter(at_, line_);
    return false;
  }
  return true;
}

// A field without quotes, up to the next comma or line end. False after an error.
bool CsvReader::plainField(std::string& field, CsvRow& row) {
  for (;;) {
    const std::size_t end = text_.find_first_of(",\r\n", at_);
    const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
    if (field.size() + (stop - at_) > kLongestCsvField) {
      return tooLong(row, line_);
    }
    field.append(text_.substr(at_, stop - at_));
    at_ = stop;
    if (end != std::string_view::npos || !readOn()) return true;
  }
}

bool CsvReader::next(CsvRow& row) {
  while (!stopped_ && takeLineEnd()) {
  }  // empty lines
  if (stopped_ || !holds(1)) return false;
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
    const bool quoted = holds(1) && text_[at_] == '"';
    if (!(quoted ? quotedField(field, row) : plainField(field, row))) {
      row.fields.clear();
      row.fieldCount = 0;
      return true;
    }
    ++row.fieldCount;
    if (holds(1) && text_[at_] == ',') {
      ++at_;
      continue;
    }
    row.unended = !holds(1) && !quoted;
    takeLineEnd();
    break;
  }
  row.fields.resize(std::min(row.fieldCount, kKeptCsvFields));
  return true;
}

}  // namespace domuscan
