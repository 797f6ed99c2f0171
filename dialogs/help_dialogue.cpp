#include "dialogs/dialogues.h"
namespace domuscan {
Next helpDialogue(Context&) { return Next::MainMenu; }
}  // namespace domuscan
