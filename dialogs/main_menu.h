#pragma once
// runProgram: the whole program from its entry.
#include "console/keyboard.h"
#include "console/text_console.h"
#include "dialogs/front_end.h"
#include "store/data_folder.h"

namespace domuscan {

// The whole program from its entry: start-up, title and credit screens, the main menu and its
// dialogues, until the exit dialogue ends it or a fatal report does. Returns the exit status:
// 0 for the normal end and the break, 1 after a fatal report. ESTATE is read and written in
// `folder`, the one the front end hands over.
int runProgram(TextConsole& console, Keyboard& keyboard, DataFolder& folder);

// The program on a front end: its keyboard and data folder, and its end told to it.
int runProgram(TextConsole& console, FrontEnd& frontEnd);

}  // namespace domuscan
