#pragma once
// Whole-program test support: a program run from its entry with scripted keys (testkit/keys.h),
// and screens compared cell by cell with expected 80x25 screens written out in the tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "console/text_console.h"
#include "testkit/end_marker.h"
#include "testkit/keys.h"
#include "testkit/screen_text.h"
#include "testkit/temporary_folder.h"

namespace domuscan::testing {

// A program run from its entry with scripted keys, in a fresh temporary folder that is the
// current folder for the run (put an ESTATE there first with writeFile).
class ProgramRun {
 public:
  // Runs until the program ends or the keys run out. Returns true when the program ended.
  bool run(const std::vector<Key>& keys);
  int exitStatus() const { return exitStatus_; }
  TextConsole& console() { return console_; }
  const std::filesystem::path& folder() const { return folder_.path(); }
  void writeFile(const std::string& name, std::string_view contents) const {
    folder_.writeFile(name, contents);
  }
  std::string readFile(const std::string& name) const { return folder_.readFile(name); }

 private:
  TemporaryFolder folder_{"domuscan-test"};
  TextConsole console_;
  int exitStatus_ = -1;
};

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

}  // namespace domuscan::testing
