// ScriptedFrontEnd: the program on a front end whose keys and pastes are a test's script.
#include "testkit/scripted_front_end.h"

#include "dialogs/main_menu.h"
#include "testkit/keys.h"

namespace domuscan::testing {

ScriptedFrontEnd::ScriptedFrontEnd(TextConsole& console, DataFolder& folder,
                                   std::vector<Key> keys)
    : console_(console), folder_(folder) {
  type(keys);
}

void ScriptedFrontEnd::type(const std::vector<Key>& keys) {
  for (const Key key : keys) steps_.push_back({key, std::nullopt});
}

void ScriptedFrontEnd::paste(std::string text) {
  steps_.push_back({Key::named(KeyName::PasteStart), std::move(text)});
}

Key ScriptedFrontEnd::nextKey() {
  if (pending_.empty()) {
    if (keepFrames_) {
      frames_.push_back(console_);
      console_.takeScrolls();
    }
    for (const auto& [index, action] : actions_) {
      if (index == next_) action();
    }
    if (next_ >= steps_.size()) throw ScriptEnded{};
    const Step& step = steps_[next_++];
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
