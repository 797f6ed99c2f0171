// The command line: the one usage text, the options, and the verbs' words as transfer's operations.
#include "app/arguments.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings.h"
#include "store/data_file.h"
#include "store/file_store.h"
#include "transfer/verbs.h"

namespace domuscan {
namespace {

constexpr const char* kUsage =
    "Usage: estate [-h | --help | -V | --version]\n"
    "       estate export [--format csv|json] [-o OUTPUT] [FILE]\n"
    "       estate import [--append] [--strict] CSV\n"
    "       estate check [FILE]\n";

constexpr const char* kHelp =
    "DOMUSCAN: a full-screen text program for a real-estate office's listings.\n"
    "\n"
    "Start it without arguments in a terminal of at least 80 columns and 24 rows.\n"
    "It keeps its listings in the file ESTATE in the current folder.\n"
    "\n"
    "  -h, --help     show this text and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "  export     write the listings of FILE (default ESTATE) as CSV or JSON to\n"
    "             standard output (also -o -), or with -o/--output to OUTPUT whole\n"
    "             or not at all (backups; never over a data file)\n"
    "  import     replace the listings of ESTATE by those of a CSV file (- for\n"
    "             standard input), or add them after the existing ones with\n"
    "             --append; --strict refuses listings the add dialogue would not\n"
    "             take\n"
    "  check      tell whether FILE (default ESTATE; - for standard input) loads,\n"
    "             and where it stops if not\n"
    "\n"
    "See estate(1) for the keys, the data file and the exit status.\n";

constexpr int kUsageStatus = 2;

// An answer on standard output, written as it comes, in one piece or in many; a full disk or a
// closed pipe there is an error too, told once with the first failure's cause.
class Answer {
 public:
  void put(std::string_view text) {
    used_ = true;
    if (error_ == 0 && std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
      error_ = errno != 0 ? errno : EIO;
    }
  }
  // Nothing put is nothing to tell (another answer may have told its own failure).
  int end() {
    if (!used_) return 0;
    if (error_ == 0 && (std::fflush(stdout) != 0 || std::ferror(stdout) != 0)) {
      error_ = errno != 0 ? errno : EIO;
    }
    if (error_ == 0) return 0;
    std::fprintf(stderr, "estate: write error: %s\n", std::strerror(error_));
    return 1;
  }

 private:
  bool used_ = false;
  int error_ = 0;
};

int answer(std::string_view text) {
  Answer answer;
  answer.put(text);
  return answer.end();
}

void report(std::string_view message) {
  std::fprintf(stderr, "estate: %.*s\n", static_cast<int>(message.size()), message.data());
}

int usage(const std::string& complaint) {
  report(complaint);
  std::fputs(kUsage, stderr);
  return kUsageStatus;
}

int refuse(std::string_view argument) {
  std::fprintf(stderr, "estate: unknown argument '%.*s'\nTry 'estate --help'.\n",
               static_cast<int>(argument.size()), argument.data());
  return kUsageStatus;
}

int shown(const VerbOutcome& outcome) {
  for (const std::string& message : outcome.messages) report(message);
  if (!outcome.output.empty() && answer(outcome.output) != 0) return 1;
  return outcome.status;
}

// An option a verb takes: a flag, or one that takes a value ("--format json", "--format=json").
struct VerbOption {
  std::string_view name;
  bool takesValue = false;
};

// The words after the verb: options as the verb takes them, then operands; "--" ends
// the options.
struct VerbWords {
  std::vector<std::pair<std::string_view, std::string>> options;  // name, value
  std::vector<std::string> operands;
  std::string complaint;  // why the words are refused; empty when they are not
};

VerbWords readVerbWords(std::string_view verb, int argc, char** argv,
                        std::initializer_list<VerbOption> taken) {
  VerbWords out;
  bool optionsEnded = false;
  for (int i = 2; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (optionsEnded || word.size() < 2 || word[0] != '-') {
      out.operands.emplace_back(word);
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    const std::size_t equals = word.find('=');
    const std::string_view name = word.substr(0, equals);
    const VerbOption* option = nullptr;
    for (const VerbOption& candidate : taken) {
      if (candidate.name == name) option = &candidate;
    }
    if (option == nullptr || (!option->takesValue && equals != std::string_view::npos)) {
      out.complaint = std::string(verb) + ": unknown option " + std::string(word);
      return out;
    }
    if (!option->takesValue) {
      out.options.emplace_back(option->name, "");
    } else if (equals != std::string_view::npos) {
      out.options.emplace_back(option->name, std::string(word.substr(equals + 1)));
    } else if (i + 1 < argc) {
      out.options.emplace_back(option->name, argv[++i]);
    } else {
      out.complaint = std::string(verb) + ": " + std::string(name) + " wants a value";
      return out;
    }
  }
  return out;
}

int exportCommand(int argc, char** argv) {
  const VerbWords words =
      readVerbWords("export", argc, argv, {{"--format", true}, {"-o", true}, {"--output", true}});
  if (!words.complaint.empty()) return usage(words.complaint);
  ExportRequest request;
  for (const auto& [name, value] : words.options) {
    if (name != "--format") {
      if (value.empty()) return usage("export: " + std::string(name) + " wants a file name");
      request.outputFile = value == "-" ? std::string() : value;  // standard output
    } else if (value == "csv") {
      request.format = ExportFormat::Csv;
    } else if (value == "json") {
      request.format = ExportFormat::Json;
    } else {
      return usage("export: unknown format " + value);
    }
  }
  if (words.operands.size() > 1) return usage("export: one file at most");
  request.dataFile = words.operands.empty() ? kDataFileName : words.operands[0];
  Answer streamed;
  request.standardOutput = [&](std::string_view piece) { streamed.put(piece); };
  const int status = shown(exportListings(request));
  return streamed.end() != 0 ? 1 : status;
}

int importCommand(int argc, char** argv) {
  const VerbWords words = readVerbWords("import", argc, argv, {{"--append"}, {"--strict"}});
  if (!words.complaint.empty()) return usage(words.complaint);
  ImportRequest request;
  for (const auto& option : words.options) {
    (option.first == "--append" ? request.choice.append : request.choice.strict) = true;
  }
  if (words.operands.size() != 1) return usage("import: name one CSV file (- for standard input)");
  request.csvFile = words.operands[0];
  return shown(importListings(request));
}

int checkCommand(int argc, char** argv) {
  const VerbWords words = readVerbWords("check", argc, argv, {});
  if (!words.complaint.empty()) return usage(words.complaint);
  if (words.operands.size() > 1) return usage("check: one file at most");
  return shown(checkDataFile(words.operands.empty() ? kDataFileName : words.operands[0]));
}

// Memory the verbs cannot have ends them with the message, wherever it is asked for: also where
// no exception can be thrown (a destructor, a library's noexcept code) or none allocated. A save
// under way leaves no fresh file behind.
[[noreturn]] void outOfMemory() {
  constexpr std::string_view kMessage = "estate: Out of memory\n";
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, kMessage.data(), kMessage.size());
  removeUnfinishedSave();
  ::_exit(1);
}

// The verb named by argv[1], if it names one.
int (*verbCommand(int argc, char** argv))(int, char**) {
  if (argc < 2) return nullptr;
  const std::string_view verb = argv[1];
  if (verb == "export") return exportCommand;
  if (verb == "import") return importCommand;
  if (verb == "check") return checkCommand;
  return nullptr;
}

}  // namespace

std::optional<int> handleArguments(int argc, char** argv) {
  if (int (*command)(int, char**) = verbCommand(argc, argv)) {
    // A file grown past the size limit (ulimit -f) is a failed write ("Disk full"), as it is in
    // the program, not an end by SIGXFSZ.
    std::signal(SIGXFSZ, SIG_IGN);
    std::set_new_handler(outOfMemory);
    try {
      return command(argc, argv);
    } catch (const std::bad_alloc&) {
      report("Out of memory");
      return 1;
    }
  }
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--") {
      if (i + 1 < argc) return refuse(argv[i + 1]);
      break;
    }
    if (argument == "-h" || argument == "--help") return answer(std::string(kUsage) + kHelp);
    if (argument == "-V" || argument == "--version")
      return answer(std::string("estate (DOMUSCAN) ") + settings::version + "\n");
    return refuse(argument);
  }
  return std::nullopt;
}

}  // namespace domuscan
