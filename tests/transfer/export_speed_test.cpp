// Exporting a full table costs at most twice the program's own load of the same file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "store/data_file.h"
#include "store/file_store.h"
#include "store/property_table.h"
#include "transfer/listing_export.h"

namespace domuscan {
namespace {

// The best of many runs of each action, in microseconds: the least disturbed by the rest of the
// machine. The runs take turns, so that a busy spell weighs on every action alike.
std::vector<double> bestMicroseconds(const std::vector<std::function<void()>>& actions) {
  std::vector<double> best(actions.size(), 1e300);
  for (int run = 0; run < 300; ++run) {
    for (std::size_t i = 0; i < actions.size(); ++i) {
      const auto start = std::chrono::steady_clock::now();
      actions[i]();
      const std::chrono::duration<double, std::micro> took =
          std::chrono::steady_clock::now() - start;
      best[i] = std::min(best[i], took.count());
    }
  }
  return best;
}

TEST(ExportSpeed, TwoHundredListingsExportWithinTwiceTheLoad) {
#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
  GTEST_SKIP() << "timings mean something only in an optimised build without sanitizers";
#endif
  // 200 listings, every text 255 characters, some of them outside ASCII.
  PropertyTable table;
  for (int n = 0; n < PropertyTable::kCapacity; ++n) {
    PropertyRecord& record = table.recordAt(table.appendSlot());
    std::string text(255, static_cast<char>('A' + n % 26));
    if (n % 4 == 0) text[100] = '\x82';
    for (std::string* field :
         {&record.ownerLastName, &record.loanType, &record.streetAddress, &record.city,
          &record.state, &record.zipCode, &record.areaCode, &record.phoneNumber,
          &record.propertyType, &record.bedroomsBaths, &record.comments, &record.schools}) {
      *field = text;
    }
    record.askingPrice = 123456.7F + static_cast<float>(n);
    record.ageYears = static_cast<float>(n);
  }
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("domuscan-export-speed-" + std::to_string(getpid())))
                               .string();
  replaceFile(path, tableText(table));

  PropertyTable loaded;
  std::size_t bytes = 0;
  const std::vector<double> best = bestMicroseconds({
      [&] { readTableText(readWholeFile(path), loaded); },
      [&] {
        readTableText(readWholeFile(path), loaded);
        bytes += csvExport(loaded).size();
      },
      [&] {
        readTableText(readWholeFile(path), loaded);
        bytes += jsonExport(loaded).size();
      },
  });
  const double load = best[0];
  const double csv = best[1];
  const double json = best[2];
  std::remove(path.c_str());
  std::printf("load %.0f us, export as CSV %.0f us (%.2fx), as JSON %.0f us (%.2fx)\n", load, csv,
              csv / load, json, json / load);
  EXPECT_GT(bytes, 0u);
  EXPECT_LE(csv, 2 * load);
}

}  // namespace
}  // namespace domuscan
