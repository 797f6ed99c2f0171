#pragma once
// The files the verbs read, in pieces or whole, up to a limit: a plain file named (its links
// followed only as a save follows them), or a stream given on purpose, standard input ("-") or a
// process substitution (<(...)); a named pipe, a device or a socket under a name is refused, not
// waited on.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "store/input_source.h"

namespace domuscan {

// A verb's input read in pieces, opened by the rules above. It ends at its limit where it goes on
// past it, and is then `cut`. A plain file's size is known before a byte is read: one larger than
// the limit is cut at once. A stream (which may have no end) is read up to `streamLimit` where
// that is lower.
class VerbSource final : public InputSource {
 public:
  VerbSource(const std::string& path, std::size_t limit,
             std::size_t streamLimit = static_cast<std::size_t>(-1));
  VerbSource(const VerbSource&) = delete;
  VerbSource& operator=(const VerbSource&) = delete;
  ~VerbSource() override;

  std::size_t read(char* into, std::size_t room) override;
  // Reads on to the end of a stream, keeping nothing, or until it proves longer than the limit:
  // then `cut` holds for what was not read either. A file's size is known already.
  void finish();

  // Why it could not be opened or read, naming it ("cannot open 'x.csv': ..."); empty when it was.
  const std::string& failure() const { return failure_; }
  bool cut() const { return cut_; }
  std::size_t limit() const { return limit_; }
  // A plain file's size; none for a stream.
  std::optional<std::uintmax_t> size() const { return size_; }

 private:
  void failed(const char* what, int error);

  std::string path_;
  int fd_ = -1;
  bool owned_ = false;     // the descriptor is this source's to close
  std::size_t limit_ = 0;  // the limit that applied
  std::optional<std::uintmax_t> size_;
  std::size_t delivered_ = 0;
  bool ended_ = false;
  bool cut_ = false;
  std::string failure_;
};

struct VerbInput {
  std::string bytes;
  bool cut = false;       // the input goes on past the limit; then bytes holds none of it
  std::size_t limit = 0;  // the limit that applied
  std::string failure;    // why it could not be read, as VerbSource has it; empty when it was read
};

// The whole input, as VerbSource reads it.
VerbInput readVerbInput(const std::string& path, std::size_t limit,
                        std::size_t streamLimit = static_cast<std::size_t>(-1));

// How messages name an input: the path as given, standard input as "standard input"; control
// bytes escaped.
std::string inputName(const std::string& path);

}  // namespace domuscan
