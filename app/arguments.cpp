#include "app/arguments.h"

#include <cstdio>
#include <string_view>

#include "app/settings.h"

namespace domuscan {

std::optional<int> handleArguments(int argc, char** argv) {
  if (argc <= 1) return std::nullopt;
  const std::string_view argument = argv[1];
  if (argc == 2 && argument == "--help") {
    std::fputs(
        "Usage: estate [--help | --version]\n"
        "       estate export [--format csv|json] [FILE]\n"
        "       estate import [--append] CSV\n"
        "       estate check [FILE]\n"
        "DOMUSCAN: a full-screen text program for a real-estate office's property listings.\n"
        "\n"
        "Start it without arguments in a terminal of at least 80 columns and 25 rows.\n"
        "It keeps its listings in the file ESTATE in the current folder.\n"
        "\n"
        "  --help     show this text and exit\n"
        "  --version  show the version and exit\n"
        "\n"
        "  export     write the listings of FILE (default ESTATE) to standard output as CSV\n"
        "             or JSON\n"
        "  import     replace the listings of ESTATE by those of a CSV file (- for standard\n"
        "             input), or add them after the existing ones with --append\n"
        "  check      tell whether FILE (default ESTATE) loads, and where it stops if not\n"
        "\n"
        "See estate(1) for the keys, the data file and the exit status.\n",
        stdout);
    return 0;
  }
  if (argc == 2 && argument == "--version") {
    std::printf("estate (DOMUSCAN) %s\n", settings::version);
    return 0;
  }
  std::fputs("Usage: estate [--help | --version] (the program takes no other arguments)\n", stderr);
  return 2;
}

}  // namespace domuscan
