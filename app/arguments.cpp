#include "app/arguments.h"

#include <cstdio>
#include <string_view>

#include "settings/settings.h"

namespace domuscan {

std::optional<int> handleArguments(int argc, char** argv) {
  if (argc <= 1) return std::nullopt;
  const std::string_view argument = argv[1];
  if (argc == 2 && argument == "--help") {
    std::fputs(
        "Usage: estate [--help | --version]\n"
        "DOMUSCAN: a full-screen text program for a real-estate office's property listings.\n"
        "\n"
        "Start it without arguments in a terminal of at least 80 columns and 25 rows.\n"
        "It keeps its listings in the file ESTATE in the current folder.\n"
        "\n"
        "  --help     show this text and exit\n"
        "  --version  show the version and exit\n"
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
