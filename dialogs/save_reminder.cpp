#include "dialogs/dialogues.h"
namespace domuscan {
Next reminderDialogue(Context&) { return Next::MainMenu; }
Next exitDialogue(Context&) { return Next::Exit; }
}  // namespace domuscan
