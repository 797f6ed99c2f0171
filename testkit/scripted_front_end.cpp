// ScriptedFrontEnd: the program on a front end whose keys and pastes are a test's script.
#include "testkit/scripted_front_end.h"

#include "dialogs/main_menu.h"
#include "testkit/keys.h"

namespace domuscan::testing {

// Plays a script to the program: run starts it, and nextKey answers its requests for keys. A key
// step is returned directly, while a paste is turned into keys in pending_, which are used up
// before the next step is taken. ScriptEnded, thrown from nextKey, unwinds the program back to
// run.
Script& Script::operator+=(const std::vector<Key>& keys) {
  for (const Key key : keys) steps_.push_back({key, std::nullopt});
  return *this;
}

Script& Script::operator+=(Paste paste) {
  steps_.push_back({Key::named(KeyName::PasteStart), std::move(paste.text)});
  return *this;
}

Script operator+(Script script, const std::vector<Key>& keys) { return script += keys; }
Script operator+(Script script, Paste paste) { return script += std::move(paste); }

ScriptedFrontEnd::ScriptedFrontEnd(TextConsole& console, DataFolder& folder, Script script)
    : console_(console), folder_(folder), script_(std::move(script)) {}

Key ScriptedFrontEnd::nextKey() {
  if (pending_.empty()) {
    if (keepFrames_) {
      frames_.push_back(console_);
      console_.takeScrolls();
    }
    // Runs before the end check, so an action for the index just past the last step still happens.
    for (const auto& [index, action] : actions_) {
      if (index == next_) action();
    }
    if (next_ >= script_.size()) throw ScriptEnded{};
    const Script::Step& step = script_.steps_[next_++];
    if (!step.paste) return step.key;
    pasteRule_.paste(*step.paste, pending_);
  }
  const Key key = pending_.front();
  pending_.pop_front();
  return key;
}

bool ScriptedFrontEnd::run() {
  try {
    runProgram(console_, *this);
    return true;
  } catch (const ScriptEnded&) {
    return false;
  }
}

}  // namespace domuscan::testing
