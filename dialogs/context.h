#pragma once
#include "console/line_input.h"
#include "console/text_console.h"
#include "store/property_table.h"

namespace domuscan {

// What every dialogue works on: the one screen, the one line input and the one table.
struct Context {
  TextConsole& console;
  LineInput& input;
  PropertyTable& table;
};

// Where a dialogue leads when it ends.
enum class Next {
  MainMenu,  // draw the main menu again
  Restart,   // the title screens again, with an empty table
  Exit,      // end the program
};

}  // namespace domuscan
