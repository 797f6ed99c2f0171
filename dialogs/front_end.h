#pragma once
// A front end: what the one program runs on. The terminal (app/main.cpp) and the browser page
// (app/web_main.cpp) are two wirings of the same program through this; nothing below the
// wiring knows which one runs.
#include <string>
#include <string_view>

#include "console/keyboard.h"
#include "console/text_console.h"
#include "store/data_folder.h"

namespace domuscan {

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // Keys one at a time in the order typed, those typed while the program is busy kept for it
  // (type-ahead). Waiting for a key presents the console as it now is: the cells in their
  // colours and blink, the border, the cursor where it stands in its shape, and the bell for
  // each bell rung since the last time (TextConsole::bellCount).
  virtual Keyboard& keyboard() = 0;

  // Where ESTATE lives. The front end holds the data folder's lock for the whole run (the
  // terminal's FolderLock, the page's Web Lock) and, while another program holds it, says so
  // and starts no program.
  virtual DataFolder& dataFolder() = 0;

  // The program has ended with this status (0 at the normal end and after the break, 1 after a
  // fatal report). The console holds the last screen; the front end leaves it shown.
  virtual void ended(const TextConsole& console, int status) = 0;

  // The program stopped without a screen to end on (the terminal went away) while the table
  // held listings not saved, and wrote them to the file at `path` (empty: no place took them).
  // The front end tells it where it still can.
  virtual void leftUnsaved(const std::string& path) { static_cast<void>(path); }

  // Where a signal can end the program at any moment (the terminal), or its window close (the
  // page, which then asks first): the table's bytes as a save writes them while it holds
  // listings not saved (empty when none), given before each answer, for the signal to leave in
  // the rescue file. Nothing by default.
  virtual void keepUnsaved(std::string_view contents) { static_cast<void>(contents); }
  // Writes what keepUnsaved kept to the rescue file, needing no memory (the end for want of it);
  // the path written, or nullptr.
  virtual const char* writeKeptUnsaved() { return nullptr; }
};

}  // namespace domuscan
