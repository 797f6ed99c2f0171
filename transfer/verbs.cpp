/*
 * Runs one command-line verb per call: writing the table out as CSV or JSON, bringing a CSV into
 * the data file, or checking a data file. The dispatcher at the end picks a function by argv[1],
 * and that function parses the rest from argv[2] on. Results go to standard output and complaints
 * to standard error, so piped output holds no messages. A verb gives 0 on success, 1 when the work
 * fails or is refused, and 2 when the command line is wrong. Import alone takes the folder lock
 * and writes the data file, and it does so only after the whole CSV has passed.
 */
#include "transfer/verbs.h"

#include <signal.h>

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
#include "transfer/file_check.h"
#include "transfer/listing_export.h"
#include "transfer/listing_import.h"

namespace domuscan {

namespace {

constexpr int kUsageStatus = 2;

constexpr const char* kUsage =
    "Usage: estate export [--format csv|json] [FILE]\n"
    "       estate import [--append] CSV\n"
    "       estate check [FILE]\n";

// Returns the status so that a parser can complain and leave in one statement. The precision in
// %.*s is needed because a string_view need not end in a null, and it must be an int.
int usage(std::string_view complaint) {
  std::fprintf(stderr, "estate: %.*s\n%s", static_cast<int>(complaint.size()), complaint.data(),
               kUsage);
  return kUsageStatus;
}

void report(std::string_view message) {
  std::fprintf(stderr, "estate: %.*s\n", static_cast<int>(message.size()), message.data());
}

// Writes all of text to standard output; a failure is reported and gives status 1.
int emit(const std::string& text) {
  // The flush is part of the test: fwrite may only fill the stdio buffer, so a full disk can first
  // show when the buffer is written out.
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    report(fileErrorMessage(errno));
    return 1;
  }
  return 0;
}

std::string readStandardInput() {
  std::string text;
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;)
    text.append(buffer, n);
  // A count of zero ends the loop both at the end of input and on a read error; ferror tells the
  // two apart.
  if (std::ferror(stdin)) fatalError(fileErrorMessage(errno));
  return text;
}

// The options and operands after the verb: "--" ends the options.
struct Arguments {
  std::vector<std::string> options;
  std::vector<std::string> operands;
};

Arguments split(int argc, char** argv) {
  Arguments out;
  bool optionsEnded = false;
  for (int i = 2; i < argc; ++i) {
    const std::string argument = argv[i];
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
      // A lone "-" fails the size test and becomes an operand, which import takes as standard
      // input.
      out.options.push_back(argument);
    } else {
      out.operands.push_back(argument);
    }
  }
  return out;
}

// Parses its own arguments because --format may take its value from the next one, which split
// would file as an operand.
int exportVerb(int argc, char** argv) {
  Arguments arguments;
  std::string format = "csv";
  bool optionsEnded = false;
  for (int i = 2; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && argument == "--format" && i + 1 < argc) {
      // The increment consumes the value. A --format in last place has none, skips this branch and
      // is refused as an unknown option.
      format = argv[++i];
    } else if (!optionsEnded && argument.substr(0, 9) == "--format=") {
      // 9 is the length of "--format=", so "--format=json" leaves "json"; an empty value is
      // refused with the unknown formats below.
      format = argument.substr(9);
    } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
      return usage("export: unknown option " + std::string(argument));
    } else {
      arguments.operands.emplace_back(argument);
    }
  }
  if (format != "csv" && format != "json") return usage("export: unknown format " + format);
  if (format == "json" && !canExportJson()) {
    std::fputs("estate: export: this estate was built without JSON (nlohmann-json)\n", stderr);
    return 1;
  }
  if (arguments.operands.size() > 1) return usage("export: one file at most");
  const std::string path = arguments.operands.empty() ? kDataFileName : arguments.operands[0];
  PropertyTable table;
  readTableText(readWholeFile(path), table);
  return emit(format == "json" ? jsonExport(table) : csvExport(table));
}

// The save with the ending signals held back: a Ctrl+C or a SIGTERM meanwhile ends the import
// once ESTATE is whole, the old or the new one, and leaves no unfinished file beside it.
void writeTableWithSignalsHeld(const PropertyTable& table) {
  sigset_t ending;
  sigset_t before;
  sigemptyset(&ending);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&ending, signal);
  // The earlier mask is kept and put back on both ways out, so a signal the caller already had
  // blocked stays blocked.
  sigprocmask(SIG_BLOCK, &ending, &before);
  try {
    writeTable(table);
  } catch (...) {
    sigprocmask(SIG_SETMASK, &before, nullptr);
    throw;
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

int importVerb(int argc, char** argv) {
  const Arguments arguments = split(argc, argv);
  bool append = false;
  for (const std::string& option : arguments.options) {
    if (option != "--append") return usage("import: unknown option " + option);
    append = true;
  }
  if (arguments.operands.size() != 1)
    return usage("import: name one CSV file (- for standard input)");
  const std::string& path = arguments.operands[0];
  // Read before the lock is taken, so slow standard input does not keep the folder locked.
  const std::string csv = path == "-" ? readStandardInput() : readWholeFile(path);

  // The program's own folder lock: no program working in this folder loses its listings to
  // the import, nor the import to its save.
  const FolderLock lock = FolderLock::acquire(dataFileFolder(kDataFileName));
  if (lock.state() == FolderLock::State::HeldByOther) {
    report(lock.heldByOtherMessage());
    return 1;
  }
  ImportedListings imported = importCsv(csv);
  // Without --append this stays empty, and the import replaces the old listings.
  PropertyTable table;
  // A missing ESTATE is an empty one to append to; one that cannot even be looked at is read,
  // so that the reader reports why.
  std::error_code unknown;
  if (append && (std::filesystem::exists(kDataFileName, unknown) || unknown)) readTable(table);
  // Tried only when every row parsed; capacity refusals then share the report below.
  if (imported.refusals.empty()) imported.refusals = appendListings(table, imported);
  if (!imported.refusals.empty()) {
    for (const Refusal& refusal : imported.refusals) report(refusalText(refusal));
    std::set<std::size_t> lines;
    for (const Refusal& refusal : imported.refusals) lines.insert(refusal.line);
    report("nothing written: " + std::to_string(lines.size()) +
           (lines.size() == 1 ? " row refused" : " rows refused"));
    return 1;
  }
  writeTableWithSignalsHeld(table);
  std::printf("%s: %s (%zu imported)\n", kDataFileName, listingCount(table.count()).c_str(),
              imported.listings.size());
  return 0;
}

int checkVerb(int argc, char** argv) {
  const Arguments arguments = split(argc, argv);
  if (!arguments.options.empty()) return usage("check: unknown option " + arguments.options[0]);
  if (arguments.operands.size() > 1) return usage("check: one file at most");
  const std::string path = arguments.operands.empty() ? kDataFileName : arguments.operands[0];
  const CheckReport result = checkFile(path, readWholeFile(path));
  const int written = emit(result.text);
  // The report is printed either way; a file that does not load gives 1 even when printing
  // succeeded.
  return result.loads ? written : 1;
}

}  // namespace

std::optional<int> runVerb(int argc, char** argv) {
  if (argc < 2) return std::nullopt;
  const std::string_view verb = argv[1];
  int (*run)(int, char**) = nullptr;
  if (verb == "export") run = exportVerb;
  if (verb == "import") run = importVerb;
  if (verb == "check") run = checkVerb;
  if (run == nullptr) return std::nullopt;
  try {
    return run(argc, argv);
  } catch (const FatalStop& stop) {
    // The throw has unwound the verb by now, so its locals, the folder lock among them, are
    // already destroyed.
    report(stop.message);
    return 1;
  }
}

}  // namespace domuscan
