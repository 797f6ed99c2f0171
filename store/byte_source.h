#pragma once
// Bytes made as they are written, a piece at a time, so that no whole copy of them is held.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace domuscan {

// Takes the pieces of a source, in order.
using ByteSink = std::function<void(std::string_view piece)>;

// How many bytes there are, known before the first, and the making of them: writeTo hands them
// to the sink, and hands the same bytes each time it runs (a save may write them twice, once to
// a fresh file and once in place). What the making reads must stay as it is while the source
// is in use.
struct ByteSource {
  std::size_t size = 0;
  std::function<void(const ByteSink& sink)> writeTo;
};

// A source made by `make`, which hands its pieces to a sink and hands the same ones each time it
// runs: its size is what one run hands over, counted, not kept.
inline ByteSource madeSource(std::function<void(const ByteSink& sink)> make) {
  std::size_t size = 0;
  make([&](std::string_view piece) { size += piece.size(); });
  return {size, std::move(make)};
}

// A source of bytes already held whole; they must outlive it.
inline ByteSource heldBytes(std::string_view bytes) {
  return {bytes.size(), [bytes](const ByteSink& sink) { sink(bytes); }};
}

// A source's bytes as one string.
inline std::string wholeText(const ByteSource& source) {
  std::string text;
  text.reserve(source.size);
  source.writeTo([&](std::string_view piece) { text += piece; });
  return text;
}

}  // namespace domuscan
