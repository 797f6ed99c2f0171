#pragma once
// Comma-separated values as RFC 4180 has them: rows ended by CR LF, a field in double quotes
// where it holds a comma, a quote or a line end, a quote inside doubled.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace domuscan {

// Appends one field, in quotes only where it needs them.
void appendCsvField(std::string& out, std::string_view field);
// Appends one row, ended by CR LF.
void appendCsvRow(std::string& out, const std::vector<std::string>& fields);

// Whether a spreadsheet would take a cell of this text for a formula: it starts with =, +, -,
// @, a tab or a CR, after any apostrophes. The export writes such a text after one more
// apostrophe, and the import takes exactly that one away.
bool looksLikeFormula(std::string_view text);

struct CsvRow {
  std::size_t line = 0;  // the line the row starts on, from 1
  std::vector<std::string> fields;
};

struct CsvError {
  std::size_t line = 0;
  std::string message;
};

struct CsvTable {
  std::vector<CsvRow> rows;       // the rows read whole, in order
  std::vector<CsvError> errors;   // each row that could not be read; reading goes on after it
  bool stoppedEarly = false;      // the reading stopped at a field too long or at `maxRows`
  std::size_t stoppedAtLine = 0;  // the line of the row past `maxRows`, if the reading stopped
                                  // there
};

// The longest field the reader takes: far beyond any text a listing holds, short enough that no
// file makes the reader hold much.
inline constexpr std::size_t kLongestCsvField = 64 * 1024;

// Reads the rows. A byte order mark before the first row is passed over; a row may end with
// CR LF, LF or CR, the last one also without a line end; lines with nothing on them are passed
// over. A quote inside a field that does not start with one is an ordinary character. A row
// with a syntax error is reported and reading goes on at the next line (after a quote never
// closed: at the line after the one it opened on). A field longer than kLongestCsvField is an
// error that ends the reading there, and so is a row past `maxRows`, rows with errors counted:
// a file of errors holds no more than a file of rows.
CsvTable readCsv(std::string_view text, std::size_t maxRows = static_cast<std::size_t>(-1));

}  // namespace domuscan
