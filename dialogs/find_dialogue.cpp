#include "dialogs/dialogues.h"
namespace domuscan {
Next findDialogue(Context&) { return Next::MainMenu; }
}  // namespace domuscan
