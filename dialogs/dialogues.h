#pragma once
// The dialogue functions, one a dialogue.
#include "dialogs/context.h"

namespace domuscan {

// One function per dialogue of the main menu and the dialogues they lead into. Each returns
// where the program goes next instead of calling the menu itself.
Next addDialogue(Context& context);       // menu choice 2
Next modifyDialogue(Context& context);    // menu choice 3
Next findDialogue(Context& context);      // menu choice 4
Next exitDialogue(Context& context);      // menu choice 5
Next helpDialogue(Context& context);      // menu choice 6
Next reminderDialogue(Context& context);  // after a confirmed delete, and modify choice 6

// Menu choice 1: asks for ESTATE until typed exactly, then replaces the table by the file.
void loadDialogue(Context& context);
// Asks for ESTATE from column 5 until typed exactly, then replaces the file by the table.
void saveDialogue(Context& context);

// Empty printed lines, each a line end of its own.
inline void emptyLines(TextConsole& console, int count) {
  for (int i = 0; i < count; ++i) console.print("", Separator::NewLine);
}

}  // namespace domuscan
