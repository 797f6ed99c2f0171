#pragma once
// Listings from CSV, each held to the rules a typed listing meets and to what the data file can
// keep.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "store/property_table.h"

namespace domuscan {

struct Refusal {
  std::size_t line = 0;  // the CSV file's line the row starts on; the header is line 1
  std::string column;    // empty when the whole row or file is refused
  std::string reason;
};

struct ImportedListings {
  std::vector<PropertyRecord> listings;
  std::vector<std::size_t> lines;  // the line each listing's row starts on
  std::vector<Refusal> refusals;   // every refused row; when any, no listing is to be kept
};

// The listings of a CSV with a header row of column names: columns in any order, unknown names
// refused, missing ones empty or zero. Texts are UTF-8 and kept as they stand; numbers are read
// as a number prompt reads an entry.
ImportedListings importCsv(std::string_view csv);

// The listings appended to the table, unless they would not fit: then each row past the
// table's capacity is refused and the table is left as it was.
std::vector<Refusal> appendListings(PropertyTable& table, const ImportedListings& imported);

// The refusal as one line: "line 3, zip_code: ZIP CODE MUST BE 5 DIGITS".
std::string refusalText(const Refusal& refusal);

}  // namespace domuscan
