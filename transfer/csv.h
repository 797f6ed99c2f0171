#pragma once
// Comma-separated values as RFC 4180 has them: rows ended by CR LF, a field in double quotes
// where it holds a comma, a quote or a line end, a quote inside doubled.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/input_source.h"

namespace domuscan {

// Appends one field, in quotes only where it needs them.
void appendCsvField(std::string& out, std::string_view field);
// Appends one row, ended by CR LF.
void appendCsvRow(std::string& out, const std::vector<std::string>& fields);

// Whether a spreadsheet would take a cell of this text for a formula: it starts with =, +, -,
// @, a tab or a CR, after any apostrophes. The export writes such a text after one more
// apostrophe, and the import takes exactly that one away.
bool looksLikeFormula(std::string_view text);

// The most fields of a row the reader keeps: a listing has 14, and what a report quotes of a
// header with more lies among its first. The rest are counted only.
inline constexpr std::size_t kKeptCsvFields = 64;

// The longest field the reader takes: far beyond any text a listing holds, short enough that no
// file makes the reader hold much.
inline constexpr std::size_t kLongestCsvField = 64 * 1024;

struct CsvRow {
  std::size_t line = 0;             // the line the row starts on, from 1
  std::vector<std::string> fields;  // its first kKeptCsvFields fields
  std::size_t fieldCount = 0;       // all of its fields
  std::string error;                // why the row could not be read; empty when it was
  bool endsReading = false;         // the error ends the reading (a field too long)
  bool unended = false;  // the text ends inside the row's last field, bare, without a line end:
                         // a file cut short ends so
};

// Reads the rows one at a time, from a whole text or from a source in pieces: then it holds a
// piece and the field being read, never the whole input. A byte order mark before the first row
// is passed over; a row may end with CR LF, LF or CR, the last one also without a line end; lines
// with nothing on them are passed over. A quote inside a field that does not start with one is an
// ordinary character. A row with a syntax error comes with its error, and reading goes on at the
// next line (after a quote never closed: at the line after the one it opened on). A field longer
// than kLongestCsvField is an error that ends the reading there.
class CsvReader {
 public:
  explicit CsvReader(std::string_view text);
  explicit CsvReader(InputSource& source);
  // The next row into `row`, whose room is used again; false at the end.
  bool next(CsvRow& row);

 private:
  bool holds(std::size_t count);
  bool readOn();
  bool takeLineEnd();
  void resumeAfter(std::size_t from, std::size_t fromLine);
  void fail(CsvRow& row, std::size_t line, std::string message);
  bool tooLong(CsvRow& row, std::size_t line);
  bool quotedField(std::string& field, CsvRow& row);
  bool plainField(std::string& field, CsvRow& row);

  InputSource* source_ = nullptr;  // none: text_ is the whole text
  std::string buffer_;             // the window on the source that text_ views
  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t keptFrom_ = std::string_view::npos;  // the opening quote of the field being read,
                                                   // kept in the window: a quote never closed
                                                   // reads on from there
  std::size_t line_ = 1;
  bool stopped_ = false;
};

}  // namespace domuscan
