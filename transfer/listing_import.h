#pragma once
// Listings from CSV, each held to the rules a typed listing meets and to what the data file can
// keep.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "store/input_source.h"
#include "store/property_table.h"

namespace domuscan {

// What an import finds in a row or a field: a note on what it took, or the reason it refuses it;
// with the CSV file's line the row starts on (the header is line 1) and the column. The texts it
// quotes from the file are escaped and cut.
struct Finding {
  enum class Kind { Note, Refusal };
  Kind kind = Kind::Refusal;
  std::size_t line = 0;
  std::string column;  // empty when the whole row or file is meant
  std::string reason;
  bool endsReading = false;  // the reading stopped here (a field too long, too many rows)
};

// The most findings of the header an import lists; the rest are counted.
inline constexpr std::size_t kListedHeaderFindings = 20;

struct ImportOptions {
  // The add dialogue's rules refuse a listing instead of being noted.
  bool strict = false;
  // How many listings may come in: the room left in the table.
  std::size_t room = 200;
};

struct ImportedListings {
  bool empty = false;          // the file holds no header row, nor anything else
  bool headerRefused = false;  // an unknown or repeated column: no row was read
  bool stoppedEarly = false;   // the reading stopped before the end (too many rows, a field too
                               // long)
  std::vector<PropertyRecord> listings;
  std::vector<std::size_t> lines;  // the line each listing's row starts on
  std::vector<Finding> findings;   // in the order of the file

  // Whether any row is refused: then no listing is to be kept.
  bool refused() const;
  std::vector<Finding> refusals() const;
  std::vector<Finding> notes() const;
};

// The listings of a CSV with a header row of column names: columns in any order, unknown names
// refused (with the names it knows), missing ones empty or zero. Texts are UTF-8, kept as they
// stand but for the apostrophe the export puts before a text that a spreadsheet would run as a
// formula, and for the leading zeros a spreadsheet drops from an all-digit ZIP code or area code
// (given back, with a note), and for a bedrooms_baths that a spreadsheet made a date in the order
// it was typed (given back, with a note; a date of another form is refused). A file that ends
// without a line end inside a number or a code may have been cut short: it is refused. Numbers are
// read as a number prompt reads an entry. The add dialogue's rules are notes, or refusals with
// `strict`.
ImportedListings importCsv(std::string_view csv, const ImportOptions& options = {});
// The same from a source read in pieces, the CSV never held whole.
ImportedListings importCsv(InputSource& csv, const ImportOptions& options = {});

// The listings appended to the table (the import has kept them within its room); moved where
// the import is let go.
void appendListings(PropertyTable& table, const ImportedListings& imported);
void appendListings(PropertyTable& table, ImportedListings&& imported);

// The finding as one line: "line 3, zip_code: ZIP CODE MUST BE 5 DIGITS".
std::string findingText(const Finding& finding);

}  // namespace domuscan
