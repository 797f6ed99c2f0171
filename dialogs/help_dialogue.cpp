// Menu choice 6: the four help pages.
#include <initializer_list>
#include <string>
#include <string_view>

#include "console/whole_numbers.h"
#include "dialogs/dialogues.h"
#include "settings/settings.h"

namespace domuscan {

namespace {

using enum Separator;

// Code 16, the right-pointing triangle, which the help texts print like any character.
constexpr char kTriangle = '\x10';

// One row of a help screen: its blanks in front, then its text.
struct Row {
  // Must not be negative: printRow casts it to an unsigned length, and -1 would ask for an
  // enormous string.
  int blanks;
  // A view that does not own its characters. The rows here are built from literals, which outlive
  // them; a text put together at run time must stay alive until its row is printed.
  std::string_view text;
};

// Blanks and text are joined into one printed item, so the print rule places the row as a whole.
// Printed as two items, a long text could move to the next row and leave its blanks behind.
void printRow(TextConsole& console, int blanks, std::string_view text) {
  console.print(std::string(static_cast<std::size_t>(blanks), ' ') + std::string(text), NewLine);
}

void printRows(TextConsole& console, std::initializer_list<Row> rows) {
  for (const Row& row : rows) printRow(console, row.blanks, row.text);
}

// Every body row of the pages stands behind the same number of blanks.
void printBody(TextConsole& console, int blanks, std::initializer_list<std::string> lines) {
  // The lines are strings, not views, because some are put together at run time, such as the
  // triangle line of loadingPage and the contact line of featuresPage; the list keeps them alive
  // during the call.
  for (const std::string& line : lines) printRow(console, blanks, line);
}

// A page's top: cleared screen, yellow title rows, then white and one empty line.
void pageTop(TextConsole& console, std::initializer_list<Row> titleRows) {
  console.clearScreen();
  console.setColor(14);
  printRows(console, titleRows);
  // White stays in force after the return, so a page's body and wait line need no colour call of
  // their own. A page that changes the colour has to set it back itself.
  console.setColor(15);
  emptyLines(console, 1);
}

// The wait of a page: the wait line again after every answer but Enter alone.
void waitForEnter(Context& context, int blanks, std::string_view waitLine) {
  do {
    printRow(context.console, blanks, waitLine);
  } while (!context.input.inputText("").empty());
}

// Two wordings are in use, with and without THE: modifyingPage and the first part of featuresPage
// show the shorter one. Merging them would change what those screens say.
constexpr std::string_view kPressTheReturn = "PRESS THE RETURN/ENTER KEY TO CONTINUE";
constexpr std::string_view kPressReturn = "PRESS RETURN/ENTER KEY TO CONTINUE";

// Asks until the choice is a whole number from 1 to 10.
int readHelpChoice(Context& context) {
  TextConsole& console = context.console;
  // The outer loop prints the select line and the inner one only reads, so the kind of wrong
  // answer decides how much is shown again.
  for (;;) {
    emptyLines(console, 1);
    printRow(console, 9, "SELECT BY NUMBER ONLY!!");
    for (;;) {
      const float choice = context.input.inputNumber("");
      // Out of range, such as 0 or 11, repeats just the input. The upper bound is 11 and not 10,
      // so 10.5 passes here and is caught by the test for a fraction.
      if (choice <= 0 || choice >= 11) continue;
      // A fraction within the range, such as 2.5, leaves the inner loop, and the select line is
      // printed again. NaN also ends up here, because both range comparisons are false for it and
      // isWhole rejects it.
      if (!isWhole(choice)) break;
      // The value is now one of 1 to 10 without a fraction, so the conversion loses nothing.
      return static_cast<int>(choice);
    }
  }
}

// Shows choices 1 to 8, while readHelpChoice also accepts 9 and 10 and helpDialogue has a case for
// each. It only prints; the answer is read afterwards by readHelpChoice, whose select line comes
// below these rows.
void helpMenu(TextConsole& console) {
  console.clearScreen();
  console.setColor(14);
  printRow(console, 16, "HELP WITH DOMUSCAN PROGRAM");
  console.setColor(15);
  emptyLines(console, 1);
  printRow(console, 18, "** ENTER WITH CAPS LOCK ON!!! **");
  emptyLines(console, 1);
  // Choice 4 has 7 blanks and two triangles, 7 + 2 = 9, so its number lines up with the rows that
  // have 9 blanks. Its literal is split after the triangles because a hex escape takes in every
  // hex digit that follows: joined up, the 4 would become part of the escape.
  printRows(console, {
                         {9, "1-- HELP WITH LOADING STORED INFORMATION TO MEMORY"},
                         {9, "2-- HELP WITH ADDING NEW INFORMATION TO FILE"},
                         {9, "3-- HELP WITH MODIFYING INFORMATION OR"},
                         {13, "RETRIEVING INFORMATION."},
                         {7,
                          "\x10\x10"
                          "4-- SPECIAL FEATURES OF THE COMPLETE PROGRAM"},
                         {9, "5-- HELP WITH DISPLAYING OR DELETING INFORMATION"},
                         {9, "6-- HELP WITH END PROGRAM"},
                         {9, "7-- RETURN TO MAIN MENU"},
                         {9, "8-- CALENDAR BY MONTH AND YEAR - ANY MONTH AND YEAR!!!!"},
                     });
}

void loadingPage(Context& context) {
  TextConsole& console = context.console;
  pageTop(console, {{3, "**HELP WITH LOADING INFORMATION TO COMPUTER**"}});
  // The triangle line starts from a std::string because adding a char to a bare literal would move
  // a pointer instead of joining text. Keeping the triangle as a separate char also keeps the
  // digit 1 after it out of a hex escape.
  printBody(
      console, 3,
      {
          "It is necessary to load the 'ESTATE' file into the",
          std::string("computer when first turning it on (") + kTriangle + "1). All you have to do",
          "is ENTER- ESTATE at the prompt. This enters all of the",
          "stored information into memory. If you enter any other",
          "word, the computer will keep asking you to enter the word",
          "ESTATE. Anytime you turn the computer on, you must enter",
          "the word - ESTATE- . Also at the end of add or modify",
          "information, you must type the word ESTATE at the",
          "prompt to save the information to the correct file!",
      });
  emptyLines(console, 2);
  waitForEnter(context, 3, kPressTheReturn);
}

void addingPage(Context& context) {
  TextConsole& console = context.console;
  pageTop(console, {{3, "**HELP WITH ADDING INFORMATION TO FILE**"}});
  printBody(console, 3,
            {
                "Enter #2 at MAIN MENU and the computer will prompt you ",
                "to add information to the computer. Don't worry if you make an",
                "error, you can correct the entry by pressing # 3- MODIFY",
                "INFORMATION. At the end of ADDING ESTATE INFORMATION",
                "you will need to save data, just enter the word",
                "ESTATE at the prompt. This computer program is designed for",
                "speed and graphics have been kept to a minimum!",
            });
  emptyLines(console, 1);
  waitForEnter(context, 3, kPressTheReturn);
}

void modifyingPage(Context& context) {
  TextConsole& console = context.console;
  // A title of two rows: pageTop prints both in yellow before it returns to white.
  pageTop(console, {{3, "**HELP WITH MODIFYING A INFORMATION OR RETRIEVE"}, {14, "INFORMATION**"}});
  printBody(console, 3,
            {
                "By pressing #3 of the MAIN MENU you will be asked for a",
                "last name. Enter the appropriate name that you are",
                "interested in and the computer will show all property by that",
                "name. You can keep answering 'Y' at the prompt and the",
                "computer will pull up all properties until there",
                "are none left. If you wish to make a modification of the",
                "information answer 'N' at the prompt and another menu",
                "will pop up and by pressing the appropriate number, you can",
                "change any of the attributes that you entered. Be sure to",
                "save the information if it is acceptable by pressing #6-",
                "ACCEPTABLE TO SAVE.",
            });
  emptyLines(console, 1);
  waitForEnter(context, 3, kPressReturn);
}

// Two parts on one screen: the first wait's Enter prints the second part below the first.
void featuresPage(Context& context) {
  TextConsole& console = context.console;
  pageTop(console, {{3, "**SPECIAL FEATURES OF THE COMPLETE PROGRAM***"}});
  printBody(console, 3,
            {
                "The complete DOMUSCAN program will allow you",
                "to easily search attributes that you feel important.",
                "For example- property information can be accessed by ",
                "zip code (example - pull up all properties in zip code 60048).",
                "Information can be retrieved by last name, price, number of",
                "bedrooms/bathrooms, area code, etc... Literally any attribute",
                "or combination of attributes that you need can be searched.",
                "This program will run on any MS-DOS computer and is especially",
                "convenient for laptop computers. As a part of the service, we",
                "will load all of your important information into the program",
                "and provide for periodic updates, so that the sales agents",
                "or staff will not have to spend valuable time loading data.",
                "If you are interested in portable computers for the field we",
                "will assist you in any manner at NO CHARGE- if you use the program.",
            });
  emptyLines(console, 1);
  // This wait comes before the rest because both parts do not fit together. Up to here the page
  // has printed 18 rows (title, empty line, 14 body rows, empty line, wait line), and the second
  // part adds 7. That makes 25, more than the viewport's initial 24 rows, so the title scrolls
  // away.
  waitForEnter(context, 3, kPressReturn);

  // The fixed words take 45 characters and printBody puts 3 blanks in front, which leaves 80 - 48
  // = 32 columns for the name and the phone together. A longer pair no longer fits on one row.
  const std::string contact = std::string("Please contact ") + settings::designerName + " at " +
                              settings::designerPhone + " for further information. ";
  printBody(console, 3,
            {
                "This program will help sales agents quickly find needed information",
                "and is an extremely user friendly system. A novice can easily learn",
                "to use the program. In addition, multiple copies of the program will ",
                "be made available- ie... the program is NOT copy protected!!!",
                contact,
            });
  emptyLines(console, 1);
  waitForEnter(context, 3, kPressTheReturn);
}

void displayingPage(Context& context) {
  TextConsole& console = context.console;
  pageTop(console, {{3, "**HELP WITH DISPLAYING OR DELETING INFORMATION"}});
  printBody(console, 3,
            {
                "By pressing #4- You can DISPLAY property by owners last name",
                "and all of the original information will follow. At end",
                "of display you have the option to return to MAIN MENU or",
                "delete information. Just follow the prompts for delete option.",
            });
  console.setColor(14);
  printRow(console, 3, "TO SEE AN EXAMPLE OF STORED INFORMATION TYPE IN MORVANE.");
  // Yellow is for the example row alone; without this call the wait line would be yellow too.
  console.setColor(15);
  emptyLines(console, 1);
  waitForEnter(context, 3, kPressTheReturn);
}

void endPage(Context& context) {
  TextConsole& console = context.console;
  pageTop(console, {{8, "**HELP WITH END PROGRAM**"}});
  // The body and the wait line use 8 blanks to stand under the title, where the other pages use 3.
  printBody(console, 8,
            {
                "THE ONLY THING TO REMEMBER HERE IS TO SAVE YOUR FILE!!!",
                "AT THE COMPUTER PROMPT SAVE INFORMATION TO THE ESTATE",
                "FILE",
            });
  emptyLines(console, 1);
  waitForEnter(context, 8, kPressTheReturn);
}

// The wait line stands once here: a non-empty answer only brings the "? " back.
void calendarHelpPage(Context& context) {
  TextConsole& console = context.console;
  pageTop(console, {{7, "**HELP WITH CALENDAR - BY MONTH AND YEAR"}});
  printBody(console, 3,
            {
                "Just follow instructions and a helpful calendar will pop ",
                "up- two months will show at a time, to exit, enter '11'. ",
            });
  printRow(console, 3, kPressTheReturn);
  // The loop body is empty because the condition does the reading. waitForEnter would not do here,
  // since it prints the wait line again after each non-empty answer.
  while (!context.input.inputText("").empty()) {
  }
}

// True when Enter alone asks for the main menu; any other answer shows the calendar help page.
bool campersPage(Context& context) {
  TextConsole& console = context.console;
  pageTop(console, {{8, "**HELP WITH COUNT OF CAMPERS BY SITE NUMBER** "}});
  printBody(console, 3,
            {
                "Choosing option #9- will give a tally of the number of campers",
                "by site number. That is the computer will tell you how many",
                "campers there are and how many there are in each site. Holding",
                "the return key down will allow you to move from one site to",
                "another. If you pass the number you are interested in - finish the",
                "'quick scan'and choose option # 9 again- but go slower the next time!",
                "This option provides you with some important features and will",
                "also tell you how many total campers are currently scheduled!",
                "It's helpful to occasionally scan site numbers and schedule in those sites",
                "with the least number of campers. This helps balance the load.",
            });
  emptyLines(console, 1);
  printRow(console, 3, "Press enter to return to main menu");
  if (context.input.inputText("").empty()) return true;
  emptyLines(console, 1);
  // This page clears the screen and does its own waiting, so by the time false is returned the
  // operator has finished with it and the help menu can follow.
  calendarHelpPage(context);
  return false;
}

}  // namespace

// Each page waits for its reader before it returns, so the menu's clearing of the screen cannot
// wipe a page unread. The loop ends through choice 7, or through choice 9 when Enter alone answers
// campersPage.
Next helpDialogue(Context& context) {
  for (;;) {
    helpMenu(context.console);
    // There is no default case: readHelpChoice returns nothing outside 1 to 10, and each of those
    // has a case. A new choice needs its range test, a case here and a row in helpMenu. Each break
    // leaves the switch, not the loop, so the menu is shown again.
    switch (readHelpChoice(context)) {
      case 1: loadingPage(context); break;
      case 2: addingPage(context); break;
      case 3: modifyingPage(context); break;
      case 4: featuresPage(context); break;
      case 5: displayingPage(context); break;
      case 6: endPage(context); break;
      case 7: return Next::MainMenu;
      case 8:
      case 10: calendarHelpPage(context); break;
      case 9:
        if (campersPage(context)) return Next::MainMenu;
        break;
    }
  }
}

}  // namespace domuscan
