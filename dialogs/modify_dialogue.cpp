#include "dialogs/dialogues.h"
namespace domuscan {
Next modifyDialogue(Context&) { return Next::MainMenu; }
}  // namespace domuscan
