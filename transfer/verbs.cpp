// The verbs export, import and check as operations with output, messages and status.
#include "transfer/verbs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/fatal_stop.h"
#include "store/data_file.h"
#include "store/file_store.h"
#include "store/folder_lock.h"
#include "store/property_table.h"
#include "store/signals_held.h"
#include "transfer/estate_backup.h"
#include "transfer/file_check.h"
#include "transfer/fresh_files.h"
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

// A data file longer than the verbs read: a pipe or a device without end (/dev/zero) is refused
// at the limit.
std::string tooLongDataFile(const std::string& path, std::size_t limit) {
  return inputName(path) + ": longer than " + std::to_string(limit / (1024 * 1024)) +
         " MiB, far more than a data file of " + std::to_string(PropertyTable::kCapacity) +
         " listings holds; reading stops there";
}

// Why a data file's source could not be read, or "".
std::string dataFileFailure(const std::string& path, const VerbSource& source) {
  if (!source.failure().empty()) return source.failure();
  return source.cut() ? tooLongDataFile(path, source.limit()) : "";
}

// A data file's input whole, or why there is none.
VerbInput dataFileInput(const std::string& path) {
  VerbInput input = readVerbInput(path, kLongestDataFile, kLongestDataStream);
  if (input.failure.empty() && input.cut) input.failure = tooLongDataFile(path, input.limit);
  return input;
}

// The listings of a data file read in pieces, or why they could not be: a file that could not be
// read to its end, or is too long, is told so in place of any fault found in the part read.
template <typename Read>
std::string readDataFile(const std::string& path, VerbSource& input, Read read) {
  std::string failure = dataFileFailure(path, input);
  if (!failure.empty()) return failure;
  try {
    read(input);
  } catch (const FatalStop& stop) {
    failure = inputName(path) + ": " + stop.message;
  }
  input.finish();
  if (std::string unread = dataFileFailure(path, input); !unread.empty()) return unread;
  return failure;
}

// Lists the findings of one kind of the first rows one by one and counts the rest; where the
// reading stopped is always told, last.
void listFindings(const std::string& prefix, const std::vector<Finding>& findings,
                  Finding::Kind kind, std::vector<std::string>& messages) {
  std::size_t rows = 0;
  std::size_t lastLine = 0;
  std::size_t unlisted = 0;
  const Finding* ending = nullptr;
  for (const Finding& finding : findings) {
    if (finding.kind != kind) continue;
    if (finding.endsReading) {
      ending = &finding;
      continue;
    }
    if (rows == 0 || finding.line != lastLine) {
      ++rows;
      lastLine = finding.line;
      if (rows > kListedRows) ++unlisted;
    }
    if (rows <= kListedRows) messages.push_back(prefix + findingText(finding));
  }
  if (unlisted > 0) {
    messages.push_back(prefix + "and " + std::to_string(unlisted) + " more " +
                       (kind == Finding::Kind::Note ? "rows with notes" : "refused rows"));
  }
  if (ending != nullptr) messages.push_back(prefix + findingText(*ending));
}

// The rows with a refusal.
std::size_t refusedRows(const std::vector<Finding>& findings) {
  std::size_t rows = 0;
  std::size_t lastLine = 0;
  for (const Finding& finding : findings) {
    if (finding.kind != Finding::Kind::Refusal || finding.line == lastLine) continue;
    ++rows;
    lastLine = finding.line;
  }
  return rows;
}

// The file a write to path finally reaches through its links, dangling ones too (a write
// through a dangling link makes the file it names).
std::filesystem::path linkTarget(const std::string& path) {
  std::filesystem::path target = path;
  std::error_code error;
  for (int hops = 0; hops < 40 && std::filesystem::is_symlink(target, error); ++hops) {
    const std::filesystem::path next = std::filesystem::read_symlink(target, error);
    if (error) break;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return target;
}

// An export's fresh file this old is one that a killed export left: a write under way touches
// its file every moment.
constexpr std::chrono::seconds kLeftFreshFileAge{10 * 60};

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Why an export may not be written to its output, or "": CSV or JSON over a data file would
// leave it unable to load, and over its own input would leave no listings at all. A data file is
// any file named ESTATE or ESTATE.bak, by its own name or through a link, or by a second name (a
// hard link) of the ESTATE beside it.
std::string unsafeOutput(const ExportRequest& request) {
  const std::filesystem::path target = linkTarget(request.outputFile);
  struct stat output {};
  const bool exists = ::stat(request.outputFile.c_str(), &output) == 0;
  struct stat other {};
  const bool dataFile =
      target.filename() == kDataFileName || target.filename() == kBackupFileName ||
      (exists && ::stat((target.parent_path() / kDataFileName).c_str(), &other) == 0 &&
       sameFile(output, other));
  if (dataFile) {
    const char* kind = target.filename() == kBackupFileName ? kBackupFileName : kDataFileName;
    return std::string("is a data file (") + kind +
           "), which an export written over it would leave unable to load; write the export to "
           "another file";
  }
  const bool input = request.dataFile == "-" ? ::fstat(STDIN_FILENO, &other) == 0
                                             : ::stat(request.dataFile.c_str(), &other) == 0;
  if (exists && input && sameFile(output, other)) return "is the data file being exported";
  return "";
}

// A CSV refused for its size, with the size where it is known.
std::string tooLargeCsv(const std::string& name, std::optional<std::uintmax_t> size) {
  constexpr std::size_t kMiB = 1024 * 1024;
  std::string text = name + ": ";
  if (size) {
    char mib[32];
    std::snprintf(mib, sizeof mib, "%.1f", static_cast<double>(*size) / kMiB);
    text += std::string(mib) + " MiB (" + std::to_string(*size) + " bytes), more than";
  } else {
    text += "longer than";
  }
  return text + " the " + std::to_string(kLongestCsvInput / kMiB) + " MiB an import reads, far " +
         "more than " + std::to_string(PropertyTable::kCapacity) +
         " listings take; nothing written";
}

}  // namespace

VerbOutcome exportListings(const ExportRequest& request) {
  if (request.format == ExportFormat::Json && !canExportJson()) {
    return {1, "", {"export: this estate was built without JSON (nlohmann-json)"}};
  }
  const std::string name = inputName(request.outputFile);
  if (!request.outputFile.empty()) {
    if (const std::string refusal = unsafeOutput(request); !refusal.empty()) {
      return {1, "", {name + ": " + refusal + "; " + name + " is as it was"}};
    }
  }
  PropertyTable table;
  VerbSource input(request.dataFile, kLongestDataFile, kLongestDataStream);
  if (const std::string failure = readDataFile(
          request.dataFile, input, [&](VerbSource& bytes) { readTableFrom(bytes, table); });
      !failure.empty()) {
    return {1, "", {failure}};
  }
  const bool json = request.format == ExportFormat::Json;
  if (request.outputFile.empty() && !json && request.standardOutput) {
    csvSource(table).writeTo(request.standardOutput);
    return {0, "", {}};
  }
  if (request.outputFile.empty()) return {0, json ? jsonExport(table) : csvExport(table), {}};
  // The CSV is written row by row as it is made; the JSON whole.
  const std::string text = json ? jsonExport(table) : std::string();
  const ByteSource output = json ? heldBytes(text) : csvSource(table);
  return stoppable(name, [&]() -> VerbOutcome {
    std::string note;
    try {
      // Whole or not at all: a fresh file, on the disk, then renamed over the old one.
      const SignalsHeld held;
      removeLeftFreshFiles(linkTarget(request.outputFile).string(), kLeftFreshFileAge);
      note = replaceFile(request.outputFile, output);
    } catch (const FatalStop& stop) {
      return {1, "", {name + ": " + stop.message + "; " + name + " is as it was"}};
    }
    if (!note.empty()) return {0, "", {name + ": " + note}};
    return {0, "", {}};
  });
}

namespace {

// An import refused for one reason, nothing read into its table.
ImportResult refusedImport(std::string message) {
  ImportResult result;
  result.outcome.status = 1;
  result.outcome.messages.push_back(std::move(message));
  return result;
}

// The import's rules over its two readings: `readEstate(table, count)` reads ESTATE's listings
// into the table, or with none only counts them, and says why it could not (""); `readCsv` gives
// the CSV's listings.
template <typename ReadEstate, typename ReadCsv>
ImportResult importRead(const std::string& name, bool estateThere, ReadEstate readEstate,
                        ReadCsv readCsv, const ImportChoice& choice) {
  ImportResult result;
  VerbOutcome& outcome = result.outcome;
  outcome.status = 1;
  PropertyTable& table = result.table;
  std::string was = "none";
  std::string estateFailure;
  if (estateThere) {
    // Listings to append to are read; those to be replaced only counted.
    int count = 0;
    estateFailure = readEstate(choice.append ? &table : nullptr, count);
    result.estateLoaded = estateFailure.empty();
    was = std::to_string(count);
    if (!result.estateLoaded) {
      table.clear();
      was = "unreadable";
    }
  }
  if (choice.append && !estateFailure.empty()) {
    outcome.messages.push_back(estateFailure);
    return result;
  }

  const std::string prefix = name + ": ";
  ImportOptions options;
  options.strict = choice.strict;
  options.room = static_cast<std::size_t>(PropertyTable::kCapacity - table.count());
  ImportedListings imported = readCsv(options);
  if (imported.empty) {
    outcome.messages.push_back(name + " is empty (no header row)");
    return result;
  }
  listFindings(prefix, imported.findings, Finding::Kind::Note, outcome.messages);
  if (imported.refused()) {
    listFindings(prefix, imported.findings, Finding::Kind::Refusal, outcome.messages);
    const std::size_t rows = refusedRows(imported.findings);
    outcome.messages.push_back(
        prefix + "nothing written: " +
        (imported.headerRefused
             ? std::string("the header is refused")
             : std::to_string(rows) + (rows == 1 ? " row refused" : " rows refused")));
    return result;
  }
  if (imported.listings.empty()) {
    outcome.messages.push_back(prefix +
                               "no listings in it: ESTATE is left as it was (to empty ESTATE, "
                               "delete it)");
    return result;
  }
  appendListings(table, std::move(imported));
  outcome.status = 0;
  outcome.output =
      std::string(kDataFileName) + ": " + listingCount(table.count()) + " (was " + was + ")\n";
  return result;
}

}  // namespace

ImportResult importFrom(VerbSource& csv, const std::string& name, VerbSource* estate,
                        const ImportChoice& choice) {
  ImportResult result;
  if (!csv.cut() && csv.failure().empty()) {
    result = importRead(
        name, estate != nullptr,
        [&](PropertyTable* table, int& count) {
          return readDataFile(kDataFileName, *estate, [&](VerbSource& bytes) {
            if (table != nullptr) readTableFrom(bytes, *table);
            count = table != nullptr ? table->count() : countListingsFrom(bytes);
          });
        },
        [&](const ImportOptions& options) { return importCsv(csv, options); }, choice);
  }
  // A CSV that could not be read to its end, or goes on past what an import reads, is refused
  // for that alone: what was found in the part read is let go.
  csv.finish();
  if (!csv.failure().empty() || csv.cut()) {
    return refusedImport(csv.cut() ? tooLargeCsv(name, csv.size()) : csv.failure());
  }
  return result;
}

ImportResult importFrom(std::string_view csv, const std::string& name,
                        std::optional<std::string_view> estate, const ImportChoice& choice) {
  if (csv.size() > kLongestCsvInput) return refusedImport(tooLargeCsv(name, csv.size()));
  return importRead(
      name, estate.has_value(),
      [&](PropertyTable* table, int& count) -> std::string {
        try {
          if (table != nullptr) readTableText(*estate, *table);
          count = table != nullptr ? table->count() : countListings(*estate);
        } catch (const FatalStop& stop) {
          return inputName(kDataFileName) + ": " + stop.message;
        }
        return "";
      },
      [&](const ImportOptions& options) { return importCsv(csv, options); }, choice);
}

VerbOutcome importListings(const ImportRequest& request) {
  const std::string name = inputName(request.csvFile);
  VerbSource input(request.csvFile, kLongestCsvInput);
  if (!input.failure().empty()) return {1, "", {input.failure()}};
  if (input.cut()) return {1, "", {tooLargeCsv(name, input.size())}};

  // The program's own folder lock: no program working in this folder loses its listings to
  // the import, nor the import to its save.
  const FolderLock lock = FolderLock::acquire(dataFileFolder(kDataFileName));
  if (lock.state() == FolderLock::State::HeldByOther) return {1, "", {lock.heldByOtherMessage()}};
  if (lock.state() == FolderLock::State::Refused) return {1, "", {lock.reason()}};

  // The listings ESTATE holds now: the ones to append to, and the count the result names.
  std::error_code unknown;
  const bool estateThere = std::filesystem::exists(kDataFileName, unknown) || unknown;
  std::optional<VerbSource> estate;
  if (estateThere) estate.emplace(kDataFileName, kLongestDataFile, kLongestDataStream);
  ImportResult result = importFrom(input, name, estate ? &*estate : nullptr, request.choice);
  const bool estateRead = estate && dataFileFailure(kDataFileName, *estate).empty();
  estate.reset();
  if (result.outcome.status != 0) return result.outcome;
  // The ESTATE replaced is kept first; where it cannot be, the import still goes on, and says so.
  // Only one that the import could read is copied: a file it may not read (a link another user
  // planted, a pipe) is not read for the copy either.
  if (estateThere && !estateRead) {
    result.outcome.messages.push_back(std::string("the ") + kDataFileName +
                                      " replaced could not be read: it is not kept as " +
                                      kBackupFileName);
  } else if (estateThere) {
    if (const std::string failure = keepBackup(kDataFileName); failure.empty()) {
      result.outcome.output += std::string(kBackupFileName) + ": the " + kDataFileName +
                               " replaced, kept (to undo the import: mv " + kBackupFileName + " " +
                               kDataFileName + ")\n";
    } else {
      result.outcome.messages.push_back(failure + "; the " + kDataFileName +
                                        " replaced is not kept");
    }
  }
  return stoppable(kDataFileName, [&]() -> VerbOutcome {
    {
      // Every ending signal meanwhile waits until ESTATE is whole, the old or the new one, and
      // no unfinished file is left beside it.
      const SignalsHeld held;
      const std::string note = replaceFile(kDataFileName, tableSource(result.table));
      if (!note.empty()) {
        result.outcome.messages.push_back(std::string(kDataFileName) + ": " + note);
      }
    }
    return result.outcome;
  });
}

VerbOutcome checkDataFile(const std::string& path) {
  const VerbInput input = dataFileInput(path);
  if (!input.failure.empty()) return {1, "", {input.failure}};
  const CheckReport result = checkFile(inputName(path), input.bytes);
  return {result.loads ? 0 : 1, result.text, {}};
}

}  // namespace domuscan
