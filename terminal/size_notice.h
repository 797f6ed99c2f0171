#pragma once
// The notice asking for a larger window, worded to fit the window it is shown in.
#include <string>
#include <vector>

namespace domuscan {

// The lines of the notice for a window of the size given: none longer than its columns, no more
// than its rows.
std::vector<std::string> noticeLines(int rows, int columns);

}  // namespace domuscan
