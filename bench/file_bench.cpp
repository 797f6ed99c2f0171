// The data file's reader and writer as processes of their own, on a full table.
//   file_bench make   writes ESTATE in the current folder: 200 listings, every text 255 characters
//   file_bench load   reads ESTATE into the table
//   file_bench save   sets up the same full table in memory and saves it to ESTATE
#include <cstdio>
#include <cstring>
#include <string>

#include "console/text_console.h"
#include "store/data_file.h"
#include "store/posix_folder.h"
#include "store/property_table.h"

namespace {

using namespace domuscan;

// 255 characters, no comma or quote; twenty variants of each, so listings differ.
std::string text(char first, int variant) {
  std::string t(255, ' ');
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (i % 6 != 5) t[i] = static_cast<char>(first + (i + static_cast<std::size_t>(variant)) % 20);
  }
  t.front() = first;
  t.back() = first;
  return t;
}

// The table is set up from prepared texts so that the process's time is the writer's.
void fillTable(PropertyTable& table) {
  constexpr int kVariants = 20;
  std::string texts[12][kVariants];
  for (int field = 0; field < 12; ++field) {
    for (int variant = 0; variant < kVariants; ++variant) {
      texts[field][variant] = text(static_cast<char>('A' + field), variant);
    }
  }
  table.setUp();
  for (int n = 0; n < PropertyTable::kCapacity; ++n) {
    PropertyRecord& record = table.recordAt(table.appendSlot());
    std::string* fields[12] = {&record.ownerLastName, &record.loanType,    &record.streetAddress,
                               &record.city,          &record.state,       &record.zipCode,
                               &record.areaCode,      &record.phoneNumber, &record.propertyType,
                               &record.bedroomsBaths, &record.comments,    &record.schools};
    for (int field = 0; field < 12; ++field) *fields[field] = texts[field][n % kVariants];
    record.askingPrice = 100000.5f + static_cast<float>(n);
    record.ageYears = static_cast<float>(n % 90);
  }
}

}  // namespace

int main(int argc, char** argv) {
  static PropertyTable table;
  try {
    if (argc == 2 && std::strcmp(argv[1], "load") == 0) {
      table.setUp();
      readTable(table, currentFolder());
      return table.count() == PropertyTable::kCapacity ? 0 : 1;
    }
    if (argc == 2 && (std::strcmp(argv[1], "save") == 0 || std::strcmp(argv[1], "make") == 0)) {
      fillTable(table);
      writeTable(table, currentFolder());
      return 0;
    }
  } catch (const FatalStop& stop) {
    std::fprintf(stderr, "file_bench: %s\n", stop.message.c_str());
    return 1;
  }
  std::fputs("usage: file_bench make|load|save\n", stderr);
  return 2;
}
