#pragma once
// The boundary between the program and page.js, declared once: every number and every layout
// in memory that page.js reads or answers with. page.js's `boundary` block mirrors this file;
// the static_asserts hold the layouts to what it reads.
#include <cstddef>
#include <cstdint>

#include "console/text_console.h"

namespace domuscan {

// A frame's cells: page.js slices this many codes and as many attributes, row after row.
inline constexpr int kPageCells = 2000;
static_assert(kPageCells == TextConsole::kRows * TextConsole::kColumns);

// The glyph table page.js reads once as 32-bit words (HEAPU32): one Unicode character for
// each code page 437 code.
inline constexpr int kPageGlyphs = 256;
static_assert(sizeof(char32_t) == 4);

// What page.js's storage answers for a read or a replace.
enum class StorageAnswer : int {
  Done = 0,
  Missing = 1,  // no such file
  Full = 2,     // the browser's quota refused it
  Failed = 3,   // anything else: the storage could not be read or written
  Refused = 4,  // the storage's owner (the office's server) refused this desk the file
};

// What an event page.js hands over is: a key event (its key value and modifiers) or a paste
// (its whole text, handed over at once). pageTakeEvent answers with the kind, or kNoEvent.
enum class PageEventKind : int {
  Key = 0,
  Paste = 1,
};
inline constexpr int kNoEvent = -1;

// A button's operation as page.js reads it from memory, five 32-bit words: where its output
// is and how long, where its report (UTF-8) is and how long, and whether it succeeded. In the
// browser's memory an address is 32 bits.
struct PageOperation {
  std::uint32_t output = 0;
  std::uint32_t outputSize = 0;
  std::uint32_t report = 0;
  std::uint32_t reportSize = 0;
  std::uint32_t ok = 0;
};
static_assert(offsetof(PageOperation, output) == 0 * 4);
static_assert(offsetof(PageOperation, outputSize) == 1 * 4);
static_assert(offsetof(PageOperation, report) == 2 * 4);
static_assert(offsetof(PageOperation, reportSize) == 3 * 4);
static_assert(offsetof(PageOperation, ok) == 4 * 4);
static_assert(sizeof(PageOperation) == 5 * 4);

// What a button's operation is asked to do, bits of its last argument.
enum OperationFlag : int {
  kOperationEstate = 1,  // there is an ESTATE: its bytes are the second input
  kOperationAppend = 2,  // Import CSV…: after ESTATE's listings
  kOperationCut = 4,     // the picked file is longer than the operation reads
};

// Which bound of a picked file page.js asks for (domuscan_longest).
enum class LongestInput : int {
  DataFile = 0,
  Csv = 1,
};

}  // namespace domuscan
