// ProgramRun: the program from its entry on the scripted front end.
#include "tests/support/program_run.h"

#include <cstdlib>
#include <sstream>

#include "store/posix_folder.h"

namespace domuscan::testing {

namespace {

// $HOME the folder "home" in the run's folder while the run lives (a test makes it when it wants
// one): a rescue file that the run's folder refuses goes there, never to the tester's home.
class HomeInFolder {
 public:
  explicit HomeInFolder(const std::filesystem::path& folder) {
    // Copied into a string before setenv below, since the pointer getenv returns may not outlive a
    // change to the environment.
    if (const char* home = std::getenv("HOME")) previous_ = home;
    ::setenv("HOME", (folder / "home").c_str(), 1);
  }
  ~HomeInFolder() {
    // An unset HOME and an empty one are different states: previous_ holds nothing only when the
    // variable was absent, and then it is removed again rather than set to "".
    if (previous_) {
      ::setenv("HOME", previous_->c_str(), 1);
    } else {
      ::unsetenv("HOME");
    }
  }
  // A copy would put HOME back a second time, when its own life ended.
  HomeInFolder(const HomeInFolder&) = delete;
  HomeInFolder& operator=(const HomeInFolder&) = delete;

 private:
  std::optional<std::string> previous_;
};

}  // namespace

bool ProgramRun::run(const Script& script) {
  ScriptedFrontEnd frontEnd(console_, currentFolder(), script);
  // The actions are moved out and the list cleared, so each belongs to one run and a second run on
  // the same object starts with none.
  for (auto& [index, action] : actions_) frontEnd.beforeStep(index, std::move(action));
  actions_.clear();
  // Lives until the function returns, so HOME stays redirected for the whole of frontEnd.run() and
  // comes back even if that throws.
  const HomeInFolder home(folder());
  const bool ended = frontEnd.run();
  exitStatus_ = frontEnd.exitStatus();
  leftUnsaved_ = frontEnd.toldUnsaved();
  return ended;
}

namespace {

std::vector<std::string> splitRows(std::string_view text) {
  std::vector<std::string> rows;
  std::size_t start = 0;
  // The bound includes text.size(), so a final "\n" yields one more empty row: "A\nB\n" gives "A",
  // "B", "", and empty text gives a single empty row.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    rows.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return rows;
}

std::string rtrim(std::string row) {
  // For an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
  // erased.
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

char colourChar(Attribute attribute) {
  const int fg = attribute.foreground();
  // Blinking colours start at 'g', just past the hex digits: colour 4 is '4' steady and 'k'
  // blinking.
  if (attribute.blink()) return static_cast<char>('g' + fg);
  return "0123456789ABCDEF"[fg];
}

}  // namespace

std::string screenColours(const TextConsole& console) {
  std::string out;
  for (int row = 1; row <= TextConsole::kRows; ++row) {
    std::string line;
    for (int column = 1; column <= TextConsole::kColumns; ++column) {
      line += colourChar(console.cell(row, column).attribute);
    }
    while (line.size() > 1 && line[line.size() - 1] == line[line.size() - 2]) line.pop_back();
    if (row > 1) out += '\n';
    out += line;
  }
  return out;
}

::testing::AssertionResult screenIs(const TextConsole& console, std::string_view text,
                                    std::string_view colours, int background) {
  std::ostringstream failures;
  const std::vector<std::string> expected = splitRows(text);
  for (int row = 1; row <= TextConsole::kRows; ++row) {
    const std::string want =
        row <= static_cast<int>(expected.size()) ? rtrim(expected[row - 1]) : std::string();
    const std::string got = rows(console, row, row);
    if (want != got) {
      failures << "row " << row << " text\n  expected: [" << want << "]\n  actual:   [" << got
               << "]\n";
    }
  }
  if (!colours.empty()) {
    const std::vector<std::string> expectedColours = splitRows(colours);
    // Used only when the very first colour row is empty, as there is no earlier row to repeat.
    char last = '7';
    for (int row = 1; row <= TextConsole::kRows; ++row) {
      std::string want =
          row <= static_cast<int>(expectedColours.size()) ? expectedColours[row - 1] : "";
      // With "EEF\n\nC", row 1 is two E then F to column 80, row 2 is all F, and row 3 and those
      // after it are all C.
      if (want.empty()) want = std::string(1, last);
      last = want.back();
      want.resize(TextConsole::kColumns, last);
      std::string got;
      for (int column = 1; column <= TextConsole::kColumns; ++column) {
        got += colourChar(console.cell(row, column).attribute);
      }
      if (want != got) {
        failures << "row " << row << " colours\n  expected: [" << want << "]\n  actual:   [" << got
                 << "]\n";
      }
    }
  }
  for (int row = 1; row <= TextConsole::kRows; ++row) {
    for (int column = 1; column <= TextConsole::kColumns; ++column) {
      if (console.cell(row, column).attribute.background() != background) {
        failures << "row " << row << " column " << column << " background "
                 << console.cell(row, column).attribute.background() << ", expected " << background
                 << "\n";
        // The break leaves only the column loop, so row is set to its last value to end the outer
        // loop too: one wrong cell is reported, not up to 2000.
        row = TextConsole::kRows;
        break;
      }
    }
  }
  const std::string report = failures.str();
  if (report.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "screen differs:\n"
                                       << report << "whole screen:\n"
                                       << screenText(console) << "\ncolours:\n"
                                       << screenColours(console);
}

}  // namespace domuscan::testing
