#pragma once
// Every listing of a table as CSV or JSON: texts from code page 437 to UTF-8, numbers as the
// single-precision values the program holds.
#include <string>

#include "store/byte_source.h"
#include "store/property_table.h"

namespace domuscan {

// A UTF-8 byte order mark and a header row of the column names, then one row per listing.
std::string csvExport(const PropertyTable& table);
// The same bytes made row by row as they are written, so that an export to a file holds one
// row and not the whole text; the table must stay as it is meanwhile.
ByteSource csvSource(const PropertyTable& table);
// An array of one object per listing, keyed by the column names. Only where the program was
// built with its JSON library (canExportJson); otherwise empty.
bool canExportJson();
std::string jsonExport(const PropertyTable& table);

// The shortest decimal text that reads back as this single-precision value: a whole number
// below 10^15 in plain digits, anything else as the shortest plain or exponent form.
std::string numberText(float value);

}  // namespace domuscan
