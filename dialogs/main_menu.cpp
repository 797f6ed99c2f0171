// The program from its entry: the title screens, the main menu and the way out.
#include "dialogs/main_menu.h"

#include <new>
#include <string>

#include "calendar/calendar_dialogue.h"
#include "console/line_input.h"
#include "console/whole_numbers.h"
#include "dialogs/dialogues.h"
#include "dialogs/rescue.h"
#include "settings/settings.h"
#include "store/data_file.h"
#include "store/property_table.h"

namespace domuscan {

namespace {

using enum Separator;

// The title screen from its four empty lines on, the credit screen and a fresh table.
// The restart after the calendar enters here too, below the calendar and in its colour.
void titleScreens(Context& context) {
  TextConsole& console = context.console;
  emptyLines(console, 4);
  console.tab(30);
  console.print("DOMUSCAN-!!!", NewLine);
  console.setColor(15);
  console.tab(22);
  console.print("(VERSION 1.0)-DEMONSTRATION PROGRAM", NewLine);
  console.locate(24, 1);
  console.print("press enter to continue", Semicolon);
  context.input.inputText("");

  console.clearScreen();
  emptyLines(console, 2);
  console.print("DOMUSCAN IS A CUSTOM DESIGNED PROGRAM FOR RETRIEVING INFORMATION.", NewLine);
  console.setColor(12);
  console.tab(25);
  console.print("DESIGNED BY TELLAN MORVANE ", NewLine);
  console.setColor(15);
  emptyLines(console, 2);
  console.tab(15);
  console.print(settings::creditContactLine, NewLine);
  emptyLines(console, 1);
  console.tab(5);
  console.print("CUSTOM PROGRAMS FOR MARINAS, STORAGE VAULTS, GOLF COURSES, ETC. ARE AVAILABLE",
                NewLine);
  console.tab(25);
  console.print(" PRESS ENTER TO CONTINUE:", NewLine);
  context.input.inputText("");

  context.table.setUp();
  context.savedText = tableText(context.table);
  emptyLines(console, 3);
}

// Used once per run. A restart calls titleScreens directly, which skips the mode change and the
// clear and so leaves the calendar standing.
void startUp(Context& context) {
  context.console.setTextMode();
  context.console.setColor(30, 1, 7);
  context.console.clearScreen();
  titleScreens(context);
}

void drawMenu(TextConsole& console) {
  const std::string shade(2, '\xB0');
  const auto bars = [](int n) { return std::string(static_cast<std::size_t>(n), '\xD1'); };

  // The modify dialogue can return with the viewport still on rows 20 to 25, so all 25 rows are
  // taken back before drawing.
  console.setViewport(1, 25);
  console.clearScreen();
  console.tab(25);
  console.print(shade + "{DOMUSCAN}" + shade, NewLine);
  console.setColor(14, 1, 7);
  emptyLines(console, 1);
  console.tab(15);
  console.print("YOUR REAL-ESTATE COMPANY NAME, ADDRESS, ETC. IS PUT HERE", NewLine);
  console.tab(30);
  console.print("AGENT NAME, ETC.", NewLine);
  console.setColor(15, 1, 7);
  emptyLines(console, 1);
  console.setColor(12);
  console.tab(20);
  console.print("   " + bars(5) + "~" + bars(11) + "~" + bars(4) + "~" + bars(4) + "~" + bars(4) +
                    "~" + bars(2),
                Semicolon);
  console.tab(20);
  console.print("** ENTER INFORMATION WITH CAPS LOCK ON!! **", NewLine);
  emptyLines(console, 1);
  console.setColor(15, 1, 7);
  console.tab(4);
  // The triangle in column 4 puts the 1 in column 5, where the other choices start. The literal is
  // split because "\x101" would be read as a single hex escape.
  console.print(
      "\x10"
      "1--LOAD ESTATE FILE TO MEMORY - REQUIRED WHEN FIRST TURNING COMPUTER ON",
      Semicolon);
  for (const char* line : {"2--ADD ESTATE (PROPERTY) TO FILE",
                           "3--MODIFY ESTATE'S INFO. - OR RETRIEVE ESTATE INFO. BY OWNER LAST NAME",
                           "4--DISPLAY OR DELETE AN ESTATE", "5--END PROGRAM",
                           "6--HELP WITH DOMUSCAN PROGRAM", "7--CALENDAR ANY YEAR AND MONTH"}) {
    console.tab(5);
    console.print(line, NewLine);
  }
  // Yellow for the first request in readChoice, which turns to white once an answer is in.
  console.setColor(14);
}

// Asks until the choice is a whole number below 8.
float readChoice(Context& context) {
  TextConsole& console = context.console;
  for (;;) {
    console.tab(5);
    console.print("SELECT NUMBER 1 TO 7 ", Semicolon);
    for (;;) {
      const float choice = context.input.inputNumber("");
      console.setColor(15);
      if (choice >= 8) break;
      if (isWhole(choice)) return choice;
      console.tab(5);
      console.print("ENTER A WHOLE NUMBER", Semicolon);
    }
  }
}

// One pass of the main menu: the menu, a choice, and the dialogue it runs.
Next mainMenu(Context& context) {
  drawMenu(context.console);
  const float choice = readChoice(context);
  if (choice == 1) {
    loadDialogue(context);
    return Next::MainMenu;
  }
  if (choice == 2) return addDialogue(context);
  if (choice == 3) return modifyDialogue(context);
  if (choice == 4) return findDialogue(context);
  if (choice == 5) return exitDialogue(context);
  if (choice == 6) return helpDialogue(context);
  if (choice == 7) {
    const Next next = calendarDialogue(context.console, context.input);
    if (next == Next::Restart && holdsUnsaved(context)) return reminderBeforeRestart(context);
    return next;
  }
  emptyLines(context.console, 2);
  return Next::MainMenu;
}

// The keys of the program, and before each answer's first key the table given to the front end
// to keep for an ending signal: an answer goes into the table once it is typed, before the next
// one is asked.
class KeepingKeyboard final : public Keyboard {
 public:
  KeepingKeyboard(Keyboard& keys, FrontEnd* frontEnd) : keys_(keys), frontEnd_(frontEnd) {}
  void watch(const Context& context) { context_ = &context; }
  Key readKey() override {
    if (lineStart_ && frontEnd_ != nullptr && context_ != nullptr) {
      keepUnsavedFor(*frontEnd_, *context_);
    }
    const Key key = keys_.readKey();
    lineStart_ = key.name == KeyName::Enter;
    return key;
  }
  void discardTypeAhead() override { keys_.discardTypeAhead(); }

 private:
  Keyboard& keys_;
  FrontEnd* frontEnd_;
  const Context* context_ = nullptr;
  bool lineStart_ = true;
};

// The whole program; with a front end, an end by anything but the program's own (the terminal
// gone) keeps the listings not saved too, and tells the front end where.
int run(TextConsole& console, Keyboard& keyboard, DataFolder& folder, FrontEnd* frontEnd) {
  KeepingKeyboard keys(keyboard, frontEnd);
  LineInput input(console, keys);
  PropertyTable table;
  Context context{console, input, table, folder};
  keys.watch(context);
  FatalStop stop;
  try {
    startUp(context);
    for (;;) {
      switch (mainMenu(context)) {
        case Next::MainMenu: break;
        case Next::Restart: titleScreens(context); break;
        case Next::Exit: {
          const std::string line = rescueUnsaved(context, frontEnd).line();
          if (!line.empty()) console.print(line, NewLine);
          return 0;
        }
      }
    }
  } catch (const FatalStop& caught) {
    stop = caught;
  } catch (const std::bad_alloc&) {
    stop = FatalStop{"Out of memory", false};
  } catch (...) {
    if (frontEnd != nullptr) {
      const Rescue rescue = rescueUnsaved(context, frontEnd);
      if (rescue.needed) frontEnd->leftUnsaved(rescue.path);
    }
    throw;
  }
  showReport(context, stop, rescueUnsaved(context, frontEnd).line());
  return stop.isBreak ? 0 : 1;
}

}  // namespace

int runProgram(TextConsole& console, Keyboard& keyboard, DataFolder& folder) {
  return run(console, keyboard, folder, nullptr);
}

int runProgram(TextConsole& console, FrontEnd& frontEnd) {
  const int status = run(console, frontEnd.keyboard(), frontEnd.dataFolder(), &frontEnd);
  frontEnd.ended(console, status);
  return status;
}

}  // namespace domuscan
