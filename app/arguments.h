#pragma once
// The command line, read once at the entry: the options, the verbs, the usage.
#include <optional>

namespace domuscan {

// The command line, the one place its words are read. `estate export|import|check ...` runs
// the verb and ends with its status (2 for words it does not take, with the usage on standard
// error). Otherwise the program takes no operands: it answers -h/--help and -V/--version on
// standard output (status 0, or 1 when that output cannot be written), and refuses any other
// argument with two lines on standard error (status 2); "--" ends the options. Returns the
// status to end with, or nothing when the program should start.
std::optional<int> handleArguments(int argc, char** argv);

}  // namespace domuscan
