#pragma once
// Listings from CSV, each held to the rules a typed listing meets and to what the data file can
// keep.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "store/property_table.h"

namespace domuscan {

// A refused row or field, or a note on one, with the CSV file's line the row starts on (the
// header is line 1) and the column; the reason's texts from the file are escaped and cut.
struct Refusal {
  std::size_t line = 0;
  std::string column;  // empty when the whole row or file is meant
  std::string reason;
  bool endsReading = false;  // the reading stopped here (a field too long, too many rows)
};

struct ImportOptions {
  // The add dialogue's rules refuse a listing instead of being noted.
  bool strict = false;
  // How many listings may come in: the room left in the table.
  std::size_t room = 200;
};

struct ImportedListings {
  bool empty = false;         // the file holds no header row, nor anything else
  bool stoppedEarly = false;  // the reading stopped before the end (too many rows, a field too
                              // long)
  std::vector<PropertyRecord> listings;
  std::vector<std::size_t> lines;  // the line each listing's row starts on
  std::vector<Refusal> refusals;   // every refused row; when any, no listing is to be kept
  std::vector<Refusal> notes;      // what was taken but differs from the rules or the file
};

// The listings of a CSV with a header row of column names: columns in any order, unknown names
// refused, missing ones empty or zero. Texts are UTF-8, kept as they stand but for the
// apostrophe the export puts before a text that a spreadsheet would run as a formula, and for
// the leading zeros a spreadsheet drops from an all-digit ZIP code or area code (given back,
// with a note). Numbers are read as a number prompt reads an entry. The add dialogue's rules
// are notes, or refusals with `strict`.
ImportedListings importCsv(std::string_view csv, const ImportOptions& options = {});

// The listings appended to the table (the import has kept them within its room).
void appendListings(PropertyTable& table, const ImportedListings& imported);

// The refusal or note as one line: "line 3, zip_code: ZIP CODE MUST BE 5 DIGITS".
std::string refusalText(const Refusal& refusal);

}  // namespace domuscan
