#pragma once
// The command-line verbs: `estate export`, `estate import` and `estate check`.
#include <optional>

namespace domuscan {

// Runs the verb named by argv[1] and returns its exit status; nothing when argv[1] names none.
std::optional<int> runVerb(int argc, char** argv);

}  // namespace domuscan
