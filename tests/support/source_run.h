#pragma once
// What a byte source gives when it runs: its bytes, and in how many pieces.
#include <cstddef>
#include <string>
#include <string_view>

#include "store/byte_source.h"

namespace domuscan::testing {

struct SourceRun {
  std::string bytes;
  std::size_t pieces = 0;
};

inline SourceRun runSource(const ByteSource& source) {
  SourceRun run;
  source.writeTo([&](std::string_view piece) {
    run.bytes += piece;
    ++run.pieces;
  });
  return run;
}

}  // namespace domuscan::testing
