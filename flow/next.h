#pragma once
// Next: where a dialogue leads when it ends.

namespace domuscan {

// Where a dialogue leads when it ends.
enum class Next {
  MainMenu,  // draw the main menu again
  Restart,   // the title screens again, with an empty table
  Exit,      // end the program
};

}  // namespace domuscan
