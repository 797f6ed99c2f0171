// The reminder after changes that the data file may not hold yet, and the question before the
// program ends.
#include <string>

#include "dialogs/dialogues.h"

namespace domuscan {

using enum Separator;

Next reminderDialogue(Context& context) {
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
    if (answer == "N") return Next::MainMenu;
    if (answer == "Y") {
      saveDialogue(context);
      return Next::MainMenu;
    }
  }
}

Next exitDialogue(Context& context) {
  TextConsole& console = context.console;
  console.print(" Are you sure you want to exit  program?", NewLine);
  console.print(" If so 'Y' = YES, 'N' = NO.", NewLine);
  if (context.input.inputText("") == "N") return Next::MainMenu;
  return Next::Exit;
}

}  // namespace domuscan
