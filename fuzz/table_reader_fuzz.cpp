// The whole table reader over arbitrary bytes, and the reader in pieces, which must give what the
// whole contents give. A fatal stop is a normal outcome. A file that loads must hold 0 to 200
// listings, and what the writer makes of that table must load again into the same texts, with
// numbers that stay put from the second save on.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "console/text_console.h"
#include "store/data_file.h"
#include "store/property_table.h"
#include "testkit/piece_source.h"

using namespace domuscan;

namespace {

bool sameTexts(const PropertyRecord& a, const PropertyRecord& b) {
  return a.ownerLastName == b.ownerLastName && a.loanType == b.loanType &&
         a.streetAddress == b.streetAddress && a.city == b.city && a.state == b.state &&
         a.zipCode == b.zipCode && a.areaCode == b.areaCode && a.phoneNumber == b.phoneNumber &&
         a.propertyType == b.propertyType && a.bedroomsBaths == b.bedroomsBaths &&
         a.comments == b.comments && a.schools == b.schools;
}

void report(const char* what) {
  std::fprintf(stderr, "table reader: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view contents(reinterpret_cast<const char*>(data), size);
  // Made once: a table of 200 slots is costly to make, and the reader clears it itself.
  static const auto tables = std::make_unique<PropertyTable[]>(3);
  PropertyTable& first = tables[0];
  PropertyTable& second = tables[1];
  PropertyTable& third = tables[2];
  std::string stop;
  try {
    readTableText(contents, first);
  } catch (const FatalStop& fault) {
    stop = fault.message;
  }
  // Read in pieces, the same table or the same fault.
  testing::PieceSource source(contents, 1 + size % 13);
  std::string stopInPieces;
  try {
    readTableFrom(source, second);
  } catch (const FatalStop& fault) {
    stopInPieces = fault.message;
  }
  if (stopInPieces != stop) report("a file read in pieces stops otherwise");
  if (!stop.empty()) return 0;
  if (tableText(second) != tableText(first)) report("a file read in pieces loads otherwise");
  if (first.count() < 0 || first.count() > PropertyTable::kCapacity) report("count out of range");

  const std::string saved = tableText(first);
  try {
    readTableText(saved, second);
  } catch (const FatalStop& stop) {
    std::fprintf(stderr, "saved table does not load: %s\n", stop.message.c_str());
    report("saved table does not load");
  }
  if (second.count() != first.count()) report("saved table loads with another count");
  for (int slot = 1; slot <= first.count(); ++slot) {
    if (!sameTexts(first.recordAt(slot), second.recordAt(slot))) report("texts change on saving");
  }
  const std::string savedAgain = tableText(second);
  readTableText(savedAgain, third);
  if (tableText(third) != savedAgain) report("second save differs from the third");
  return 0;
}
