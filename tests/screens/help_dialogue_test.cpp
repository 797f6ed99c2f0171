// Menu choice 6: the help menu, its answers, every page with its wait, run from the program's
// entry.
#include <string>
#include <vector>

#include "settings/settings.h"
#include "tests/support/menu_screen.h"
#include "tests/support/program_run.h"

namespace domuscan::testing {
namespace {

// Builds the whole key sequence from program start: past the title and credit screens, 6 at the
// main menu, then the given lines, each typed as one answer. An empty string in the list is a bare
// Enter, which the waits treat differently from other answers. With an empty list the run stops at
// the help menu itself.
std::vector<Key> help(const std::vector<std::string>& lines) {
  return passTitles() + answers({"6"}) + answers(lines);
}

// Fifteen rows, ending in a newline, so the prompt that the tests add or look for stands on row
// 16. The prompt is left out here because its row also shows whatever has been answered.
constexpr const char* kHelpMenu =
    "                HELP WITH DOMUSCAN PROGRAM\n"
    "\n"
    "                  ** ENTER WITH CAPS LOCK ON!!! **\n"
    "\n"
    "         1-- HELP WITH LOADING STORED INFORMATION TO MEMORY\n"
    "         2-- HELP WITH ADDING NEW INFORMATION TO FILE\n"
    "         3-- HELP WITH MODIFYING INFORMATION OR\n"
    "             RETRIEVING INFORMATION.\n"
    "       ►►4-- SPECIAL FEATURES OF THE COMPLETE PROGRAM\n"
    "         5-- HELP WITH DISPLAYING OR DELETING INFORMATION\n"
    "         6-- HELP WITH END PROGRAM\n"
    "         7-- RETURN TO MAIN MENU\n"
    "         8-- CALENDAR BY MONTH AND YEAR - ANY MONTH AND YEAR!!!!\n"
    "\n"
    "         SELECT BY NUMBER ONLY!!\n";

// A page's colours: its yellow title rows, as long as given, and white everything else.
std::string titleColours(std::initializer_list<std::size_t> titleLengths) {
  std::string colours;
  // The lengths count from column 1, leading blanks included: the menu title has 16 blanks and 26
  // characters, hence 42. The F closing each row stands for the rest of that row. For {50, 27} the
  // result is 50 E's and an F, then 27 E's and an F, for a title on two rows.
  for (std::size_t length : titleLengths) colours += std::string(length, 'E') + "F\n";
  return colours;
}

// Kept apart from the page's title because two cases need it differently. Before the first wait is
// answered the title and a blank row stand above it, and these 16 rows fill rows 3 to 18; after
// Enter the screen starts with this text.
constexpr const char* kFeaturesFirstPart =
    "   The complete DOMUSCAN program will allow you\n"
    "   to easily search attributes that you feel important.\n"
    "   For example- property information can be accessed by\n"
    "   zip code (example - pull up all properties in zip code 60048).\n"
    "   Information can be retrieved by last name, price, number of\n"
    "   bedrooms/bathrooms, area code, etc... Literally any attribute\n"
    "   or combination of attributes that you need can be searched.\n"
    "   This program will run on any MS-DOS computer and is especially\n"
    "   convenient for laptop computers. As a part of the service, we\n"
    "   will load all of your important information into the program\n"
    "   and provide for periodic updates, so that the sales agents\n"
    "   or staff will not have to spend valuable time loading data.\n"
    "   If you are interested in portable computers for the field we\n"
    "   will assist you in any manner at NO CHARGE- if you use the program.\n"
    "\n"
    "   PRESS RETURN/ENTER KEY TO CONTINUE\n";

// Includes its title, unlike the text of page four, since it never scrolls off in these cases. The
// wait line is its last row, so each answer other than Enter adds just one more prompt row below
// it.
constexpr const char* kCalendarHelp =
    "       **HELP WITH CALENDAR - BY MONTH AND YEAR\n"
    "\n"
    "   Just follow instructions and a helpful calendar will pop\n"
    "   up- two months will show at a time, to exit, enter '11'.\n"
    "   PRESS THE RETURN/ENTER KEY TO CONTINUE\n";

// Page four's second part, below the first after Enter.
std::string featuresSecondPart() {
  // Name and phone come from the settings, so the expected text follows a change there. The line
  // is counted as a single row; one long enough to wrap would shift the rows that the page four
  // cases expect.
  const std::string contact = std::string("   Please contact ") + settings::designerName + " at " +
                              settings::designerPhone + " for further information.";
  // The leading prompt row is the first wait, answered with a bare Enter. These 7 rows after the
  // 16 of the first part, then the wait line and its prompt, make exactly 25. With the title and
  // its blank row the page needs 27, so those two are the rows that scroll away.
  return "? \n"
         "   This program will help sales agents quickly find needed information\n"
         "   and is an extremely user friendly system. A novice can easily learn\n"
         "   to use the program. In addition, multiple copies of the program will\n"
         "   be made available- ie... the program is NOT copy protected!!!\n" +
         contact + "\n\n";
}

struct HelpCase {
  std::vector<std::string> answers;  // after choice 6 at the main menu
  // What the console shows when the keys run out and the program waits for more, echoed answers
  // and the open prompt included.
  std::string screen;
  // Built by titleColours where the yellow rows come first. Choice 5 also has a yellow row further
  // down, so its case writes out five white rows and then 59 yellow cells for row 7.
  std::string colours;
};

// Each choice of the help menu, each page with its yellow title, and where each page's wait
// leads: a wait line repeats after any answer but Enter, which goes back to the help menu.
TEST(HelpDialogue, EachChoiceShowsItsPageAndEachWaitLeadsOn) {
  const std::string helpMenu = std::string(kHelpMenu) + "? ";
  const std::string helpMenuColours = titleColours({42});
  const std::string calendarPage = kCalendarHelp;
  // Choices 9 and 10 are accepted although the menu text doesn't list them. Most pages appear both
  // with the wait still open and, in a neighbouring case, after Enter, so a page that shows
  // correctly but leads to the wrong place still fails.
  const std::vector<HelpCase> cases = {
      {{}, helpMenu, helpMenuColours},
      {{"7"}, kMenu, kMenuColours},
      {{"1", "X"},
       "   **HELP WITH LOADING INFORMATION TO COMPUTER**\n"
       "\n"
       "   It is necessary to load the 'ESTATE' file into the\n"
       "   computer when first turning it on (►1). All you have to do\n"
       "   is ENTER- ESTATE at the prompt. This enters all of the\n"
       "   stored information into memory. If you enter any other\n"
       "   word, the computer will keep asking you to enter the word\n"
       "   ESTATE. Anytime you turn the computer on, you must enter\n"
       "   the word - ESTATE- . Also at the end of add or modify\n"
       "   information, you must type the word ESTATE at the\n"
       "   prompt to save the information to the correct file!\n"
       "\n"
       "\n"
       "   PRESS THE RETURN/ENTER KEY TO CONTINUE\n"
       "? X\n"
       "   PRESS THE RETURN/ENTER KEY TO CONTINUE\n"
       "? ",
       titleColours({48})},
      {{"1", "X", ""}, helpMenu, helpMenuColours},
      {{"2"},
       "   **HELP WITH ADDING INFORMATION TO FILE**\n"
       "\n"
       "   Enter #2 at MAIN MENU and the computer will prompt you\n"
       "   to add information to the computer. Don't worry if you make an\n"
       "   error, you can correct the entry by pressing # 3- MODIFY\n"
       "   INFORMATION. At the end of ADDING ESTATE INFORMATION\n"
       "   you will need to save data, just enter the word\n"
       "   ESTATE at the prompt. This computer program is designed for\n"
       "   speed and graphics have been kept to a minimum!\n"
       "\n"
       "   PRESS THE RETURN/ENTER KEY TO CONTINUE\n"
       "? ",
       titleColours({43})},
      {{"3"},
       "   **HELP WITH MODIFYING A INFORMATION OR RETRIEVE\n"
       "              INFORMATION**\n"
       "\n"
       "   By pressing #3 of the MAIN MENU you will be asked for a\n"
       "   last name. Enter the appropriate name that you are\n"
       "   interested in and the computer will show all property by that\n"
       "   name. You can keep answering 'Y' at the prompt and the\n"
       "   computer will pull up all properties until there\n"
       "   are none left. If you wish to make a modification of the\n"
       "   information answer 'N' at the prompt and another menu\n"
       "   will pop up and by pressing the appropriate number, you can\n"
       "   change any of the attributes that you entered. Be sure to\n"
       "   save the information if it is acceptable by pressing #6-\n"
       "   ACCEPTABLE TO SAVE.\n"
       "\n"
       "   PRESS RETURN/ENTER KEY TO CONTINUE\n"
       "? ",
       titleColours({50, 27})},
      {{"4"},
       "   **SPECIAL FEATURES OF THE COMPLETE PROGRAM***\n\n" + std::string(kFeaturesFirstPart) +
           "? ",
       titleColours({48})},
      // The first wait repeats its own line; Enter there adds the second part, and the screen
      // scrolls the title away.
      {{"4", ""},
       kFeaturesFirstPart + featuresSecondPart() + "   PRESS THE RETURN/ENTER KEY TO CONTINUE\n? ",
       "F"},
      {{"4", "", ""}, helpMenu, helpMenuColours},
      {{"5"},
       "   **HELP WITH DISPLAYING OR DELETING INFORMATION\n"
       "\n"
       "   By pressing #4- You can DISPLAY property by owners last name\n"
       "   and all of the original information will follow. At end\n"
       "   of display you have the option to return to MAIN MENU or\n"
       "   delete information. Just follow the prompts for delete option.\n"
       "   TO SEE AN EXAMPLE OF STORED INFORMATION TYPE IN MORVANE.\n"
       "\n"
       "   PRESS THE RETURN/ENTER KEY TO CONTINUE\n"
       "? ",
       titleColours({49}) + "F\nF\nF\nF\nF\n" + std::string(59, 'E') + "F"},
      {{"6"},
       "        **HELP WITH END PROGRAM**\n"
       "\n"
       "        THE ONLY THING TO REMEMBER HERE IS TO SAVE YOUR FILE!!!\n"
       "        AT THE COMPUTER PROMPT SAVE INFORMATION TO THE ESTATE\n"
       "        FILE\n"
       "\n"
       "        PRESS THE RETURN/ENTER KEY TO CONTINUE\n"
       "? ",
       titleColours({33})},
      // The calendar's page, for 8 and 10, prints its wait line once.
      {{"8", "X", "Y"}, calendarPage + "? X\n? Y\n? ", titleColours({47})},
      {{"10", "X", "Y"}, calendarPage + "? X\n? Y\n? ", titleColours({47})},
      {{"8", "X", ""}, helpMenu, helpMenuColours},
      {{"9"},
       "        **HELP WITH COUNT OF CAMPERS BY SITE NUMBER**\n"
       "\n"
       "   Choosing option #9- will give a tally of the number of campers\n"
       "   by site number. That is the computer will tell you how many\n"
       "   campers there are and how many there are in each site. Holding\n"
       "   the return key down will allow you to move from one site to\n"
       "   another. If you pass the number you are interested in - finish the\n"
       "   'quick scan'and choose option # 9 again- but go slower the next time!\n"
       "   This option provides you with some important features and will\n"
       "   also tell you how many total campers are currently scheduled!\n"
       "   It's helpful to occasionally scan site numbers and schedule in those sites\n"
       "   with the least number of campers. This helps balance the load.\n"
       "\n"
       "   Press enter to return to main menu\n"
       "? ",
       titleColours({54})},
      // The campers' page: Enter shows the main menu, any other answer the calendar's page.
      {{"9", ""}, kMenu, kMenuColours},
      {{"9", "X"}, calendarPage + "? ", titleColours({47})},
      {{"9", "X", ""}, helpMenu, helpMenuColours},
  };
  for (const HelpCase& c : cases) {
    // Names the case by its answers from the main menu on. An empty answer leaves a trailing
    // comma, so "6, 1, X, " is the case that ends in Enter and "6, 1, X" the one still waiting.
    std::string trace = "6";
    for (const std::string& answer : c.answers) trace += ", " + answer;
    SCOPED_TRACE(trace);
    // A new program for each case, so that no screen contents or position in the menus carry over
    // from the one before.
    ProgramRun run;
    run.run(help(c.answers));
    EXPECT_TRUE(screenIs(run.console(), c.screen, c.colours));
  }
}

// Pins the order of the two checks. Values of 0 or less and of 11 or more get only a new prompt,
// even when fractional, as -0.5 and 11.5 show; a fraction between those bounds, such as 0.5 or
// 2.5, gets a blank row and the selection line again. An empty answer behaves like 0.
TEST(HelpDialogue, OutOfRangeChoicesAskSilentlyFractionsRepeatTheMessage) {
  ProgramRun run;
  // The nine answers and two repeated messages carry the text from row 16 to a 29th row. Four rows
  // therefore scroll off, and the calendar line, printed on row 13, is expected on row 9.
  run.run(help({"0", "2.5", "11", "12", "-1", "", "-0.5", "11.5", "0.5"}));
  // The answers from 11.5 on scroll the screen up by four rows.
  EXPECT_EQ(rows(run.console(), 9, 25),
            "         8-- CALENDAR BY MONTH AND YEAR - ANY MONTH AND YEAR!!!!\n"
            "\n"
            "         SELECT BY NUMBER ONLY!!\n"
            "? 0\n"
            "? 2.5\n"
            "\n"
            "         SELECT BY NUMBER ONLY!!\n"
            "? 11\n"
            "? 12\n"
            "? -1\n"
            "?\n"
            "? -0.5\n"
            "? 11.5\n"
            "? 0.5\n"
            "\n"
            "         SELECT BY NUMBER ONLY!!\n"
            "?");
  // The upper end of the fraction range, in a run of its own: nothing scrolls here, so the answer
  // stays on row 16 where the menu first asked.
  ProgramRun more;
  more.run(help({"10.5"}));
  // The open prompt is expected as a bare question mark, without the blank that the whole-screen
  // comparisons write after it.
  EXPECT_EQ(rows(more.console(), 16, 19),
            "? 10.5\n"
            "\n"
            "         SELECT BY NUMBER ONLY!!\n"
            "?");
}

// Page four has two waits whose lines differ by one word, "THE". A wrong answer must bring back
// the line of the wait being answered, not that of the other.
TEST(HelpDialogue, PageFourWaitsRepeatTheirOwnLines) {
  ProgramRun first;
  first.run(help({"4", "X"}));
  // The title, its blank row and the first part end on row 18 with the wait line, so the refused
  // answer is on row 19 and nothing has scrolled yet.
  EXPECT_EQ(rows(first.console(), 17, 21),
            "\n"
            "   PRESS RETURN/ENTER KEY TO CONTINUE\n"
            "? X\n"
            "   PRESS RETURN/ENTER KEY TO CONTINUE\n"
            "?");
  ProgramRun second;
  // Enter passes the first wait, so X answers the second one.
  second.run(help({"4", "", "X"}));
  // The second wait already stands on rows 24 and 25. Its repeat scrolls the screen by two more
  // rows, which puts the refused answer on row 23 and the new prompt on the last row.
  EXPECT_EQ(rows(second.console(), 21, 25),
            "\n"
            "   PRESS THE RETURN/ENTER KEY TO CONTINUE\n"
            "? X\n"
            "   PRESS THE RETURN/ENTER KEY TO CONTINUE\n"
            "?");
}

}  // namespace
}  // namespace domuscan::testing
