// The notice that asks for a larger window.
#include "terminal/size_notice.h"

#include <algorithm>

namespace domuscan {

namespace {

// Appends the words of a text in lines of at most `width` characters; a word longer than that
// is cut, and the result is false.
bool wrap(const std::string& text, int width, std::vector<std::string>& lines) {
  const std::size_t limit = static_cast<std::size_t>(std::max(width, 1));
  bool whole = true;
  std::string line;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string word = text.substr(at, std::min(end - at, limit));
    whole = whole && word.size() == end - at;
    at = end + 1;
    if (!line.empty() && line.size() + 1 + word.size() > limit) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  return whole;
}

}  // namespace

std::vector<std::string> noticeLines(int rows, int columns) {
  const std::string size = std::to_string(columns) + " x " + std::to_string(rows);
  // From the longest wording to the shortest; the first one is taken only with its lines as
  // they stand.
  // Each says what to do as well as what is wrong, where there is room for it.
  const std::vector<std::vector<std::string>> wordings = {
      {"DOMUSCAN needs a window", "of at least 80 columns", "and 24 rows.", "This window: " + size,
       "Enlarge the window, or Ctrl+C to leave."},
      {"DOMUSCAN needs a window of at least 80 columns and 24 rows.", "This window: " + size,
       "Enlarge the window, or Ctrl+C to leave."},
      {"DOMUSCAN needs 80 x 24; this window is " + size + ". Enlarge it, or Ctrl+C to leave."},
      {"Needs 80 x 24", "Enlarge, or Ctrl+C"},
      {"Needs 80 x 24"},
      {"80x24"}};
  std::vector<std::string> lines;
  for (const std::vector<std::string>& wording : wordings) {
    lines.clear();
    bool whole = true;
    for (const std::string& paragraph : wording) whole = wrap(paragraph, columns, lines) && whole;
    const bool asTheyStand = &wording != &wordings.front() || lines.size() == wording.size();
    if (whole && asTheyStand && lines.size() <= static_cast<std::size_t>(rows)) return lines;
  }
  lines.resize(std::min(lines.size(), static_cast<std::size_t>(std::max(rows, 0))));
  return lines;
}

}  // namespace domuscan
