#pragma once
// The files the verbs read, read whole up to a limit: a plain file named (its links followed
// only as a save follows them), or a stream given on purpose, standard input ("-") or a process
// substitution (<(...)); a named pipe, a device or a socket under a name is refused, not waited on.
#include <cstddef>
#include <optional>
#include <string>

namespace domuscan {

struct VerbInput {
  std::string bytes;
  bool cut = false;  // the input goes on past the limit; bytes holds its first `limit` bytes (none
                     // with wholeOnly)
  std::size_t limit = 0;  // the limit that applied
  std::string failure;    // why it could not be read, naming it ("cannot open 'x.csv': ..."); empty
                          // when it was read
};

// A stream (standard input or a process substitution that is no plain file) is read up to
// `streamLimit` where that is lower: it may have no end.
// With `wholeOnly`, a plain file larger than the limit is not read at all: only `cut` tells.
VerbInput readVerbInput(const std::string& path, std::size_t limit,
                        std::size_t streamLimit = static_cast<std::size_t>(-1),
                        bool wholeOnly = false);

// How messages name an input: the path as given, standard input as "standard input"; control
// bytes escaped.
std::string inputName(const std::string& path);

}  // namespace domuscan
