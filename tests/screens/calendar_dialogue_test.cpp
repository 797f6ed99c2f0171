// Menu choice 7: the confirmation, the year and month prompts, the two-month screens and the
// restart at the title screens, run from the program's entry.
#include <filesystem>
#include <string>

#include "tests/support/menu_screen.h"
#include "tests/support/program_run.h"

namespace domuscan::testing {
namespace {

// The main menu as the first pass draws it, up to the choice typed on row 16.
std::string menuWithChoice(const std::string& choice) {
  return kMenuRows + kMenuPrompt + choice + "\n";
}

// Row 16 is yellow as far as the choice reaches.
std::string menuColours(std::size_t row16) {
  return kMenuColourRows + std::string(row16, 'E') + "F\n";
}

// The month prompt: 140 characters, the first 80 on one row and the rest on the next.
constexpr const char* kMonthPrompt =
    "ENTER NUMBER FOR MONTH, EX. 1 = JAN, 2 = FEB, 3 = MAR, 4 = APR, 5 = MAY 6 = JUN,\n"
    " 7 = JUL, 8 = AUG, etc. 11 = NOV AND DEC; AND ***TO EXIT***!\n";

std::vector<Key> calendar(std::string_view year) {
  return passTitles() + answers({"7", "Y"}) + answers({year});
}

TEST(CalendarDialogue, YearPromptInLightRedThenMonthPromptInYellow) {
  ProgramRun run;
  run.run(calendar("2024"));
  EXPECT_TRUE(screenIs(run.console(),
                       menuWithChoice("7") +
                           "ENTER 'Y' TO PULL UP CALENDAR 'N' TO RETURN TO MAIN MENU\n"
                           "? Y\n"
                           "ENTER THE YEAR (ALL FOUR DIGITS) ? 2024\n" +
                           kMonthPrompt + "? ",
                       menuColours(28) + "F\nF\n" + std::string(39, 'C') + "F\nE\n" +
                           std::string(60, 'E') + "F\nEEF"));
}

TEST(CalendarDialogue, YearOutOfRangeAsksAgainWithTheWholePromptInLightRed) {
  ProgramRun run;
  run.run(calendar("40000") + answers({"2024"}));
  // The month prompt's second row reaches row 25, so the screen scrolls up by one; the row it
  // opens takes the yellow in force.
  const std::string menu = menuWithChoice("7");
  EXPECT_TRUE(screenIs(run.console(),
                       menu.substr(menu.find('\n') + 1) +
                           "ENTER 'Y' TO PULL UP CALENDAR 'N' TO RETURN TO MAIN MENU\n"
                           "? Y\n"
                           "ENTER THE YEAR (ALL FOUR DIGITS) ? 40000\n"
                           "\n"
                           "Overflow\n"
                           "Redo from start\n"
                           "ENTER THE YEAR (ALL FOUR DIGITS) ? 2024\n" +
                           kMonthPrompt + "? ",
                       menuColours(28).substr(2) + "F\nF\n" + std::string(40, 'C') + "F\nF\n" +
                           std::string(8, 'C') + "F\n" + std::string(15, 'C') + "F\n" +
                           std::string(39, 'C') + "F\nE\n" + std::string(60, 'E') + "F\nE"));
}

// A number too large with text behind it: its "Overflow" line all the same.
TEST(CalendarDialogue, OverflowLineAlsoWithTextBehindTheYear) {
  ProgramRun run;
  run.run(calendar("1E400A") + answers({"2024"}));
  EXPECT_NE(screenText(run.console())
                .find("ENTER THE YEAR (ALL FOUR DIGITS) ? 1E400A\n"
                      "\n"
                      "Overflow\n"
                      "Redo from start\n"
                      "ENTER THE YEAR (ALL FOUR DIGITS) ? 2024\n"),
            std::string::npos)
      << screenText(run.console());
}

TEST(CalendarDialogue, DeclinedConfirmationShowsTheMainMenu) {
  for (const char* answer : {"N", "", "y"}) {
    ProgramRun run;
    run.run(passTitles() + answers({"7", answer}));
    EXPECT_TRUE(screenIs(run.console(), menuWithChoice(""), menuColours(27))) << answer;
  }
}

// Each pass clears the screen in yellow and shows the title, the two weekday headers and the
// grid, with the next month prompt below; the whole screen stays yellow.
TEST(CalendarDialogue, TwoMonthsThenTheMonthPromptAgain) {
  struct Case {
    const char* year;
    const char* month;
    const char* calendar;  // rows 1 to 7
  };
  const Case cases[] = {
      {"2024", "1",
       "    JANUARY                 2024    FEBRUARY                2024\n"
       "    SUN MON TUE WED THU FRI SAT    SUN MON TUE WED THU FRI SAT\n"
       "          1   2   3   4   5   6                     1   2   3\n"
       "      7   8   9  10  11  12  13     4   5   6   7   8   9  10\n"
       "     14  15  16  17  18  19  20    11  12  13  14  15  16  17\n"
       "     21  22  23  24  25  26  27    18  19  20  21  22  23  24\n"
       "     28  29  30  31                25  26  27  28  29\n"},
      {"2023", "9",
       "    SEPTEMBER               2023    OCTOBER                 2023\n"
       "    SUN MON TUE WED THU FRI SAT    SUN MON TUE WED THU FRI SAT\n"
       "                          1   2     1   2   3   4   5   6   7\n"
       "      3   4   5   6   7   8   9     8   9  10  11  12  13  14\n"
       "     10  11  12  13  14  15  16    15  16  17  18  19  20  21\n"
       "     17  18  19  20  21  22  23    22  23  24  25  26  27  28\n"
       "     24  25  26  27  28  29  30    29  30  31\n"},
      // A year of fewer than four digits is that year, right-aligned in its four columns.
      {"88", "3",
       "    MARCH                     88    APRIL                     88\n"
       "    SUN MON TUE WED THU FRI SAT    SUN MON TUE WED THU FRI SAT\n"
       "          1   2   3   4   5   6                     1   2   3\n"
       "      7   8   9  10  11  12  13     4   5   6   7   8   9  10\n"
       "     14  15  16  17  18  19  20    11  12  13  14  15  16  17\n"
       "     21  22  23  24  25  26  27    18  19  20  21  22  23  24\n"
       "     28  29  30  31                25  26  27  28  29  30\n"},
  };
  for (const Case& c : cases) {
    ProgramRun run;
    run.run(calendar(c.year) + answers({c.month}));
    EXPECT_TRUE(screenIs(run.console(),
                         std::string(c.calendar) + "\n\n" + std::string(kMonthPrompt) + "? ", "E"))
        << "year " << c.year << ", month " << c.month;
  }
}

TEST(CalendarDialogue, ThirtyOneDaysFromASaturdayReachTheSixthRow) {
  // March 2025 starts on a Saturday; April 2025 ends in the fifth row.
  ProgramRun run;
  run.run(calendar("2025") + answers({"3"}));
  EXPECT_EQ(rows(run.console(), 3, 10),
            "                              1             1   2   3   4   5\n"
            "      2   3   4   5   6   7   8     6   7   8   9  10  11  12\n"
            "      9  10  11  12  13  14  15    13  14  15  16  17  18  19\n"
            "     16  17  18  19  20  21  22    20  21  22  23  24  25  26\n"
            "     23  24  25  26  27  28  29    27  28  29  30\n"
            "     30  31\n"
            "\n"
            "ENTER NUMBER FOR MONTH, EX. 1 = JAN, 2 = FEB, 3 = MAR, 4 = APR, 5 = MAY 6 = JUN,");
}

// November 2024 starts on a Friday, December 2024 on a Sunday.
constexpr const char* kNovemberDecember2024 =
    "    NOVEMBER                2024    DECEMBER                2024\n"
    "    SUN MON TUE WED THU FRI SAT    SUN MON TUE WED THU FRI SAT\n"
    "                          1   2     1   2   3   4   5   6   7\n"
    "      3   4   5   6   7   8   9     8   9  10  11  12  13  14\n"
    "     10  11  12  13  14  15  16    15  16  17  18  19  20  21\n"
    "     17  18  19  20  21  22  23    22  23  24  25  26  27  28\n"
    "     24  25  26  27  28  29  30    29  30  31\n"
    "\n"
    "\n";

// The title screen again below the last calendar: its title in the calendar's yellow, the
// version line and the prompt in white.
constexpr const char* kTitleBelowCalendar =
    "\n\n\n\n"
    "                             DOMUSCAN-!!!\n"
    "                     (VERSION 1.0)-DEMONSTRATION PROGRAM\n"
    "\n\n\n\n\n\n\n\n"
    "press enter to continue? ";

TEST(CalendarDialogue, ElevenDrawsNovemberAndDecemberThenTheTitleScreenBelow) {
  ProgramRun run;
  run.run(calendar("2024") + answers({"11"}));
  EXPECT_TRUE(screenIs(run.console(), std::string(kNovemberDecember2024) + kTitleBelowCalendar,
                       "E\n\n\n\n\n\n\n\n\n\n\n\n\n\n" + std::string(56, 'F') +
                           "E\n\n\n\n\n\n\n\n\n" + std::string(25, 'F') + "E"));
}

TEST(CalendarDialogue, PassesGoOnWhileEntriesAreTenOrLess) {
  ProgramRun run;
  run.run(calendar("2024") + answers({"4", "4", "10"}));
  EXPECT_EQ(rows(run.console(), 1, 1),
            "    OCTOBER                 2024    NOVEMBER                2024");
  EXPECT_EQ(rows(run.console(), 10, 12), std::string(kMonthPrompt) + "?");
}

TEST(CalendarDialogue, PassesEndAfterEnteringFourFourEleven) {
  ProgramRun run;
  run.run(calendar("2024") + answers({"4", "4", "11"}));
  EXPECT_TRUE(screenIs(run.console(), std::string(kNovemberDecember2024) + kTitleBelowCalendar));
}

TEST(CalendarDialogue, MonthsOutsideOneToTwelveAskAgain) {
  ProgramRun run;
  run.run(calendar("2024") + answers({"0"}));
  EXPECT_EQ(rows(run.console(), 20, 25), std::string(kMonthPrompt) + "? 0\n" + kMonthPrompt + "?");

  ProgramRun later;
  later.run(calendar("2024") + answers({"13", "-1", "1"}));
  EXPECT_EQ(rows(later.console(), 1, 1),
            "    JANUARY                 2024    FEBRUARY                2024");
}

TEST(CalendarDialogue, TwelveDrawsDecemberBesideJanuaryOfTheNextYearAndEnds) {
  ProgramRun run;
  run.run(calendar("2024") + answers({"12"}));
  EXPECT_TRUE(screenIs(run.console(),
                       "    DECEMBER                2024    JANUARY                 2025\n"
                       "    SUN MON TUE WED THU FRI SAT    SUN MON TUE WED THU FRI SAT\n"
                       "      1   2   3   4   5   6   7                 1   2   3   4\n"
                       "      8   9  10  11  12  13  14     5   6   7   8   9  10  11\n"
                       "     15  16  17  18  19  20  21    12  13  14  15  16  17  18\n"
                       "     22  23  24  25  26  27  28    19  20  21  22  23  24  25\n"
                       "     29  30  31                    26  27  28  29  30  31\n"
                       "\n"
                       "\n" +
                           std::string(kTitleBelowCalendar)));
}

TEST(CalendarDialogue, YearsWiderThanFourColumnsGrowTheirField) {
  ProgramRun run;
  run.run(calendar("-1988") + answers({"11"}));
  EXPECT_EQ(rows(run.console(), 1, 1),
            "    NOVEMBER                %-1988    DECEMBER                %-1988");

  // December of the last year has no January after it: 12 is asked again there.
  ProgramRun last;
  last.run(calendar("32767") + answers({"12", "11"}));
  EXPECT_EQ(rows(last.console(), 1, 1),
            "    NOVEMBER                %32767    DECEMBER                %32767");
}

TEST(CalendarDialogue, TheRestartEmptiesTheTable) {
  const std::vector<Key> addListing =
      answers({"2", "MORVANE", "VA", "12 ELM STREET", "PORTLAND", "ME", "04101", "207", "555-0148",
               "H", "3/2", "100000", "QUIET", "10", "OAK GROVE", "WELL", "X"});
  {
    ProgramRun run;
    run.run(passTitles() + addListing + answers({"4", "MORVANE"}));
    EXPECT_NE(screenText(run.console()).find("LOOK FOR ANOTHER ESTATE"), std::string::npos);
  }
  // The listing is not saved: the reminder comes before the restart, and "N" lets it go.
  ProgramRun run;
  run.run(passTitles() + addListing + answers({"7", "Y", "2024", "11", "N"}) + passTitles() +
          answers({"4", "MORVANE"}));
  const std::string screen = screenText(run.console());
  EXPECT_NE(screen.find("NO SUCH PROPERTY ON FILE!"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("LOOK FOR ANOTHER ESTATE"), std::string::npos) << screen;
}

// Listings not saved: the save reminder comes below the last calendar before the restart, its
// first two lines in the calendar's yellow, the question and the first answer row yellow too.
TEST(CalendarDialogue, ReminderBeforeTheRestartWhenListingsAreNotSaved) {
  const std::vector<Key> toReminder =
      passTitles() +
      answers({"2",        "MORVANE", "VA",  "12 ELM STREET", "PORTLAND", "ME", "04101",     "207",
               "555-0148", "H",       "3/2", "100000",        "QUIET",    "10", "OAK GROVE", "WELL",
               "X",        "7",       "Y",   "2024",          "11"});
  ProgramRun run;
  run.run(toReminder + answers({"y"}));
  EXPECT_EQ(rows(run.console(), 8, 16),
            "\n"
            "\n"
            "REMINDER: IF YOU FORGOT TO WRITE  THE FILE TO DISK:\n"
            "ALL OF YOUR CHANGES WILL BE LOST!!!!!\n"
            "DO YOU WANT TO WRITE THE FILE NOW?\n"
            "enter 'Y' for yes or 'N' for no.\n"
            "? y\n"
            "?\n");
  // Rows 10 to 14 yellow; the second "? " white, on cells the calendar cleared in yellow.
  const std::string colours = screenColours(run.console());
  std::size_t row10 = 0;
  for (int row = 1; row < 10; ++row) row10 = colours.find('\n', row10) + 1;
  EXPECT_EQ(colours.substr(row10, 14), "E\nE\nE\nE\nE\nFFE\n") << colours;

  // "Y" saves, then the title screens come again in the calendar's yellow.
  ProgramRun saved;
  saved.run(toReminder + answers({"Y", "ESTATE"}));
  EXPECT_EQ(saved.readFile("ESTATE"),
            "MORVANE,VA,12 ELM STREET,PORTLAND,ME,04101,207,555-0148,H,3/2,QUIET,OAK GROVE, "
            "100000  10 \r\n" +
                kEndMarker);
  int title = 0;
  for (int row = 1; row <= 25; ++row) {
    if (rows(saved.console(), row, row) == "                             DOMUSCAN-!!!") title = row;
  }
  ASSERT_NE(title, 0) << screenText(saved.console());
  EXPECT_EQ(saved.console().cell(title, 30).attribute.foreground(), 14);

  // A save that fails there: its report, then the main menu with the listing still in the table.
  ProgramRun failed;
  std::filesystem::create_directory(failed.folder() / "ESTATE");
  failed.run(toReminder + answers({"Y", "ESTATE"}) + typed("Q") + answers({"4", "MORVANE"}));
  EXPECT_NE(screenText(failed.console()).find("MORVANE,LOAN TYPE:VA"), std::string::npos)
      << screenText(failed.console());
}

}  // namespace
}  // namespace domuscan::testing
