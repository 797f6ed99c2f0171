// The verbs export, import and check as operations with output, messages and status.
#include "transfer/verbs.h"

#include <cstddef>
#include <filesystem>
#include <optional>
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
#include "transfer/verb_input.h"

namespace domuscan {

namespace {

// Runs an operation; the one fatal stop of the store and the readers becomes its message, after
// the name of the file it was about, and status 1.
template <typename Operation>
VerbOutcome stoppable(const std::string& name, Operation operation) {
  try {
    return operation();
  } catch (const FatalStop& stop) {
    return {1, "", {name + ": " + stop.message}};
  }
}

// A data file's input, or why there is none: a pipe or a device without end (/dev/zero) is
// refused at the limit.
VerbInput dataFileInput(const std::string& path) {
  VerbInput input = readVerbInput(path, kLongestDataFile, kLongestDataStream, true);
  if (input.failure.empty() && input.cut) {
    input.bytes = std::string();
    input.failure =
        inputName(path) + ": longer than " + std::to_string(input.limit / (1024 * 1024)) +
        " MiB, far more than a data file of " + std::to_string(PropertyTable::kCapacity) +
        " listings holds; reading stops there";
  }
  return input;
}

void readDataFile(const std::string& path, PropertyTable& table, std::string& failure) {
  const VerbInput input = dataFileInput(path);
  if (!input.failure.empty()) {
    failure = input.failure;
    return;
  }
  try {
    readTableText(input.bytes, table);
  } catch (const FatalStop& stop) {
    failure = inputName(path) + ": " + stop.message;
  }
}

// Lists the findings of the first rows one by one and counts the rest; where the reading
// stopped is always told, last.
void listFindings(const std::string& prefix, const std::vector<Refusal>& findings,
                  std::string_view rowsWord, std::vector<std::string>& messages) {
  std::size_t rows = 0;
  std::size_t lastLine = 0;
  std::size_t unlisted = 0;
  const Refusal* ending = nullptr;
  for (const Refusal& finding : findings) {
    if (finding.endsReading) {
      ending = &finding;
      continue;
    }
    if (rows == 0 || finding.line != lastLine) {
      ++rows;
      lastLine = finding.line;
      if (rows > kListedRows) ++unlisted;
    }
    if (rows <= kListedRows) messages.push_back(prefix + refusalText(finding));
  }
  if (unlisted > 0) {
    messages.push_back(prefix + "and " + std::to_string(unlisted) + " more " +
                       std::string(rowsWord));
  }
  if (ending != nullptr) messages.push_back(prefix + refusalText(*ending));
}

std::size_t rowCount(const std::vector<Refusal>& findings) {
  std::size_t rows = 0;
  for (std::size_t i = 0; i < findings.size(); ++i) {
    if (i == 0 || findings[i].line != findings[i - 1].line) ++rows;
  }
  return rows;
}

}  // namespace

VerbOutcome exportListings(const ExportRequest& request) {
  if (request.format == ExportFormat::Json && !canExportJson()) {
    return {1, "", {"export: this estate was built without JSON (nlohmann-json)"}};
  }
  PropertyTable table;
  std::string failure;
  readDataFile(request.dataFile, table, failure);
  if (!failure.empty()) return {1, "", {failure}};
  std::string text = request.format == ExportFormat::Json ? jsonExport(table) : csvExport(table);
  if (request.outputFile.empty()) return {0, std::move(text), {}};
  const std::string name = inputName(request.outputFile);
  // A backup written over the data file it was read from would leave no data file at all.
  std::error_code unknown;
  if (std::filesystem::equivalent(request.outputFile, request.dataFile, unknown)) {
    return {1, "", {name + ": is the data file being exported; " + name + " is as it was"}};
  }
  return stoppable(name, [&]() -> VerbOutcome {
    std::string note;
    try {
      // Whole or not at all: a fresh file, on the disk, then renamed over the old one.
      const SignalsHeld held;
      note = replaceFile(request.outputFile, text);
    } catch (const FatalStop& stop) {
      return {1, "", {name + ": " + stop.message + "; " + name + " is as it was"}};
    }
    if (!note.empty()) return {0, "", {name + ": " + note}};
    return {0, "", {}};
  });
}

VerbOutcome importInto(PropertyTable& table, std::string_view csv, const std::string& name,
                       bool strict, const std::string& was) {
  const std::string prefix = name + ": ";
  ImportOptions options;
  options.strict = strict;
  options.room = static_cast<std::size_t>(PropertyTable::kCapacity - table.count());
  const ImportedListings imported = importCsv(csv, options);
  VerbOutcome outcome{1, "", {}};
  if (imported.empty) {
    outcome.messages.push_back(name + " is empty (no header row)");
    return outcome;
  }
  listFindings(prefix, imported.notes, "rows with notes", outcome.messages);
  if (!imported.refusals.empty()) {
    listFindings(prefix, imported.refusals, "refused rows", outcome.messages);
    const std::size_t rows = rowCount(imported.refusals);
    outcome.messages.push_back(prefix + "nothing written: " + std::to_string(rows) +
                               (rows == 1 ? " row refused" : " rows refused"));
    return outcome;
  }
  if (imported.listings.empty()) {
    outcome.messages.push_back(prefix +
                               "no listings in it: ESTATE is left as it was (to empty ESTATE, "
                               "delete it)");
    return outcome;
  }
  appendListings(table, imported);
  outcome.status = 0;
  outcome.output =
      std::string(kDataFileName) + ": " + listingCount(table.count()) + " (was " + was + ")\n";
  return outcome;
}

std::string startImport(std::optional<std::string_view> estate, bool unreadable, bool append,
                        PropertyTable& table, std::string& was) {
  table.clear();
  was = unreadable ? "unreadable" : "none";
  if (!estate) return "";
  try {
    readTableText(*estate, table);
    was = std::to_string(table.count());
  } catch (const FatalStop& stop) {
    table.clear();
    was = "unreadable";
    if (append) return stop.message;
  }
  if (!append) table.clear();
  return "";
}

VerbOutcome importListings(const ImportRequest& request) {
  const std::string name = inputName(request.csvFile);
  const std::string prefix = name + ": ";
  const VerbInput input = readVerbInput(request.csvFile, kLongestCsvInput);
  if (!input.failure.empty()) return {1, "", {input.failure}};

  // The program's own folder lock: no program working in this folder loses its listings to
  // the import, nor the import to its save.
  const FolderLock lock = FolderLock::acquire(dataFileFolder(kDataFileName));
  if (lock.state() == FolderLock::State::HeldByOther) return {1, "", {lock.heldByOtherMessage()}};
  if (lock.state() == FolderLock::State::Refused) return {1, "", {lock.reason()}};

  // The listings ESTATE holds now: the ones to append to, and the count the result names. A
  // missing ESTATE holds none; one that cannot be read is an error only to append to.
  PropertyTable table;
  std::string was;
  std::optional<VerbInput> estate;
  std::error_code unknown;
  if (std::filesystem::exists(kDataFileName, unknown) || unknown) {
    estate = dataFileInput(kDataFileName);
  }
  const bool unreadable = estate && !estate->failure.empty();
  if (unreadable && request.append) return {1, "", {estate->failure}};
  const std::string failure = startImport(
      estate && !unreadable ? std::optional<std::string_view>(estate->bytes) : std::nullopt,
      unreadable, request.append, table, was);
  if (!failure.empty()) return {1, "", {inputName(kDataFileName) + ": " + failure}};

  VerbOutcome outcome = importInto(table, input.bytes, name, request.strict, was);
  if (outcome.status == 0 && input.cut) {
    outcome = {1,
               "",
               {prefix + "longer than " + std::to_string(kLongestCsvInput / (1024 * 1024)) +
                " MiB, far more than " + std::to_string(PropertyTable::kCapacity) +
                " listings take; reading stops there"}};
  }
  if (outcome.status != 0) return outcome;
  return stoppable(kDataFileName, [&]() -> VerbOutcome {
    {
      // Every ending signal meanwhile waits until ESTATE is whole, the old or the new one, and
      // no unfinished file is left beside it.
      const SignalsHeld held;
      const std::string note = replaceFile(kDataFileName, tableText(table));
      if (!note.empty()) outcome.messages.push_back(std::string(kDataFileName) + ": " + note);
    }
    return outcome;
  });
}

VerbOutcome checkDataFile(const std::string& path) {
  const VerbInput input = dataFileInput(path);
  if (!input.failure.empty()) return {1, "", {input.failure}};
  const CheckReport result = checkFile(inputName(path), input.bytes);
  return {result.loads ? 0 : 1, result.text, {}};
}

}  // namespace domuscan
