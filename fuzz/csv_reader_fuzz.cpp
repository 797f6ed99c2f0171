// The CSV reader and the import over arbitrary bytes, the reader also in pieces, which must give
// the rows the whole text gives. Rows read must come back the same from
// what the writer makes of them; listings an import takes must come back the same from the data
// file, and through an export and an import again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/text_console.h"
#include "store/data_file.h"
#include "store/property_table.h"
#include "testkit/piece_source.h"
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
  std::vector<std::vector<std::string>> rows;
  bool whole = true;
  std::vector<CsvRow> read;
  CsvReader reader(text);
  CsvRow row;
  while (reader.next(row)) {
    whole = whole && row.error.empty() && row.fieldCount <= kKeptCsvFields;
    rows.push_back(row.fields);
    read.push_back(row);
  }
  // Read in pieces, the same rows.
  testing::PieceSource source(text, 1 + size % 13);
  CsvReader inPieces(source);
  for (const CsvRow& expected : read) {
    if (!inPieces.next(row)) report("rows read in pieces");
    if (row.line != expected.line || row.fields != expected.fields ||
        row.fieldCount != expected.fieldCount || row.error != expected.error ||
        row.unended != expected.unended) {
      report("a row read in pieces");
    }
  }
  if (inPieces.next(row)) report("rows read in pieces");
  if (whole) {
    std::string written;
    for (const std::vector<std::string>& fields : rows) appendCsvRow(written, fields);
    CsvReader again(written);
    std::size_t count = 0;
    for (; again.next(row); ++count) {
      if (!row.error.empty() || count >= rows.size()) report("rows written read back");
      if (row.fields != rows[count]) report("fields written read back");
    }
    if (count != rows.size()) report("rows written read back");
  }

  const ImportedListings imported = importCsv(text);
  if (imported.refused()) return 0;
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
  if (again.refused()) report("an export of imported listings is refused");
  loaded.clear();
  appendListings(loaded, again);
  if (tableText(loaded) != file) report("imported listings change through an export");
  return 0;
}
