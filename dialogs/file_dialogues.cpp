// The two dialogues that ask for the data file's name before the table is read from it or
// written to it. A file that cannot be read or written is reported as a fatal error is, but the
// program goes on with the table as it was, so that nothing typed is lost to it.
#include <string>
#include <utility>

#include "dialogs/dialogues.h"
#include "store/data_file.h"
#include "store/rescue_file.h"

namespace domuscan {

bool loadDialogue(Context& context) {
  for (;;) {
    context.console.print("ENTER- ESTATE", Separator::NewLine);
    if (context.input.inputText("") == "ESTATE") break;
  }
  // Read into a table of its own: the one in use is replaced only by a file that loads whole.
  PropertyTable loaded;
  try {
    readTable(loaded, context.folder);
  } catch (const FatalStop& stop) {
    showReport(context, stop);
    return false;
  }
  // Every stored field is the file's; services belongs to the slot and stays.
  PropertyTable& table = context.table;
  table.clear();
  for (int slot = 1; slot <= loaded.count(); ++slot) {
    PropertyRecord& into = table.recordAt(table.appendSlot());
    std::string services = std::move(into.services);
    into = std::move(loaded.recordAt(slot));
    into.services = std::move(services);
  }
  context.savedText = tableText(table);
  return true;
}

bool saveDialogue(Context& context) {
  for (;;) {
    context.console.tab(5);
    context.console.print("NAME OF FILE TO WRITE- ENTER - ESTATE", Separator::Semicolon);
    if (context.input.inputText("") == "ESTATE") break;
  }
  try {
    writeTable(context.table, context.folder);
  } catch (const FatalStop& stop) {
    showReport(context, stop);
    return false;
  }
  context.savedText = tableText(context.table);
  // ESTATE holds every listing now: a rescue file of an earlier end is out of date.
  context.folder.remove(kRescueFileName);
  return true;
}

}  // namespace domuscan
