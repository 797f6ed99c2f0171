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

struct CsvRow {
  std::size_t line = 0;  // the line the row starts on, from 1
  std::vector<std::string> fields;
};

struct CsvError {
  std::size_t line = 0;
  std::string message;
};

struct CsvTable {
  std::vector<CsvRow> rows;
  std::optional<CsvError> error;  // the reading stopped here; rows holds the rows before it
};

// Reads every row. A byte order mark before the first row is passed over; a row may end with
// CR LF, LF or CR, the last one also without a line end; lines with nothing on them are passed
// over. A quote inside a field that does not start with one is an ordinary character.
CsvTable readCsv(std::string_view text);

}  // namespace domuscan
