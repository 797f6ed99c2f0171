#pragma once
// A scripted front end: the program run from its entry on a FrontEnd, as the terminal and the
// page run it, with a script of keys and pastes, the test's data folder, and the console's 80x25
// grid to read.
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/key.h"
#include "console/keyboard.h"
#include "console/paste_rule.h"
#include "console/text_console.h"
#include "dialogs/front_end.h"
#include "store/data_folder.h"

namespace domuscan::testing {

// A paste in a script: its whole text (UTF-8), one event.
struct Paste {
  std::string text;
};

// What the operator does, in order: keys, one step each, and pastes, one step each, handed over
// whole as the terminal's key decoder and the page hand a paste over.
class Script {
 public:
  Script() = default;
  Script(const std::vector<Key>& keys) { *this += keys; }  // NOLINT(google-explicit-constructor)
  Script& operator+=(const std::vector<Key>& keys);
  Script& operator+=(Paste paste);
  std::size_t size() const { return steps_.size(); }

 private:
  friend class ScriptedFrontEnd;
  // A key, or a paste's whole text.
  struct Step {
    Key key;
    std::optional<std::string> paste;
  };
  std::vector<Step> steps_;
};
Script operator+(Script script, const std::vector<Key>& keys);
Script operator+(Script script, Paste paste);

class ScriptedFrontEnd final : public FrontEnd {
 public:
  // The program's console and ESTATE's folder (a MemoryFolder, or currentFolder() in a
  // TemporaryFolder) are the test's. A paste's keys come from the one paste rule.
  ScriptedFrontEnd(TextConsole& console, DataFolder& folder, Script script = {});
  // Runs `action` just before the step of this index (counted from 0) is taken, as if the
  // operator did something outside the program meanwhile.
  void beforeStep(std::size_t index, std::function<void()> action) {
    actions_.emplace_back(index, std::move(action));
  }
  // Keeps a copy of the console each time a step is awaited, and when the script has run out,
  // its scroll hints cleared then as the real renderer clears them once drawn.
  void keepFrames() { keepFrames_ = true; }

  // The program from its entry on this front end, until it ends or the script runs out (the
  // terminal gone: an end by anything but the program itself). True when it ended by itself.
  bool run();

  TextConsole& console() { return console_; }
  // The exit status the program ended with, -1 while it has not ended.
  int exitStatus() const { return exitStatus_; }
  // What the program told of the listings not saved when the script ran out: nothing, or the
  // rescue file's path ("" when no place took it).
  const std::optional<std::string>& toldUnsaved() const { return leftUnsaved_; }
  std::vector<TextConsole> takeFrames() { return std::move(frames_); }
  bool allTaken() const { return next_ == script_.size() && pending_.empty(); }

  Keyboard& keyboard() override { return keys_; }
  DataFolder& dataFolder() override { return folder_; }
  void ended(const TextConsole&, int status) override { exitStatus_ = status; }
  void leftUnsaved(const std::string& path) override { leftUnsaved_ = path; }

 private:
  class Keys final : public Keyboard {
   public:
    explicit Keys(ScriptedFrontEnd& frontEnd) : frontEnd_(frontEnd) {}
    Key readKey() override { return frontEnd_.nextKey(); }
    void discardTypeAhead() override {}

   private:
    ScriptedFrontEnd& frontEnd_;
  };
  Key nextKey();

  TextConsole& console_;
  DataFolder& folder_;
  Keys keys_{*this};
  Script script_;
  std::size_t next_ = 0;
  std::deque<Key> pending_;  // the keys of the paste being taken
  PasteRule pasteRule_;
  std::vector<std::pair<std::size_t, std::function<void()>>> actions_;
  bool keepFrames_ = false;
  std::vector<TextConsole> frames_;
  int exitStatus_ = -1;
  std::optional<std::string> leftUnsaved_;
};

}  // namespace domuscan::testing
