#pragma once
// The data file ESTATE: its name, its end marker, its reader and its writer.
#include <cstddef>
#include <string>
#include <string_view>

#include "store/byte_source.h"
#include "store/data_folder.h"
#include "store/input_source.h"
#include "store/property_table.h"

namespace domuscan {

// The data file's name, in the current folder.
inline constexpr const char* kDataFileName = "ESTATE";

// The last line of every data file the program writes, with no line end after it: an owner
// END-OF-FILE and every other text END. The reader takes its fourteen items and leaves the tail
// kEndMarkerUnread unread.
inline constexpr std::string_view kEndMarkerLine =
    "END-OF-FILE,END,END,END,END,END,END,END,END,END,END,END,END,O ; O ";
inline constexpr std::string_view kEndMarkerUnread = "; O ";
// The marker's owner, END-OF-FILE, and its every other text, END.
inline constexpr std::string_view kEndMarkerOwner =
    kEndMarkerLine.substr(0, kEndMarkerLine.find(','));
inline constexpr std::string_view kEndMarkerText = kEndMarkerLine.substr(
    kEndMarkerOwner.size() + 1,
    kEndMarkerLine.find(',', kEndMarkerOwner.size() + 1) - (kEndMarkerOwner.size() + 1));

// The bytes a save writes for the table: one line per listing, then the end marker.
std::string tableText(const PropertyTable& table);
// The same bytes made listing by listing as they are written, so that a save of a large table
// holds one listing's line and not the whole file; the table must stay as it is meanwhile.
ByteSource tableSource(const PropertyTable& table);

// Why the reading of a file stopped the program.
enum class ReadStop {
  PastEnd,       // the file ended before an item (no end marker, or a cut one)
  TableFull,     // a 201st listing: the table has no slot for it
  Overflow,      // a number item too large for a single-precision number
  TypeMismatch,  // a number item that is no number
};

// Follows a reading item by item, for reports on where a file stops loading and what a load
// changes. Records count from 1 and the end marker is one; fields are 0 to 13, the indexes of
// kListingFields.
class ReadObserver {
 public:
  virtual ~ReadObserver() = default;
  // The item took contents[start, end), the blanks before it and its separator included.
  virtual void itemRead(int record, int field, std::size_t start, std::size_t end) = 0;
  // The reading stopped the program, for this reason, at this record and field (field 14 once
  // the whole record was read) with the read position at `position`.
  virtual void stopped(ReadStop why, int record, int field, std::size_t position) = 0;
};

// The table held in a file's contents. Faults of the contents stop the program through
// fatalError with the report's message ("Input past end of file", "Subscript out of range", ...).
void readTableText(std::string_view contents, PropertyTable& table,
                   ReadObserver* observer = nullptr);

// How many listings a file's contents hold, read as readTableText reads them, with the same
// faults, but none kept: the memory of one listing at most.
int countListings(std::string_view contents, ReadObserver* observer = nullptr);

// The same two over a source read in pieces: only the item being read is held, and where a
// piece ends inside an item the item is read again over more of the file. The observer's
// positions are the file's own, from its first byte. A source that fails ends as a file does;
// its caller tells that apart.
void readTableFrom(InputSource& source, PropertyTable& table, ReadObserver* observer = nullptr);
int countListingsFrom(InputSource& source, ReadObserver* observer = nullptr);

// The file writer and reader on ESTATE in the data folder the front end gives; failures end
// through fatalError with the message that fits the cause.
void writeTable(const PropertyTable& table, DataFolder& folder);
void readTable(PropertyTable& table, DataFolder& folder);

}  // namespace domuscan
