// The two dialogues that ask for the data file's name before the table is read from it or
// written to it.
#include "dialogs/dialogues.h"
#include "store/data_file.h"

namespace domuscan {

void loadDialogue(Context& context) {
  for (;;) {
    context.console.print("ENTER- ESTATE", Separator::NewLine);
    if (context.input.inputText("") == "ESTATE") break;
  }
  readTable(context.table, context.folder);
}

void saveDialogue(Context& context) {
  for (;;) {
    context.console.tab(5);
    context.console.print("NAME OF FILE TO WRITE- ENTER - ESTATE", Separator::Semicolon);
    if (context.input.inputText("") == "ESTATE") break;
  }
  writeTable(context.table, context.folder);
}

}  // namespace domuscan
