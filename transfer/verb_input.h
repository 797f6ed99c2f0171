#pragma once
// The files the verbs read: any file that can be read, a pipe or standard input ("-") as well as
// a plain file, read whole up to a limit.
#include <cstddef>
#include <optional>
#include <string>

namespace domuscan {

struct VerbInput {
  std::string bytes;
  bool cut = false;     // the input goes on past the limit; bytes holds the first `limit` bytes
  std::string failure;  // why it could not be read, naming it ("cannot open 'x.csv': ..."); empty
                        // when it was read
};

VerbInput readVerbInput(const std::string& path, std::size_t limit);

// How messages name an input: the path as given, standard input as "standard input"; control
// bytes escaped.
std::string inputName(const std::string& path);

}  // namespace domuscan
