#pragma once
#include <optional>

namespace domuscan {

// The command line: the program takes no options, but answers --help and --version on standard
// output (status 0) and any other argument with a one-line usage message on standard error
// (status 2). Returns the status to end with, or nothing when the program should start.
std::optional<int> handleArguments(int argc, char** argv);

}  // namespace domuscan
