#pragma once
// The console as the page shows it: what changed since the page was last given a frame.
#include <array>
#include <cstdint>
#include <vector>

#include "console/text_console.h"

namespace domuscan {

struct PageCursor {
  int row = 1;
  int column = 1;  // 1 to 80: in the line-full state it stays in column 80
  bool shown = false;
  bool block = false;  // the insert cursor; otherwise an underline
  friend bool operator==(const PageCursor&, const PageCursor&) = default;
};

// One frame for the page. The cells of every row are there; `rows` names those that changed
// (1 to 25), which are the only ones the page writes again.
struct PageFrame {
  std::array<std::uint8_t, TextConsole::kRows * TextConsole::kColumns> codes{};
  std::array<std::uint8_t, TextConsole::kRows * TextConsole::kColumns> attributes{};
  std::vector<int> rows;
  int border = 0;
  bool borderChanged = false;
  PageCursor cursor;
  bool cursorChanged = false;
  unsigned bells = 0;  // rung since the last frame
};

class PageScreen {
 public:
  // The console now, against the frame before (the first frame has every row changed).
  const PageFrame& frame(const TextConsole& console);

 private:
  PageFrame frame_;
  bool first_ = true;
  unsigned bellCount_ = 0;
};

}  // namespace domuscan
