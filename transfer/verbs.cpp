#include "transfer/verbs.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "console/fatal_stop.h"
#include "store/data_file.h"
#include "store/file_store.h"
#include "store/folder_lock.h"
#include "store/property_table.h"
#include "store/signals_held.h"
#include "transfer/file_check.h"
#include "transfer/listing_export.h"
#include "transfer/listing_import.h"

namespace domuscan {

namespace {

std::string readStandardInput() {
  std::string text;
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;)
    text.append(buffer, n);
  if (std::ferror(stdin)) fatalError(fileErrorMessage(errno));
  return text;
}

// Runs an operation; the one fatal stop of the store and the readers becomes its message and
// status 1.
template <typename Operation>
VerbOutcome stoppable(Operation operation) {
  try {
    return operation();
  } catch (const FatalStop& stop) {
    return {1, "", {stop.message}};
  }
}

}  // namespace

VerbOutcome exportListings(const ExportRequest& request) {
  return stoppable([&]() -> VerbOutcome {
    if (request.format == ExportFormat::Json && !canExportJson()) {
      return {1, "", {"export: this estate was built without JSON (nlohmann-json)"}};
    }
    PropertyTable table;
    readTableText(readWholeFile(request.dataFile), table);
    return {0, request.format == ExportFormat::Json ? jsonExport(table) : csvExport(table), {}};
  });
}

VerbOutcome importListings(const ImportRequest& request) {
  return stoppable([&]() -> VerbOutcome {
    const std::string csv =
        request.csvFile == "-" ? readStandardInput() : readWholeFile(request.csvFile);

    // The program's own folder lock: no program working in this folder loses its listings to
    // the import, nor the import to its save.
    const FolderLock lock = FolderLock::acquire(dataFileFolder(kDataFileName));
    if (lock.state() == FolderLock::State::HeldByOther) return {1, "", {lock.heldByOtherMessage()}};
    ImportedListings imported = importCsv(csv);
    PropertyTable table;
    // A missing ESTATE is an empty one to append to; one that cannot even be looked at is read,
    // so that the reader reports why.
    std::error_code unknown;
    if (request.append && (std::filesystem::exists(kDataFileName, unknown) || unknown)) {
      readTable(table);
    }
    if (imported.refusals.empty()) imported.refusals = appendListings(table, imported);
    if (!imported.refusals.empty()) {
      VerbOutcome outcome{1, "", {}};
      std::set<std::size_t> lines;
      for (const Refusal& refusal : imported.refusals) {
        outcome.messages.push_back(refusalText(refusal));
        lines.insert(refusal.line);
      }
      outcome.messages.push_back("nothing written: " + std::to_string(lines.size()) +
                                 (lines.size() == 1 ? " row refused" : " rows refused"));
      return outcome;
    }
    {
      // A Ctrl+C or a SIGTERM meanwhile ends the import once ESTATE is whole, the old or the
      // new one, and leaves no unfinished file beside it.
      const SignalsHeld held;
      writeTable(table);
    }
    return {0,
            std::string(kDataFileName) + ": " + listingCount(table.count()) + " (" +
                std::to_string(imported.listings.size()) + " imported)\n",
            {}};
  });
}

VerbOutcome checkDataFile(const std::string& path) {
  return stoppable([&]() -> VerbOutcome {
    const CheckReport result = checkFile(path, readWholeFile(path));
    return {result.loads ? 0 : 1, result.text, {}};
  });
}

}  // namespace domuscan
