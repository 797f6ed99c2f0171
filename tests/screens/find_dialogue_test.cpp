// Menu choice 4: finding one owner's listings, walking them, the options and the delete screen.
#include <optional>
#include <string>
#include <vector>

#include "console/line_input.h"
#include "dialogs/dialogues.h"
#include "store/data_file.h"
#include "store/posix_folder.h"
#include "store/property_table.h"
#include "tests/support/menu_screen.h"
#include "tests/support/program_run.h"

namespace domuscan::testing {
namespace {

// Ten listings: MORVANE in slots 2, 5 and 9, near misses in slots 4 and 6. Slot 1's comments are
// too long for the rest of their row, slot 5's fill it to column 80 exactly.
const std::string kLine1 =
    "SMITH,VA,12 ELM ST,PORTLAND,ME,04101,207,555-1234,H,3/2,"
    "SUNNY CORNER LOT WITH NEW ROOF AND FURNACE. FENCED YARD. TWO CAR GARAGE. CLOSE TO LAKE AND "
    "SHOPS.,LHS, 200000  25 \r\n";
const std::string kLine2 =
    "MORVANE,FHA,4 OAK RD,BATH,ME,04530,207,555-0001,H,4/2.5,QUIET STREET,OAK GROVE,"
    " 150000  10 \r\n";
const std::string kLine3 =
    "HALE,VA,77 PINE ST,SACO,ME,04072,207,555-0003,H,3/1,NEW KITCHEN,SHS, 98000  40 \r\n";
const std::string kLine4 =
    "MORVANES,VA,5 BAY ST,KITTERY,ME,03904,207,555-0004,H,2/1,HARBOR VIEW,KHS, 210000  60 \r\n";
const std::string kLine5 =
    "MORVANE,OWNER FINANCE,9 MILL LN,BRUNSWICK,ME,04011,000,000-0000,L,0/0,"
    "WOODED ACRES ON THE RIVER - SURVEYED - ROAD FRONT,NONE, 42500.5  0 \r\n";
const std::string kLine6 =
    "morvane,VA,3 HILL RD,GORHAM,ME,04038,207,555-0006,H,3/2,FIXER UPPER,GHS, 75000  80 \r\n";
const std::string kLine7 =
    "BROWN,FHA,8 LAKE RD,WINDHAM,ME,04062,207,555-0007,H,4/3,BIG LOT,WHS, 320000  5 \r\n";
const std::string kLine8 =
    "JONES,VA,6 MAIN ST,BIDDEFORD,ME,04005,207,555-0008,A,1/1,DOWNTOWN,BHS, 89000  30 \r\n";
const std::string kLine9 =
    "MORVANE,VA,1 SHORE DR,YORK,ME,03909,207,555-0009,A,2/1,NEAR BEACH,YHS,-1500  3.5 \r\n";
const std::string kLine10 =
    "WELLS,VA,2 FARM RD,NAPLES,ME,04055,207,555-0010,H,5/3,HORSE BARN,LRHS, 450000  120 \r\n";
std::string estate(const std::vector<std::string>& lines) {
  std::string file;
  for (const std::string& line : lines) file += line;
  return file + kEndMarker;
}

const std::string kEstate =
    estate({kLine1, kLine2, kLine3, kLine4, kLine5, kLine6, kLine7, kLine8, kLine9, kLine10});

// The keys that load the fixture and then run the given answers from the menu on.
std::vector<Key> loadThen(std::initializer_list<std::string_view> lines) {
  return passTitles() + answers({"1", "ESTATE"}) + answers(lines);
}

// The search for SMITH down to the look-for-another question: the comments of slot 1 are too long
// for the rest of their row and start on the next.
const std::string kSmithShown = smithCard(
    " 200000 /\n"
    "SUNNY CORNER LOT WITH NEW ROOF AND FURNACE. FENCED YARD. TWO CAR GARAGE. CLOSE T\n"
    "O LAKE AND SHOPS.\n");

// An answer's row as the screen holds it: "? " and the entry, trailing blanks cut.
std::string answerRow(std::string_view entry) {
  return entry.empty() ? std::string("?") : "? " + std::string(entry);
}

// The find dialogue run on its own, from the top of a cleared screen in the menu's colours, so
// that what it prints last before the menu clears the screen can be seen.
struct DialogueRun {
  TextConsole console;
  ScriptedKeyboard keyboard;
  LineInput input{console, keyboard};
  PropertyTable table;
  Context context{console, input, table, currentFolder()};

  explicit DialogueRun(std::string_view estateFile) {
    console.setColor(15, 1, 7);
    console.setViewport(1, 25);
    console.clearScreen();
    table.setUp();
    readTableText(estateFile, table);
  }
  // Where the dialogue led, or nothing when it still waits for keys after the script.
  std::optional<Next> find(const std::vector<Key>& keys) {
    keyboard.add(keys);
    try {
      return findDialogue(context);
    } catch (const ScriptEnded&) {
      return std::nullopt;
    }
  }
};

TEST(FindDialogue, ListingWithLongCommentsMovesThemToTheNextRowAndWraps) {
  ProgramRun run;
  run.writeFile("ESTATE", kEstate);
  run.run(loadThen({"4", "SMITH"}));
  EXPECT_TRUE(screenIs(run.console(), menuRowsFrom(9) + menuChoiceRow("4") + kSmithShown + "? ",
                       "F\nF\nF\nF\nF\nF\nF\n" + std::string(28, 'E') + "F"));
}

// Slots 2, 5 and 9 one below the other; the near misses in slots 4 and 6 are passed over.
TEST(FindDialogue, ThreeListingsOfOneOwnerWalkedToTheEnd) {
  DialogueRun run(kEstate);
  EXPECT_EQ(run.find(answers({"MORVANE", "Y", "Y", "Y", ""})), Next::MainMenu);
  EXPECT_TRUE(screenIs(run.console,
                       "9 MILL LN\n"
                       "BRUNSWICK,ME.04011\n"
                       "\n"
                       "ASKING PRICE-COMMENTS 42500.5 /WOODED ACRES ON THE RIVER - SURVEYED - "
                       "ROAD FRONT\n"
                       "AGE: 0 ,SCHOOLS:NONE\n"
                       "NUMBER BEDROOMS/BATHROOMS:0/0\n"
                       "LOOK FOR ANOTHER ESTATE WITH SAME OWNER LAST NAME- 'Y'=YES, 'N'=NO\n"
                       "? Y\n"
                       "\n"
                       "MORVANE,LOAN TYPE:VA\n"
                       "(207)555-0009\n"
                       "TYPE OF PROPERTY:A\n"
                       "1 SHORE DR\n"
                       "YORK,ME.03909\n"
                       "\n"
                       "ASKING PRICE-COMMENTS-1500 /NEAR BEACH\n"
                       "AGE: 3.5 ,SCHOOLS:YHS\n"
                       "NUMBER BEDROOMS/BATHROOMS:2/1\n"
                       "LOOK FOR ANOTHER ESTATE WITH SAME OWNER LAST NAME- 'Y'=YES, 'N'=NO\n"
                       "? Y\n"
                       "NO SUCH PROPERTY ON FILE!\n"
                       "\n"
                       "press enter to return to main menu\n"
                       "?\n",
                       "F"));
  EXPECT_EQ(run.console.foreground(), 15);
}

TEST(FindDialogue, FirstOfSeveralListingsComesFromTheFirstSlot) {
  DialogueRun run(kEstate);
  run.find(answers({"MORVANE"}));
  EXPECT_EQ(rows(run.console, 1, 15),
            "TO SEE PROPERTY, TYPE IN LAST NAME OF OWNER/MORTAGE OWNER\n"
            "FOR AN EXAMPLE- TYPE IN MORVANE\n"
            "? MORVANE\n"
            "\n"
            "MORVANE,LOAN TYPE:FHA\n"
            "(207)555-0001\n"
            "TYPE OF PROPERTY:H\n"
            "4 OAK RD\n"
            "BATH,ME.04530\n"
            "\n"
            "ASKING PRICE-COMMENTS 150000 /QUIET STREET\n"
            "AGE: 10 ,SCHOOLS:OAK GROVE\n"
            "NUMBER BEDROOMS/BATHROOMS:4/2.5\n"
            "LOOK FOR ANOTHER ESTATE WITH SAME OWNER LAST NAME- 'Y'=YES, 'N'=NO\n"
            "?");
}

// Names are compared exactly; an empty table finds nothing, not even the empty name. The
// message stays until Enter; a text there is no number and is asked again.
TEST(FindDialogue, NoMatchWaitsForEnter) {
  const struct {
    std::string estateFile;
    std::string name;
  } cases[] = {{kEstate, "smith"},
               {kEstate, "MORVAN"},
               {kEstate, ""},
               {kEndMarker, ""},
               {kEndMarker, "SMITH"}};
  for (const auto& c : cases) {
    DialogueRun run(c.estateFile);
    const std::string shown =
        "TO SEE PROPERTY, TYPE IN LAST NAME OF OWNER/MORTAGE OWNER\n"
        "FOR AN EXAMPLE- TYPE IN MORVANE\n"
        "? " +
        c.name +
        "\nNO SUCH PROPERTY ON FILE!\n"
        "\n"
        "press enter to return to main menu\n";
    EXPECT_EQ(run.find(answers({c.name})), std::nullopt);
    EXPECT_TRUE(screenIs(run.console, shown + "? ", "F")) << "name [" << c.name << "]";
    DialogueRun answered(c.estateFile);
    EXPECT_EQ(answered.find(answers({c.name, "OK", ""})), Next::MainMenu);
    EXPECT_TRUE(screenIs(answered.console, shown + "? OK\n\nRedo from start\n?\n", "F"))
        << "name [" << c.name << "]";
    EXPECT_EQ(answered.console.cursorRow(), 11);
  }
}

TEST(FindDialogue, EndOfTheWalkShowsTheMenuAgain) {
  ProgramRun run;
  run.writeFile("ESTATE", kEstate);
  run.run(loadThen({"4", "MORVANE", "Y", "Y", "Y", ""}));
  EXPECT_TRUE(screenIs(run.console(), kMenu, kMenuColours));
}

TEST(FindDialogue, WrongAnswerAtLookForAnotherGoesToTheOptionsInYellow) {
  ProgramRun run;
  run.writeFile("ESTATE", kEstate);
  run.run(loadThen({"4", "SMITH", "y"}));
  EXPECT_TRUE(screenIs(
      run.console(),
      menuRowsFrom(14) + menuChoiceRow("4") + kSmithShown +
          "? y\n"
          "ANSWER 'Y' OR 'N'\n"
          "\n"
          " OPTIONS: 1-- RETURN TO MAIN MENU\n"
          "          2-- DELETE PROPERTY FROM SYSTEM\n"
          "? ",
      // The rows opened by the line ends after the colour change are blank in yellow.
      "F\nF\n" + std::string(28, 'E') + "F\nF\nF\nF\nF\nF\nF\nF\nF\nF\nF\nF\nF\nF\nF\nF\n" +
          "F\nF\nF\nF\n" + std::string(33, 'E') + "F\nE\nE"));
}

TEST(FindDialogue, OtherAnswersAtLookForAnotherAlsoGoToTheOptions) {
  for (const char* answer : {"", "YES", "n"}) {
    DialogueRun run(kEstate);
    run.find(answers({"HALE", answer}));
    EXPECT_EQ(rows(run.console, 15, 20), answerRow(answer) +
                                             "\n"
                                             "ANSWER 'Y' OR 'N'\n"
                                             "\n"
                                             " OPTIONS: 1-- RETURN TO MAIN MENU\n"
                                             "          2-- DELETE PROPERTY FROM SYSTEM\n"
                                             "?")
        << "answer [" << answer << "]";
    EXPECT_EQ(run.console.cell(18, 2).attribute.foreground(), 14);
  }
}

TEST(FindDialogue, OptionsAfterNInWhite) {
  DialogueRun run(kEstate);
  run.find(answers({"HALE", "N"}));
  EXPECT_EQ(rows(run.console, 15, 18),
            "? N\n"
            " OPTIONS: 1-- RETURN TO MAIN MENU\n"
            "          2-- DELETE PROPERTY FROM SYSTEM\n"
            "?");
  EXPECT_EQ(run.console.cell(16, 2).attribute.foreground(), 15);
}

// Only an option equal to 2 leads to the delete screen; every other value shows the menu.
TEST(FindDialogue, OptionsOtherThanTwoShowTheMenu) {
  for (const char* option : {"1", "2.5", "1.9999", "3", "0", "", "-2"}) {
    DialogueRun run(kEstate);
    EXPECT_EQ(run.find(answers({"HALE", "N", option})), Next::MainMenu) << "option " << option;
    EXPECT_EQ(run.table.count(), 10);
    EXPECT_EQ(run.console.foreground(), 15);
    EXPECT_EQ(rows(run.console, 18, 19), answerRow(option) + "\n") << "option " << option;
  }
}

TEST(FindDialogue, OptionThatIsNoNumberIsAskedAgainWithoutTheOptions) {
  DialogueRun run(kEstate);
  EXPECT_EQ(run.find(answers({"HALE", "N", "2X"})), std::nullopt);
  EXPECT_EQ(rows(run.console, 16, 22),
            " OPTIONS: 1-- RETURN TO MAIN MENU\n"
            "          2-- DELETE PROPERTY FROM SYSTEM\n"
            "? 2X\n"
            "\n"
            "Redo from start\n"
            "?\n");
}

TEST(FindDialogue, OptionTwoPointZeroShowsTheDeleteScreen) {
  ProgramRun run;
  run.writeFile("ESTATE", kEstate);
  run.run(loadThen({"4", "SMITH", "N", "2.0"}));
  EXPECT_TRUE(screenIs(run.console(), kDeleteRows + "? ", kDeleteColours));
}

// Enter alone deletes the listing shown; the reminder follows and its save writes the table.
TEST(FindDialogue, DeleteConfirmedWithEnterRemovesTheListingAndReminds) {
  ProgramRun run;
  run.writeFile("ESTATE", kEstate);
  run.run(loadThen({"4", "MORVANE", "Y", "N", "2", ""}));
  EXPECT_TRUE(screenIs(run.console(), kDeleteRows + "?\n" + kReminderRows + "? ",
                       kDeleteAndReminderColours));

  ProgramRun saved;
  saved.writeFile("ESTATE", kEstate);
  saved.run(loadThen({"4", "MORVANE", "Y", "N", "2", "", "Y", "ESTATE"}));
  EXPECT_TRUE(screenIs(saved.console(), kMenu, kMenuColours));
  EXPECT_EQ(saved.readFile("ESTATE"),
            estate({kLine1, kLine2, kLine3, kLine4, kLine6, kLine7, kLine8, kLine9, kLine10}));
}

TEST(FindDialogue, DeleteOfTheLastListingShortensTheTableOnly) {
  DialogueRun run(kEstate);
  run.find(answers({"WELLS", "N", "2", ""}));
  ASSERT_EQ(run.table.count(), 9);
  EXPECT_EQ(run.table.recordAt(9).streetAddress, "1 SHORE DR");
}

// Any answer but Enter alone at the delete screen keeps the listing: a later delete and save
// writes the file with it.
TEST(FindDialogue, DeleteAnsweredOtherwiseKeepsTheListing) {
  for (const char* answer : {"N", "Y", " X"}) {
    ProgramRun run;
    run.writeFile("ESTATE", kEstate);
    run.run(loadThen({"4", "MORVANE", "Y", "N", "2", answer}));
    EXPECT_TRUE(screenIs(run.console(), kMenu, kMenuColours)) << "answer [" << answer << "]";

    ProgramRun saved;
    saved.writeFile("ESTATE", kEstate);
    saved.run(loadThen({"4", "MORVANE", "Y", "N", "2", answer, "4", "MORVANE", "Y", "Y", "N", "2",
                        "", "Y", "ESTATE"}));
    EXPECT_EQ(saved.readFile("ESTATE"),
              estate({kLine1, kLine2, kLine3, kLine4, kLine5, kLine6, kLine7, kLine8, kLine10}))
        << "answer [" << answer << "]";
  }
}

}  // namespace
}  // namespace domuscan::testing
