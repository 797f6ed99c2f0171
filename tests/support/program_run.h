#pragma once
// Whole-program test support: a scripted keyboard, a program run from its entry, and screens
// compared cell by cell with expected 80x25 screens written out in the tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console/keyboard.h"
#include "console/text_console.h"

namespace domuscan::testing {

// Thrown when the script has no more keys: ends the run where the test wants to look.
struct ScriptEnded {};

class ScriptedKeyboard : public Keyboard {
 public:
  ScriptedKeyboard() = default;
  explicit ScriptedKeyboard(std::vector<Key> keys) : keys_(std::move(keys)) {}
  Key readKey() override;
  void discardTypeAhead() override {}
  void add(const std::vector<Key>& keys) { keys_.insert(keys_.end(), keys.begin(), keys.end()); }
  std::size_t keysRead() const { return next_; }
  bool exhausted() const { return next_ >= keys_.size(); }

 private:
  std::vector<Key> keys_;
  std::size_t next_ = 0;
};

// Keys for a text typed byte by byte: "\r" is Enter, other control codes as Ctrl+letter.
std::vector<Key> typed(std::string_view text);
// Each answer typed and ended with Enter.
std::vector<Key> answers(std::initializer_list<std::string_view> lines);
// Concatenation of key lists.
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b);
std::vector<Key> operator+(std::vector<Key> a, Key b);

// The keys that pass the title and credit screens.
std::vector<Key> passTitles();

// A program run from its entry with scripted keys, in a fresh temporary folder that is the
// current folder for the run (put an ESTATE there first with writeFile).
class ProgramRun {
 public:
  ProgramRun();
  ~ProgramRun();
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // Runs until the program ends or the keys run out. Returns true when the program ended.
  bool run(const std::vector<Key>& keys);
  int exitStatus() const { return exitStatus_; }
  TextConsole& console() { return console_; }
  const std::filesystem::path& folder() const { return folder_; }
  void writeFile(const std::string& name, std::string_view contents) const;
  std::string readFile(const std::string& name) const;

 private:
  TextConsole console_;
  std::filesystem::path folder_;
  std::filesystem::path previous_;
  int exitStatus_ = -1;
};

// The screen's text: 25 rows, trailing blanks cut, joined by "\n", glyphs as UTF-8.
std::string screenText(const TextConsole& console);
// The screen's foreground colours: one character a cell, hex digit 0-F, or g-v for 0-15 blinking;
// trailing cells equal to the row's last character cut.
std::string screenColours(const TextConsole& console);

// Compares the whole screen with expected rows. `text`: up to 25 rows separated by "\n"
// (trailing blanks and missing rows are blank). `colours`: rows of foreground characters as in
// screenColours, a row shorter than 80 extends its last character, an empty row repeats the
// previous row's last character; empty `colours` skips the colour check. Every cell's background
// must be `background`.
::testing::AssertionResult screenIs(const TextConsole& console, std::string_view text,
                                    std::string_view colours = {}, int background = 1);

// The rows from..to (1-based) of the screen text, for tests that look at part of a screen.
std::string rows(const TextConsole& console, int from, int to);

}  // namespace domuscan::testing
