#pragma once
// A shell command run to its end, its standard output kept.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace domuscan::testing {

struct CommandResult {
  int status = -1;     // the exit status; -1 when the command did not exit (a signal)
  std::string output;  // standard output only; standard error goes where the test's goes
};

inline CommandResult runCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    result.output.append(buffer, got);
  const int wait = pclose(pipe);
  result.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
  return result;
}

}  // namespace domuscan::testing
