#include "dialogs/dialogues.h"
namespace domuscan {
Next addDialogue(Context&) { return Next::MainMenu; }
}  // namespace domuscan
