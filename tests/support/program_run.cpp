#include "tests/support/program_run.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "dialogs/main_menu.h"
#include "terminal/cp437.h"

namespace domuscan::testing {

Key ScriptedKeyboard::readKey() {
  if (next_ >= keys_.size()) throw ScriptEnded{};
  return keys_[next_++];
}

std::vector<Key> typed(std::string_view text) {
  std::vector<Key> keys;
  for (unsigned char c : text) keys.push_back(Key::fromByte(c));
  return keys;
}

std::vector<Key> answers(std::initializer_list<std::string_view> lines) {
  std::vector<Key> keys;
  for (std::string_view line : lines) {
    keys = keys + typed(line) + Key::named(KeyName::Enter);
  }
  return keys;
}

std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<Key> operator+(std::vector<Key> a, Key b) {
  a.push_back(b);
  return a;
}

std::vector<Key> passTitles() { return answers({"", ""}); }

ProgramRun::ProgramRun() : previous_(std::filesystem::current_path()) {
  std::string pattern = (std::filesystem::temp_directory_path() / "domuscan-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  folder_ = pattern;
  std::filesystem::current_path(folder_);
}

ProgramRun::~ProgramRun() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(folder_, ignored);
}

bool ProgramRun::run(const std::vector<Key>& keys) {
  ScriptedKeyboard keyboard(keys);
  try {
    exitStatus_ = runProgram(console_, keyboard);
    return true;
  } catch (const ScriptEnded&) {
    return false;
  }
}

void ProgramRun::writeFile(const std::string& name, std::string_view contents) const {
  std::ofstream out(folder_ / name, std::ios::binary);
  out << contents;
}

std::string ProgramRun::readFile(const std::string& name) const {
  std::ifstream in(folder_ / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

namespace {

std::vector<std::string> splitRows(std::string_view text) {
  std::vector<std::string> rows;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    rows.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return rows;
}

std::string rtrim(std::string row) {
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

char colourChar(Attribute attribute) {
  const int fg = attribute.foreground();
  if (attribute.blink()) return static_cast<char>('g' + fg);
  return "0123456789ABCDEF"[fg];
}

std::string rowText(const TextConsole& console, int row) {
  std::string bytes;
  for (int column = 1; column <= TextConsole::kColumns; ++column) {
    bytes += static_cast<char>(console.cell(row, column).code);
  }
  return rtrim(cp437ToUtf8(bytes));
}

}  // namespace

std::string rows(const TextConsole& console, int from, int to) {
  std::string out;
  for (int row = from; row <= to; ++row) {
    if (row > from) out += '\n';
    out += rowText(console, row);
  }
  return out;
}

std::string screenText(const TextConsole& console) { return rows(console, 1, TextConsole::kRows); }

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
    const std::string got = rowText(console, row);
    if (want != got) {
      failures << "row " << row << " text\n  expected: [" << want << "]\n  actual:   [" << got
               << "]\n";
    }
  }
  if (!colours.empty()) {
    const std::vector<std::string> expectedColours = splitRows(colours);
    char last = '7';
    for (int row = 1; row <= TextConsole::kRows; ++row) {
      std::string want =
          row <= static_cast<int>(expectedColours.size()) ? expectedColours[row - 1] : "";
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
