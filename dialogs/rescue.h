#pragma once
// The listings not saved when the program ends: kept in the rescue file (store/rescue_file.h)
// on every end but a save, so that nothing typed is lost.
#include <string>

#include "dialogs/context.h"
#include "dialogs/front_end.h"

namespace domuscan {

// True while the table differs from what ESTATE last held through this program.
bool holdsUnsaved(const Context& context);

// What an end did with the listings not saved.
struct Rescue {
  bool needed = false;  // the table held listings not saved
  std::string path;     // where they were written; empty when no place took them

  // The line that tells it on the last screen; empty when nothing needed keeping.
  std::string line() const;
};

// At an end of the program: the table written to the rescue file with the save's own writer,
// in the data folder or else in $HOME, when it holds listings not saved. Out of memory, what the
// front end kept is written instead.
Rescue rescueUnsaved(Context& context, FrontEnd* frontEnd = nullptr);

// Gives the front end the table's bytes to keep for an ending signal (none when nothing is
// unsaved).
void keepUnsavedFor(FrontEnd& frontEnd, const Context& context);

}  // namespace domuscan
