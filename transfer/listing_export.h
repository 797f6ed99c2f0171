#pragma once
// Every listing of a table as CSV or JSON: texts from code page 437 to UTF-8, numbers as the
// single-precision values the program holds.
#include <functional>
#include <string>
#include <string_view>

#include "store/property_table.h"

namespace domuscan {

// A UTF-8 byte order mark and a header row of the column names, then one row per listing.
std::string csvExport(const PropertyTable& table);
// The same in pieces, each handed to sink as it is made.
void csvExport(const PropertyTable& table, const std::function<void(std::string_view)>& sink);
// An array of one object per listing, keyed by the column names. Only where the program was
// built with its JSON library (canExportJson); otherwise empty.
bool canExportJson();
std::string jsonExport(const PropertyTable& table);

// The shortest decimal text that reads back as this single-precision value: a whole number
// below 10^15 in plain digits, anything else as the shortest plain or exponent form.
std::string numberText(float value);
// A code page 437 text in UTF-8, every code by its glyph (code 0, which shows as a blank, stays
// code 0 so that the text comes back byte for byte).
std::string textUtf8(std::string_view text);
void appendTextUtf8(std::string& out, std::string_view text);

}  // namespace domuscan
