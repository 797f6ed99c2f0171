#pragma once
#include <string>
#include <string_view>

#include "store/property_table.h"

namespace domuscan {

// The data file's name, in the current folder.
inline constexpr const char* kDataFileName = "ESTATE";

// The file's exact contents for a table, and a table from such contents. Faults of the
// contents stop the program through fatalError.
std::string tableText(const PropertyTable& table);
void readTableText(std::string_view contents, PropertyTable& table);

// The file writer and reader on the real file system; failures end through fatalError with the
// message that fits the cause.
void writeTable(const PropertyTable& table);
void readTable(PropertyTable& table);

}  // namespace domuscan
