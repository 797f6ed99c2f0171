#pragma once
// The main menu as every pass draws it, for the tests that pass through it, and the delete
// screen with the save reminder that several paths lead to.
#include <cstddef>
#include <string>

namespace domuscan::testing {

// Rows 1 to 15, each ending in "\n"; the prompt row (row 16) follows.
inline const std::string kMenuRows =
    "                        ░░{DOMUSCAN}░░\n"
    "\n"
    "              YOUR REAL-ESTATE COMPANY NAME, ADDRESS, ETC. IS PUT HERE\n"
    "                             AGENT NAME, ETC.\n"
    "\n"
    "                      ╤╤╤╤╤~╤╤╤╤╤╤╤╤╤╤╤~╤╤╤╤~╤╤╤╤~╤╤╤╤~╤╤\n"
    "                   ** ENTER INFORMATION WITH CAPS LOCK ON!! **\n"
    "\n"
    "   ►1--LOAD ESTATE FILE TO MEMORY - REQUIRED WHEN FIRST TURNING COMPUTER ON\n"
    "    2--ADD ESTATE (PROPERTY) TO FILE\n"
    "    3--MODIFY ESTATE'S INFO. - OR RETRIEVE ESTATE INFO. BY OWNER LAST NAME\n"
    "    4--DISPLAY OR DELETE AN ESTATE\n"
    "    5--END PROGRAM\n"
    "    6--HELP WITH DOMUSCAN PROGRAM\n"
    "    7--CALENDAR ANY YEAR AND MONTH\n";
inline const std::string kMenuPrompt = "    SELECT NUMBER 1 TO 7 ? ";
// The menu waiting for the choice.
inline const std::string kMenu = kMenuRows + kMenuPrompt;
// The prompt row with the choice typed, ending in "\n".
inline std::string menuChoiceRow(const std::string& choice) { return kMenuPrompt + choice + "\n"; }
// Rows `first` to 15 of the menu, each ending in "\n": what stays in view once the rows printed
// below it have pushed the top rows away.
inline std::string menuRowsFrom(int first) {
  std::size_t at = 0;
  for (int row = 1; row < first; ++row) at = kMenuRows.find('\n', at) + 1;
  return kMenuRows.substr(at);
}

// The colours of rows 1 to 15, each ending in "\n", and of the whole menu waiting for the choice.
inline const std::string kMenuColourRows =
    "F\nF\n" + std::string(70, 'E') + "F\n" + std::string(45, 'E') + "F\nF\n" +
    std::string(57, 'C') + "F\n" + std::string(62, 'C') + "F\nF\nF\nF\nF\nF\nF\nF\nF\n";
inline const std::string kMenuColours = kMenuColourRows + std::string(27, 'E') + "F";
// The colours of the prompt row with the choice typed: yellow up to the answer, ending in "\n".
inline std::string menuChoiceColours(const std::string& choice) {
  return std::string(27 + choice.size(), 'E') + "F\n";
}

// The delete screen down to its question, rows 1 to 9, each ending in "\n"; the answer row
// follows.
inline const std::string kDeleteRows =
    "\n"
    "\n"
    "                             DELETE OPTION\n"
    "\n"
    "    To delete property it requires saving the deletion to the file.\n"
    "    Simply type in 'ESTATE' at the prompt and the info. will be\n"
    "    eliminated.\n"
    "\n"
    "    If you want to delete press enter, if not type 'N' and press enter.\n";
inline const std::string kDeleteColours = "F\nF\n" + std::string(42, 'C') + "F";
// The save reminder after a confirmed delete, rows 11 to 14; its answer row follows.
inline const std::string kReminderRows =
    "REMINDER: IF YOU FORGOT TO WRITE  THE FILE TO DISK:\n"
    "ALL OF YOUR CHANGES WILL BE LOST!!!!!\n"
    "DO YOU WANT TO WRITE THE FILE NOW?\n"
    "enter 'Y' for yes or 'N' for no.\n";
// The delete screen and the reminder down to the reminder's first answer row.
inline const std::string kDeleteAndReminderColours =
    kDeleteColours + "\nF\nF\nF\nF\nF\nF\nF\nF\nF\n" + std::string(34, 'E') + "F\n" +
    std::string(32, 'E') + "F\nEEF";

// The find dialogue's card of the listing SMITH (12 ELM ST, PORTLAND) that the screen tests add
// and load, from the owner question to the look-for-another question, each row ending in "\n";
// `priceAndComments` is what follows "ASKING PRICE-COMMENTS", its row end or rows included.
inline std::string smithCard(const std::string& priceAndComments) {
  return "TO SEE PROPERTY, TYPE IN LAST NAME OF OWNER/MORTAGE OWNER\n"
         "FOR AN EXAMPLE- TYPE IN MORVANE\n"
         "? SMITH\n"
         "\n"
         "SMITH,LOAN TYPE:VA\n"
         "(207)555-1234\n"
         "TYPE OF PROPERTY:H\n"
         "12 ELM ST\n"
         "PORTLAND,ME.04101\n"
         "\n"
         "ASKING PRICE-COMMENTS" +
         priceAndComments +
         "AGE: 25 ,SCHOOLS:LHS\n"
         "NUMBER BEDROOMS/BATHROOMS:3/2\n"
         "LOOK FOR ANOTHER ESTATE WITH SAME OWNER LAST NAME- 'Y'=YES, 'N'=NO\n";
}

}  // namespace domuscan::testing
