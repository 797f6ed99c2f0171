// The key decoder over arbitrary byte streams. The first two bytes choose the mode (UTF-8 or
// not) and where the stream is cut into reads; the keys must not depend on the cuts, and the
// decoder never delivers a character key without a character.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string_view>

#include "console/key.h"
#include "terminal/key_decoder.h"

using namespace domuscan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const bool utf8 = (data[0] & 1) != 0;
  const unsigned cut = 1 + (data[1] % 16);
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);

  KeyDecoder whole(utf8);
  std::deque<Key> wholeKeys;
  whole.feed(bytes, wholeKeys);
  whole.expire(wholeKeys);

  KeyDecoder pieces(utf8);
  std::deque<Key> pieceKeys;
  for (std::size_t at = 0; at < bytes.size(); at += cut)
    pieces.feed(bytes.substr(at, cut), pieceKeys);
  pieces.expire(pieceKeys);

  if (wholeKeys != pieceKeys) {
    std::fprintf(stderr, "keys differ when the bytes come in reads of %u: %zu against %zu keys\n",
                 cut, wholeKeys.size(), pieceKeys.size());
    std::abort();
  }
  if (whole.pending()) std::abort();  // expire takes whatever waits
  for (const Key& key : wholeKeys) {
    if (key.name == KeyName::Character && key.code == 0) std::abort();
  }
  if (wholeKeys.size() > bytes.size()) std::abort();  // every key takes at least one byte

  // After a reset nothing of the earlier bytes is left over.
  whole.feed(bytes.substr(0, bytes.size() / 2), wholeKeys);
  whole.reset();
  if (whole.pending()) std::abort();
  std::deque<Key> afterReset;
  whole.feed("A", afterReset);
  if (afterReset.size() != 1 || afterReset.front() != Key::character('A')) std::abort();
  return 0;
}
