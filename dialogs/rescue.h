#pragma once
// The listings not saved when the program ends: kept in the rescue file (store/rescue_file.h)
// on every end but a save, so that nothing typed is lost.
#include <string>

#include "dialogs/context.h"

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
// in the data folder or else in $HOME, when it holds listings not saved.
Rescue rescueUnsaved(Context& context);

// Keeps the table's bytes ready for an ending signal while it holds listings not saved.
void keepUnsavedForSignals(const Context& context);

}  // namespace domuscan
