#pragma once
// Whole-program test support: a program run from its entry with scripted keys (testkit/keys.h),
// and screens compared cell by cell with expected 80x25 screens written out in the tests.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/text_console.h"
#include "testkit/end_marker.h"
#include "testkit/keys.h"
#include "testkit/screen_text.h"
#include "testkit/scripted_front_end.h"
#include "testkit/temporary_folder.h"

namespace domuscan::testing {

// A program run from its entry on the scripted front end (testkit/scripted_front_end.h), in a
// fresh temporary folder that is the current folder for the run (put an ESTATE there first with
// writeFile); $HOME is the folder "home" in it.
class ProgramRun {
 public:
  // Runs until the program ends or the script runs out, the terminal gone: the program's end by
  // anything but itself. Returns true when the program ended by itself.
  bool run(const Script& script);
  // Runs `action` in the next run just before the key of this index (counted from 0) is read,
  // as if the operator did something outside the program meanwhile; at the index just past the
  // last key, as the program waits and before the keys' end is the terminal gone.
  void beforeKey(std::size_t index, std::function<void()> action) {
    actions_.emplace_back(index, std::move(action));
  }
  // What the front end was told of the listings not saved when the keys ran out: nothing, or
  // the rescue file's path ("" when no place took it).
  const std::optional<std::string>& leftUnsaved() const { return leftUnsaved_; }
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
  std::vector<std::pair<std::size_t, std::function<void()>>> actions_;
  std::optional<std::string> leftUnsaved_;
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
