#pragma once
#include "console/keyboard.h"
#include "console/text_console.h"

namespace domuscan {

// The whole program from its entry: start-up, title and credit screens, the main menu and its
// dialogues, until the exit dialogue ends it or a fatal report does. Returns the exit status:
// 0 for the normal end and the break, 1 after a fatal report.
int runProgram(TextConsole& console, Keyboard& keyboard);

}  // namespace domuscan
