#pragma once
// The operations behind the command-line verbs: the listings of a data file out as CSV or JSON,
// listings from CSV into ESTATE, and a data file's check. Each returns what to show and the
// status to end with; the command line (app/) reads the words and shows the outcome.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/file_store.h"
#include "store/property_table.h"
#include "transfer/verb_input.h"

namespace domuscan {

struct VerbOutcome {
  int status = 0;
  std::string output;                 // for standard output
  std::vector<std::string> messages;  // lines for standard error, without the program's name
};

enum class ExportFormat { Csv, Json };

struct ExportRequest {
  std::string dataFile;  // the data file to read; "-" for standard input
  ExportFormat format = ExportFormat::Csv;
  std::string outputFile;  // written the crash-safe way; empty for standard output
  // Where given, a CSV for standard output goes here row by row as it is made, instead of whole
  // into the outcome's output.
  ByteSink standardOutput;
};
VerbOutcome exportListings(const ExportRequest& request);

// What an import asks for: the listings of the CSV after ESTATE's instead of in their place, and
// the add dialogue's rules as refusals instead of notes.
struct ImportChoice {
  bool append = false;
  bool strict = false;
};

struct ImportRequest {
  std::string csvFile;  // "-" for standard input
  ImportChoice choice;
};
// The import in the current folder, under its lock; the ESTATE it replaces kept as ESTATE.bak.
VerbOutcome importListings(const ImportRequest& request);

struct ImportResult {
  VerbOutcome outcome;        // on status 0 the result line as output, the notes as messages
  PropertyTable table;        // on status 0 the listings of the new ESTATE
  bool estateLoaded = false;  // ESTATE was there and loaded
};

// The import's rules, for every front end: the listings of `csv` (named `name` in the messages)
// in place of or after those of ESTATE as it was before (`estate`; none where there is none).
// ESTATE is only counted where the listings replace its own, and one that does not load is an
// error only to append to. The front end opens, locks and saves. The verb's entry reads both in
// pieces, neither held whole; a CSV that proves longer than an import reads is refused for that
// alone. The page's takes the bytes it holds.
ImportResult importFrom(VerbSource& csv, const std::string& name, VerbSource* estate,
                        const ImportChoice& choice);
ImportResult importFrom(std::string_view csv, const std::string& name,
                        std::optional<std::string_view> estate, const ImportChoice& choice);

// Whether the data file at path ("-": standard input) loads, and what a load and a save would
// change.
VerbOutcome checkDataFile(const std::string& path);

// The most of a CSV file an import reads: far more than 200 listings take.
inline constexpr std::size_t kLongestCsvInput = 16 * 1024 * 1024;
// The most of a data file the verbs read is the program's load's (kLongestDataFile); from a pipe,
// which may have no end, half that, so that endless input costs little memory.
inline constexpr std::size_t kLongestDataStream = 32 * 1024 * 1024;
// The most refused rows (and rows with notes) an import lists one by one.
inline constexpr std::size_t kListedRows = 20;

}  // namespace domuscan
