#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "store/data_folder.h"
#include "store/posix_folder.h"
#include "store/property_table.h"

namespace domuscan {

// The data file's name, in the current folder.
inline constexpr const char* kDataFileName = "ESTATE";

// The file's exact contents for a table, and a table from such contents. Faults of the
// contents stop the program through fatalError.
std::string tableText(const PropertyTable& table);

// Follows a reading item by item, for reports on where a file stops loading and what a load
// changes. Records count from 1 and the end marker is one; fields are 0 to 13 in the order of a
// listing line.
class ReadObserver {
 public:
  virtual ~ReadObserver() = default;
  // The item took contents[start, end), the blanks before it and its separator included.
  virtual void itemRead(int record, int field, std::size_t start, std::size_t end) = 0;
  // The reading stopped the program at this record and field (field 14 once the whole record
  // was read) with the read position at `position`.
  virtual void stopped(int record, int field, std::size_t position) = 0;
};

void readTableText(std::string_view contents, PropertyTable& table,
                   ReadObserver* observer = nullptr);

// The file writer and reader on ESTATE in a data folder (the current folder unless a front end
// gives its own); failures end through fatalError with the message that fits the cause.
void writeTable(const PropertyTable& table, DataFolder& folder = currentFolder());
void readTable(PropertyTable& table, DataFolder& folder = currentFolder());

}  // namespace domuscan
