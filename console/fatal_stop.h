#pragma once
// How the program stops at once: a fatal error with its report message, or the break key.
#include <string>
#include <string_view>

namespace domuscan {

// Thrown by fatalError and by the break; the program's top level turns it into the report.
struct FatalStop {
  std::string message;  // empty for the break
  bool isBreak = false;
};

// Ends the program through the fatal report with this message (throws FatalStop). Never returns.
[[noreturn]] void fatalError(std::string_view message);

// Ends the program through the break report (throws FatalStop). Never returns.
[[noreturn]] void breakStop();

}  // namespace domuscan
