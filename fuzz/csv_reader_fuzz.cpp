// The CSV reader and the import over arbitrary bytes. Rows read must come back the same from
// what the writer makes of them; listings an import takes must come back the same from the data
// file, and through an export and an import again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "console/text_console.h"
#include "store/data_file.h"
#include "store/property_table.h"
#include "transfer/csv.h"
#include "transfer/listing_export.h"
#include "transfer/listing_import.h"

using namespace domuscan;

namespace {

void report(const char* what) {
  std::fprintf(stderr, "csv reader: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const CsvTable table = readCsv(text);
  if (table.errors.empty() && !table.stoppedEarly) {
    std::string written;
    for (const CsvRow& row : table.rows) appendCsvRow(written, row.fields);
    const CsvTable again = readCsv(written);
    if (!again.errors.empty() || again.rows.size() != table.rows.size()) {
      report("rows written read back");
    }
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
      if (again.rows[i].fields != table.rows[i].fields) report("fields written read back");
    }
  }

  const ImportedListings imported = importCsv(text);
  if (!imported.refusals.empty()) return 0;
  // Made once: a table of 200 slots is costly to make.
  static const auto tables = std::make_unique<PropertyTable[]>(2);
  PropertyTable& made = tables[0];
  PropertyTable& loaded = tables[1];
  made.clear();
  appendListings(made, imported);
  const std::string file = tableText(made);
  try {
    readTableText(file, loaded);
  } catch (const FatalStop&) {
    report("imported listings do not load");
  }
  if (tableText(loaded) != file) report("imported listings change in the data file");
  // What one import mended stays mended: exported and imported again, the same data file.
  const ImportedListings again = importCsv(csvExport(made));
  if (!again.refusals.empty()) report("an export of imported listings is refused");
  loaded.clear();
  appendListings(loaded, again);
  if (tableText(loaded) != file) report("imported listings change through an export");
  return 0;
}
