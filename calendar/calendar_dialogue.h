#pragma once
#include "dialogs/context.h"

namespace domuscan {

// Menu choice 7: two months side by side for any year; ends in the restart of the title screens.
Next calendarDialogue(Context& context);

}  // namespace domuscan
