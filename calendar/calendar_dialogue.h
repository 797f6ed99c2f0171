#pragma once
// The calendar dialogue (menu choice 7).
#include "console/line_input.h"
#include "console/text_console.h"
#include "flow/next.h"

namespace domuscan {

// Menu choice 7: two months side by side for any year; ends in the restart of the title screens.
Next calendarDialogue(TextConsole& console, LineInput& input);

}  // namespace domuscan
