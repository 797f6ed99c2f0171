/*
 * Answers the command line before the terminal is taken over, turning it into an exit status or
 * into an empty optional that lets the program start. Answers go to standard output and refusals
 * to standard error, so a script can tell them apart by stream as well as by status.
 */
#include "app/arguments.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "settings/settings.h"

namespace domuscan {
namespace {

constexpr const char* kHelp =
    "Usage: estate [-h | --help | -V | --version]\n"
    "       estate export [--format csv|json] [FILE]\n"
    "       estate import [--append] CSV\n"
    "       estate check [FILE]\n"
    "DOMUSCAN: a full-screen text program for a real-estate office's property listings.\n"
    "\n"
    "Start it without arguments in a terminal of at least 80 columns and 24 rows.\n"
    "It keeps its listings in the file ESTATE in the current folder.\n"
    "\n"
    "  -h, --help     show this text and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "  export     write the listings of FILE (default ESTATE) to standard output as CSV\n"
    "             or JSON\n"
    "  import     replace the listings of ESTATE by those of a CSV file (- for standard\n"
    "             input), or add them after the existing ones with --append\n"
    "  check      tell whether FILE (default ESTATE) loads, and where it stops if not\n"
    "\n"
    "See estate(1) for the keys, the data file and the exit status.\n";

// Writes an answer to standard output; a full disk or a closed pipe there is an error too.
int answer(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  // Output is buffered, so a full disk may only show at the flush; ferror also catches a failure
  // from the earlier fputs.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::fprintf(stderr, "estate: write error: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}

// The precision bounds the print by the view's length, as a string_view need not end in a null.
int refuse(std::string_view argument) {
  std::fprintf(stderr, "estate: unknown argument '%.*s'\nTry 'estate --help'.\n",
               static_cast<int>(argument.size()), argument.data());
  return 2;
}

}  // namespace

std::optional<int> handleArguments(int argc, char** argv) {
  // The first argument settles the outcome, since each branch returns or breaks: "-h x" prints the
  // help.
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // "--" alone starts the program; "-- x" refuses x with status 2.
    if (argument == "--") {
      if (i + 1 < argc) return refuse(argv[i + 1]);
      break;
    }
    if (argument == "-h" || argument == "--help") return answer(kHelp);
    if (argument == "-V" || argument == "--version")
      return answer(std::string("estate (DOMUSCAN) ") + settings::version + "\n");
    return refuse(argument);
  }
  return std::nullopt;
}

}  // namespace domuscan
