#pragma once
// The dialogue functions, one a dialogue.
#include <string>
#include <string_view>

#include "console/fatal_stop.h"
#include "dialogs/context.h"

namespace domuscan {

struct LengthRule;

// One function per dialogue of the main menu and the dialogues they lead into. Each returns
// where the program goes next instead of calling the menu itself.
Next addDialogue(Context& context);       // menu choice 2
Next modifyDialogue(Context& context);    // menu choice 3
Next findDialogue(Context& context);      // menu choice 4
Next exitDialogue(Context& context);      // menu choice 5
Next helpDialogue(Context& context);      // menu choice 6
Next reminderDialogue(Context& context);  // after a confirmed delete, and modify choice 6

// Before the calendar's restart, when the table holds listings not saved: the reminder. The
// restart follows unless a save asked for failed; then the main menu, with the table.
Next reminderBeforeRestart(Context& context);

// Menu choice 1: asks for ESTATE until typed exactly, then replaces the table by the file. A
// file that does not load whole replaces nothing: its report, a key, and false.
bool loadDialogue(Context& context);
// Asks for ESTATE from column 5 until typed exactly, then replaces the file by the table. A
// save that fails leaves the file and the table as they were: its report, a key, and false.
bool saveDialogue(Context& context);

// The report of a stop (a fatal error's message line, or *Break*), the line naming the rescue
// file when there is one, and "Hit any key to return to system" with its one-key wait.
void showReport(Context& context, const FatalStop& stop, const std::string& rescueLine = {});

// The prompt on a line of its own and an answer, asked until the answer meets the rule; each
// refusal prints the rule's message and then the prompt again.
std::string askUntilHolds(Context& context, std::string_view prompt, const LengthRule& rule);

// Empty printed lines, each a line end of its own.
inline void emptyLines(TextConsole& console, int count) {
  for (int i = 0; i < count; ++i) console.print("", Separator::NewLine);
}

}  // namespace domuscan
