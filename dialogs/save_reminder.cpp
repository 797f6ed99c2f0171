// The reminder after changes that the data file may not hold yet, and the question before the
// program ends.
#include <string>

#include "dialogs/dialogues.h"

namespace domuscan {

using enum Separator;

namespace {

// The reminder's question; true when the answer was Y and the save it ran failed.
bool remind(Context& context) {
  TextConsole& console = context.console;
  console.print("REMINDER: IF YOU FORGOT TO WRITE  THE FILE TO DISK:", NewLine);
  console.print("ALL OF YOUR CHANGES WILL BE LOST!!!!!", NewLine);
  console.setColor(14);
  console.print("DO YOU WANT TO WRITE THE FILE NOW?", NewLine);
  console.print("enter 'Y' for yes or 'N' for no.", NewLine);
  // Only the first answer row is yellow: every later "? " comes after the colour went back.
  for (;;) {
    const std::string answer = context.input.inputText("");
    console.setColor(15);
    if (answer == "N") return false;
    if (answer == "Y") return !saveDialogue(context);
  }
}

}  // namespace

Next reminderDialogue(Context& context) {
  remind(context);
  return Next::MainMenu;
}

Next reminderBeforeRestart(Context& context) {
  // The title screens come back in the calendar's colour, as without the reminder.
  const int colour = context.console.foreground();
  const bool saveFailed = remind(context);
  context.console.setColor(colour);
  return saveFailed ? Next::MainMenu : Next::Restart;
}

Next exitDialogue(Context& context) {
  TextConsole& console = context.console;
  console.print(" Are you sure you want to exit  program?", NewLine);
  console.print(" If so 'Y' = YES, 'N' = NO.", NewLine);
  // A lower-case n is the common slip of Caps Lock off, and Enter alone answers nothing: neither
  // ends the program. Every other answer does.
  for (;;) {
    const std::string answer = context.input.inputText("");
    if (answer == "N" || answer == "n") return Next::MainMenu;
    if (!answer.empty()) return Next::Exit;
  }
}

}  // namespace domuscan
