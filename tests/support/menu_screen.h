#pragma once
// The main menu as every pass draws it, for the tests that pass through it.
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

// The colours of rows 1 to 15, each ending in "\n", and of the whole menu waiting for the choice.
inline const std::string kMenuColourRows =
    "F\nF\n" + std::string(70, 'E') + "F\n" + std::string(45, 'E') + "F\nF\n" +
    std::string(57, 'C') + "F\n" + std::string(62, 'C') + "F\nF\nF\nF\nF\nF\nF\nF\nF\n";
inline const std::string kMenuColours = kMenuColourRows + std::string(27, 'E') + "F";

}  // namespace domuscan::testing
