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
};
VerbOutcome exportListings(const ExportRequest& request);

struct ImportRequest {
  std::string csvFile;  // "-" for standard input
  bool append = false;  // after ESTATE's listings instead of in their place
  bool strict = false;  // the add dialogue's rules refuse a listing instead of being noted
};
VerbOutcome importListings(const ImportRequest& request);

// The import's rules on bytes in memory, for a front end without files: the listings of `csv`
// (named `name` in the messages) appended to `table`, which holds ESTATE's listings to append
// to or none; `was` names what ESTATE held ("37", "none"). On status 0 the table is the new
// ESTATE's and the output the result line; otherwise the table is as it was.
VerbOutcome importInto(PropertyTable& table, std::string_view csv, const std::string& name,
                       bool strict, const std::string& was);

// Where an import starts from: `estate` holds ESTATE's bytes (none without ESTATE, or where it
// could not be read: then `unreadable`). The table gets the listings to append to, or none;
// `was` gets what ESTATE held ("37", "none", "unreadable"). ESTATE that does not load is an
// error only to append to: the reason is returned, else "".
std::string startImport(std::optional<std::string_view> estate, bool unreadable, bool append,
                        PropertyTable& table, std::string& was);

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
