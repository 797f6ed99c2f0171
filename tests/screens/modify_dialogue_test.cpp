// Menu choice 3 run from the program's entry: the record card, the look-for-another question, the
// modify menu in rows 10 to 21, the change groups in rows 20 to 25 and the not-found screen.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/program_run.h"

namespace domuscan::testing {
namespace {

// Rows of an expected screen by number; a later entry for the same row replaces an earlier one.
using Rows = std::vector<std::pair<int, std::string>>;

// Lays the parts over 25 blank rows in the order given and joins the rows with line ends. The last
// row gets none, so the text of row 25 ends the string. With {kCardA, jones}, for example, row 2
// comes from jones and rows 3 to 8 stay those of kCardA.
std::string screen(std::initializer_list<Rows> parts) {
  std::vector<std::string> lines(25);
  for (const Rows& part : parts) {
    // Rows count from 1, so row 25 goes to lines[24]. The index is not checked, so a row number
    // must lie in 1 to 25.
    for (const auto& [row, text] : part) lines[static_cast<std::size_t>(row - 1)] = text;
  }
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) out += (i > 0 ? "\n" : "") + lines[i];
  return out;
}

// A run of one colour for the colour maps. The letter is the foreground colour as a hexadecimal
// digit: E is yellow (14), F bright white (15). The count must not be negative, because the cast
// to size_t would turn it into a huge length.
std::string cells(char colour, int count) {
  return std::string(static_cast<std::size_t>(count), colour);
}

// A listing runs name, loan type, street, city, state, zip, area code, phone, property type,
// bedrooms/baths, comments, schools, then price and age as two numbers with blanks and no comma
// between them. Two listings share the name MORVANE, with ASHWORTH between them, so that a search
// can go on to a second match and then run out. ASHWORTH has items long enough to break the rows
// of the card.
const std::string kFile =
    "MORVANE,VA,12 OAK ST,SALEM,VA,24153,540,555-1234,H,3/2,QUIET STREET,OAK GROVE, 200000  25 \r\n"
    "ASHWORTH,OWNER FINANCE WITH TEN PERCENT DOWN AND A BALLOON PAYMENT IN YEAR5,"
    "1402 NORTH RIVERBEND PARKWAY,CHRISTIANSBURG,VA,24073,540,555-1234,"
    "HOUSE WITH DETACHED WORKSHOP,4/2.5,"
    "BRICK RANCH ON A QUIET CUL-DE-SAC. NEW ROOF AND FURNACE. FENCED YARD WITH GARDEN. "
    "TWO CAR GARAGE. NICE,BLACKSBURG HIGH SCHOOL. AUBURN MIDDLE. MARGARET BEEKS ELEM.,"
    " 1250000  3.5 \r\n"
    "MORVANE,FHA,9 ELM RD,ROANOKE,VA,24012,540,555-9876,A,2/1,NEAR BUS LINE,CAVE SPRING, 85000  40 "
    "\r\n" +
    kEndMarker;

// Into the modify dialogue with the three listings above loaded, answering the search and on.
std::vector<Key> modify(std::initializer_list<std::string_view> lines) {
  // Choice 1 loads ESTATE and choice 3 opens the dialogue, so the first of the lines answers the
  // search for a last name. A test has to put the file in place with writeFile before it runs
  // these keys.
  return passTitles() + answers({"1", "ESTATE", "3"}) + answers(lines);
}

// Into the modify menu for the first of MORVANE's listings, then the menu choice and on.
std::vector<Key> modifyMenuAnswers(const std::vector<std::string_view>& lines) {
  std::vector<Key> keys = modify({"MORVANE", "N"});
  for (std::string_view line : lines) keys = keys + typed(line) + Key::named(KeyName::Enter);
  return keys;
}

// The card of the first listing in kFile. Rows 1 and 4 are not named and so stay blank. Tests lay
// their changed rows over this card, so an edit here shifts the expected screen of each of them.
const Rows kCardA = {
    {2, "         MORVANE,LOAN TYPE:VA,(540)555-1234,"},
    {3, "         12 OAK ST,SALEM,VA,24153"},
    {5, "         ASKING PRICE: 200000"},
    {6, "         AGE 25 /SCHOOLS:OAK GROVE"},
    {7, "         NUMBER BEDROOMS/BATHROOMS: 3/2,TYPE OF PORPERTY:H"},
    {8, "COMMENTS:QUIET STREET"},
};
// Card rows 2 and 3 are yellow from column 1 on: tab(10) writes its blanks in yellow.
const std::string kCardAColours = "F\n" + cells('E', 44) + "F\n" + cells('E', 33) + "F\nF";

// An empty answer gives the screen that is still waiting at the question. The blank after the
// question mark belongs to the prompt, so the answer starts right behind it.
Rows lookForAnother(const std::string& answer) {
  return {{23, "   look for another property with same last name of owner- Y= YES, N= NO"},
          {24, "   enter N if you want to modify information? " + answer}};
}

// The choice is part of row 18 because it stays readable there while the change groups work in
// rows 20 to 25. Rows 15, 16 and 19 are blank.
Rows modifyMenu(const std::string& choice) {
  return {
      {10, "OPTIONS: 1-- CHANGE NAME/LOAN TYPE      2-- CHANGE ADDRESS/PHONE"},
      {11, "         3-- CHANGE PRICE/DESCRIPTION   4-- CHANGE AGE/SCHOOLS"},
      {12, "         5-- CHANGE BEDROOMS/BATHS      6-- ACCEPT AS SHOWN / SAVE"},
      {13, "         7-- RETURN TO MAIN MENU            **if you make changes "},
      {14, "                                              save them!!**"},
      {17, "                        CHOICE-SELECT BY NUMBER!"},
      {18, "? " + choice},
  };
}

// Card A, the yellow menu over it (with the choice typed on row 18), and row 19 on white.
std::string cardAndMenuColours(const std::string& choice) {
  // The card's map ends on row 4, so the six line ends lead to row 10, the first menu row, with 64
  // yellow cells. The three line ends after row 14 skip the blank rows 15 and 16. Row 18 is yellow
  // for "? " plus the choice: 3 cells for "9", 2 for an empty one. The map stops on row 19, so a
  // caller adds "\n" before it describes row 20.
  return kCardAColours + "\n\n\n\n\n\n" + cells('E', 64) + "F\n" + cells('E', 62) + "F\n" +
         cells('E', 66) + "F\n" + cells('E', 66) + "F\n" + cells('E', 59) + "F\n\n\n" +
         cells('E', 48) + "F\n" + cells('E', 2 + static_cast<int>(choice.size())) + "F\nF";
}

// MORVANE matches two listings; the search stops at the first one in the table, the VA loan, and
// asks whether to look further.
TEST(ModifyDialogue, CardOfAListingWithShortFields) {
  ProgramRun run;
  run.writeFile("ESTATE", kFile);
  run.run(modify({"MORVANE"}));
  EXPECT_TRUE(screenIs(run.console(), screen({kCardA, lookForAnother("")}), kCardAColours));
}

// An item that does not fit in the rest of its row starts at column 1 of the next. Row 2 holds 28
// characters and the loan type has 66, which passes 80, so it moves down. There 66 + 1 for the
// comma + 5 for "(540)" + 8 for the number make exactly 80. The comments are longer than a whole
// row, so they break after 80 characters, in the middle of the text.
TEST(ModifyDialogue, CardRowsTooLongGoWhereThePrintRulePutsThem) {
  ProgramRun run;
  run.writeFile("ESTATE", kFile);
  run.run(modify({"ASHWORTH"}));
  EXPECT_TRUE(screenIs(
      run.console(),
      screen({{
                  {2, "         ASHWORTH,LOAN TYPE:"},
                  // The phone number fills the row to column 80; the comma goes below.
                  {3,
                   "OWNER FINANCE WITH TEN PERCENT DOWN AND A BALLOON PAYMENT IN YEAR5,(540)"
                   "555-1234"},
                  {4, ","},
                  {5, "         1402 NORTH RIVERBEND PARKWAY,CHRISTIANSBURG,VA,24073"},
                  {7, "         ASKING PRICE: 1250000"},
                  {8, "         AGE 3.5 /SCHOOLS:"},
                  {9, "BLACKSBURG HIGH SCHOOL. AUBURN MIDDLE. MARGARET BEEKS ELEM."},
                  {10, "         NUMBER BEDROOMS/BATHROOMS: 4/2.5,TYPE OF PORPERTY:"},
                  {11, "HOUSE WITH DETACHED WORKSHOP"},
                  {12, "COMMENTS:"},
                  {13,
                   "BRICK RANCH ON A QUIET CUL-DE-SAC. NEW ROOF AND FURNACE. FENCED YARD WITH "
                   "GARDEN"},
                  {14, ". TWO CAR GARAGE. NICE"},
              },
              lookForAnother("")}),
      "F\n" + cells('E', 28) + "F\n" + cells('E', 80) + "\nEF\n" + cells('E', 61) + "F\nF"));
}

// While the menu waits, the viewport is rows 10 to 21. The card in rows 2 to 8 and the question in
// rows 23 and 24 lie outside it, which is why both are still on the screen.
TEST(ModifyDialogue, ModifyMenuSitsOverTheCard) {
  ProgramRun run;
  run.writeFile("ESTATE", kFile);
  run.run(modify({"MORVANE", "N"}));
  EXPECT_TRUE(screenIs(run.console(), screen({kCardA, modifyMenu(""), lookForAnother("N")}),
                       cardAndMenuColours("")));
  EXPECT_EQ(run.console().viewportTop(), 10);
  EXPECT_EQ(run.console().viewportBottom(), 21);
}

// The question takes a capital Y or N. A lower-case "y" is refused, and the refusal scrolls the
// whole screen by two rows: the question moves from row 23 to 21, and the name row of the card
// leaves at the top.
TEST(ModifyDialogue, WrongAnswerToLookForAnotherScrollsTheCardWithoutRedrawingIt) {
  ProgramRun run;
  run.writeFile("ESTATE", kFile);
  run.run(modify({"MORVANE", "y"}));
  EXPECT_TRUE(screenIs(run.console(),
                       screen({{
                           {1, "         12 OAK ST,SALEM,VA,24153"},
                           {3, "         ASKING PRICE: 200000"},
                           {4, "         AGE 25 /SCHOOLS:OAK GROVE"},
                           {5, "         NUMBER BEDROOMS/BATHROOMS: 3/2,TYPE OF PORPERTY:H"},
                           {6, "COMMENTS:QUIET STREET"},
                           {21,
                            "   look for another property with same last name of owner- Y= "
                            "YES, N= NO"},
                           {22, "   enter N if you want to modify information? y"},
                           {24, "ANSWER 'Y' OR 'N'"},
                           {25, "? "},
                       }}),
                       cells('E', 33) + "F"));

  // An empty answer is refused too and does not count as Y. The single Y after it therefore leads
  // to the second MORVANE; two searches would have ended at the not-found screen.
  ProgramRun again;
  again.writeFile("ESTATE", kFile);
  again.run(modify({"MORVANE", "", "Y"}));
  EXPECT_EQ(rows(again.console(), 2, 2), "         MORVANE,LOAN TYPE:FHA,(540)555-9876,");
}

// The whole screen at a moment of a choice: the card, the yellow menu over it with the choice,
// and rows 20 to 25 below, in their colours.
TEST(ModifyDialogue, TheBottomRowsOfAChoiceUnderTheCardAndTheMenu) {
  const struct {
    const char* what;
    std::vector<std::string_view> answers;  // the menu choice first
    Rows bottomRows;
    std::string bottomColours;  // after the card's and the menu's
  } cases[] = {
      // The look-for-another lines went with the first clear; the second clear wiped "? 2.5".
      {"a wrong choice, then one that is no whole number",
       {"9", "2.5"},
       {{20, "CHOOSE BY NUMBER: 1,2,3,4,5,6,7 ONLY!"}, {21, "? "}},
       ""},
      // Rows 20 to 25 were cleared in the menu's yellow; the group prints in white.
      {"group 1 asks in the bottom rows",
       {"1", "Y", "JONES"},
       {{20, "NEW LAST NAME- IF NO, ENTER- N, IF YES, ENTER- Y"},
        {21, "? Y"},
        {22, "NEW LAST NAME"},
        {23, "? JONES"},
        {24, "NEW LOAN TYPE- IF NO, ENTER- N, IF YES, ENTER- Y"},
        {25, "? "}},
       "\n" + cells('F', 48) + "E\nFFFE\n" + cells('F', 13) + "E\n" + cells('F', 7) + "E\n" +
           cells('F', 48) + "E\nFFE"},
      // Rows 1 to 19 stand still while rows 20 to 25 scroll; every bottom row was opened by a
      // scroll.
      {"group 2 scrolls within the bottom rows",
       {"2", "N", "", "BLACKSBURG", "Y", "", "y"},
       {{20, "NEW STATE"},
        {21, "? "},
        {22, "NEW ZIP CODE- IF NO, ENTER- N, IF YES, ENTER- Y"},
        {23, "? y"},
        {24, "NEW ZIP CODE"},
        {25, "? "}},
       ""},
      // Row 23 is the last row of the yellow clear, moved up by the two scrolls.
      {"group 3 refuses a price that is no number",
       {"3", "Y", "12A"},
       {{20, "ENTER PRICE AS EXAMPLE:200000- NO COMMAS"},
        {21, "ENTER NEW PRICE"},
        {22, "? 12A"},
        {24, "Redo from start"},
        {25, "? "}},
       "\n" + cells('F', 40) + "E\n" + cells('F', 15) + "E\nFFFFFE\nE\nF"},
  };
  for (const auto& c : cases) {
    ProgramRun run;
    run.writeFile("ESTATE", kFile);
    run.run(modifyMenuAnswers(c.answers));
    const std::string choice(c.answers.front());
    EXPECT_TRUE(screenIs(run.console(), screen({kCardA, modifyMenu(choice), c.bottomRows}),
                         cardAndMenuColours(choice) + c.bottomColours))
        << c.what;
  }
}

TEST(ModifyDialogue, AWholeNumberWrittenWithAPointIsAChoice) {
  ProgramRun wholeTwo;
  wholeTwo.writeFile("ESTATE", kFile);
  wholeTwo.run(modify({"MORVANE", "N", "", "2.0"}));
  EXPECT_EQ(rows(wholeTwo.console(), 18, 21),
            "?\n\nNEW STREET ADDRESS- IF NO, ENTER- N, IF YES, ENTER- Y\n?");
}

// The last N of the first run declines a new loan type, which ends group 1 and brings the card
// back with the look-for-another question.
TEST(ModifyDialogue, CardIsRedrawnAfterAGroupAndTheSearchKeepsItsFirstName) {
  // JONES is two letters shorter than MORVANE, so the yellow run of row 2 drops from 44 cells to
  // 42.
  const Rows jones = {{2, "         JONES,LOAN TYPE:VA,(540)555-1234,"}};
  const std::string jonesColours = "F\n" + cells('E', 42) + "F\n" + cells('E', 33) + "F\nF";
  ProgramRun run;
  run.writeFile("ESTATE", kFile);
  run.run(modify({"MORVANE", "N", "1", "Y", "JONES", "N"}));
  EXPECT_TRUE(screenIs(run.console(), screen({kCardA, jones, lookForAnother("")}), jonesColours));

  // The next search is still for MORVANE, from the slot after the one shown.
  ProgramRun next;
  next.writeFile("ESTATE", kFile);
  next.run(modify({"MORVANE", "N", "1", "Y", "JONES", "N", "Y"}));
  EXPECT_TRUE(screenIs(next.console(),
                       screen({{
                                   {2, "         MORVANE,LOAN TYPE:FHA,(540)555-9876,"},
                                   {3, "         9 ELM RD,ROANOKE,VA,24012"},
                                   {5, "         ASKING PRICE: 85000"},
                                   {6, "         AGE 40 /SCHOOLS:CAVE SPRING"},
                                   {7,
                                    "         NUMBER BEDROOMS/BATHROOMS: 2/1,TYPE OF "
                                    "PORPERTY:A"},
                                   {8, "COMMENTS:NEAR BUS LINE"},
                               },
                               lookForAnother("")}),
                       "F\n" + cells('E', 45) + "F\n" + cells('E', 34) + "F\nF"));

  // Choice 7 keeps the change in memory: a new search finds the listing under its new name.
  ProgramRun back;
  // After the group, N leads to the modify menu, 7 to the main menu and 3 into a new search.
  // ESTATE is not loaded again on the way, so JONES can come only from the table in memory.
  back.writeFile("ESTATE", kFile);
  back.run(modify({"MORVANE", "N", "1", "Y", "JONES", "N", "N", "7", "3", "JONES"}));
  EXPECT_TRUE(screenIs(back.console(), screen({kCardA, jones, lookForAnother("")}), jonesColours));
}

TEST(ModifyDialogue, GroupTwoChangesTheAddressOnly) {
  ProgramRun done;
  done.writeFile("ESTATE", kFile);
  done.run(modify({"MORVANE", "N", "2", "N", "", "BLACKSBURG", "Y", "", "y", "24060", "N", "N"}));
  // The state is stored empty; area code and phone kept by their "N".
  EXPECT_TRUE(
      screenIs(done.console(),
               screen({kCardA, {{3, "         12 OAK ST,BLACKSBURG,,24060"}}, lookForAnother("")}),
               "F\n" + cells('E', 44) + "F\n" + cells('E', 36) + "F\nF"));
}

// After the address, group 2 asks the area code and the phone number, each held to the add
// dialogue's length rule with its message; the card and then the saved file show them.
TEST(ModifyDialogue, GroupTwoChangesAreaCodeAndPhone) {
  ProgramRun area;
  area.writeFile("ESTATE", kFile);
  area.run(modify({"MORVANE", "N", "2", "N", "N", "N", "N", "Y", "20"}));
  // The question has scrolled out of rows 20 to 25 (row 19 is outside them and stays blank).
  EXPECT_TRUE(screenIs(area.console(),
                       screen({kCardA,
                               modifyMenu("2"),
                               {
                                   {20, "? Y"},
                                   {21, "NEW AREA CODE"},
                                   {22, "? 20"},
                                   {23, "AREA CODE HAS 3 DIGITS"},
                                   {24, "NEW AREA CODE"},
                                   {25, "? "},
                               }}),
                       cardAndMenuColours("2")));

  const std::vector<Key> toPhone =
      modify({"MORVANE", "N", "2", "N", "N", "N", "N", "Y", "20", "5400", "276", "", "555-12"});
  ProgramRun run;
  run.writeFile("ESTATE", kFile);
  run.run(toPhone);
  EXPECT_TRUE(screenIs(run.console(),
                       screen({kCardA,
                               modifyMenu("2"),
                               {
                                   {20, "?"},
                                   {21, "NEW PHONE NUMBER"},
                                   {22, "? 555-12"},
                                   {23,
                                    "PHONE# SHOULD BE 8 CHARACTERS, COUNTING THE DASH! IF NO "
                                    "PHONE ENTER 000-0000"},
                                   {24, "NEW PHONE NUMBER"},
                                   {25, "? "},
                               }}),
                       cardAndMenuColours("2")));

  ProgramRun card;
  card.writeFile("ESTATE", kFile);
  card.run(toPhone + answers({"555-6789"}));
  EXPECT_EQ(rows(card.console(), 2, 2), "         MORVANE,LOAN TYPE:VA,(276)555-6789,");

  ProgramRun saved;
  saved.writeFile("ESTATE", kFile);
  saved.run(toPhone + answers({"555-6789", "N", "6", "Y", "ESTATE"}));
  const std::string file = saved.readFile("ESTATE");
  EXPECT_EQ(file.substr(0, file.find("\r\n") + 2),
            "MORVANE,VA,12 OAK ST,SALEM,VA,24153,276,555-6789,H,3/2,QUIET STREET,OAK GROVE, "
            "200000  25 \r\n");
}

// Every question and new-value line of groups 2 to 5 as rows 20 to 25 show it at one moment of
// the group (group 1 is shown whole above); lines that scroll out of the rows are caught by an
// earlier moment.
TEST(ModifyDialogue, QuestionAndNewValueLinesOfEachGroup) {
  const struct {
    std::vector<std::string_view> answers;
    const char* bottomRows;
  } cases[] = {
      {{"2", "Y"},
       "NEW STREET ADDRESS- IF NO, ENTER- N, IF YES, ENTER- Y\n? Y\nNEW STREET ADDRESS\n?\n\n"},
      {{"2", "N", "Y"},
       "NEW STREET ADDRESS- IF NO, ENTER- N, IF YES, ENTER- Y\n? N\n"
       "NEW CITY- IF NO, ENTER- N, IF YES, ENTER- Y\n? Y\nNEW CITY\n?"},
      {{"3", "Y"},
       "CHANGE ASKING PRICE- IF NO, ENTER- N, IF YES, ENTER- Y\n? Y\n"
       "ENTER PRICE AS EXAMPLE:200000- NO COMMAS\nENTER NEW PRICE\n?\n"},
      {{"3", "N", "Y"},
       "CHANGE DESCRIPTIVE COMMENTS\nIF NO, ENTER- N, IF YES, ENTER- Y\n? Y\n"
       "ENTER NEW DESCRIPTION- BE BRIEF- DO NOT USE ANY COMMAS!\n"
       "SEPARATE STATEMENTS WITH A PERIOD\n?"},
      {{"4", "Y"}, "CHANGE AGE- IF NO, ENTER- N, IF YES- ENTER- Y\n? Y\nENTER AGE\n?\n\n"},
      {{"4", "Y", "5", "Y"},
       "? 5\nCHANGE SCHOOL SYSTEMS\n IF NO, ENTER- N, IF YES, ENTER- Y\n? Y\n"
       " ENTER NEW SCHOOL SYSTEMS- REMEMBER NO COMMAS!!\n?"},
      {{"5", "Y", "4/2.5"},
       "CHANGE NUMBER BEDROOMS/BATHS- IF NO, ENTER- N, IF YES, ENTER- Y\n? Y\n"
       "ENTER NUMBER BEDROOMS/BATHS AS EXAMPLE- 4/2.5\n? 4/2.5\n"
       "CHANGE PROPERTY TYPE - IF NO, ENTER- N, IF YES, ENTER- Y\n?"},
      {{"5", "Y", "4/2.5", "Y"},
       "ENTER NUMBER BEDROOMS/BATHS AS EXAMPLE- 4/2.5\n? 4/2.5\n"
       "CHANGE PROPERTY TYPE - IF NO, ENTER- N, IF YES, ENTER- Y\n? Y\n"
       "NEW PROPERTY TYPE- ENTER 'H'- HOUSE, 'A'- APARTMENT, 'L'-LAND\n?"},
  };
  for (const auto& c : cases) {
    ProgramRun run;
    run.writeFile("ESTATE", kFile);
    run.run(modifyMenuAnswers(c.answers));
    EXPECT_EQ(rows(run.console(), 20, 25), c.bottomRows) << "choice " << c.answers.front();
    // The card above the bottom rows stands still.
    EXPECT_EQ(rows(run.console(), 2, 2), "         MORVANE,LOAN TYPE:VA,(540)555-1234,");
  }
}

TEST(ModifyDialogue, GroupThreeTakesAPriceAfterARefusal) {
  ProgramRun done;
  done.writeFile("ESTATE", kFile);
  done.run(modify({"MORVANE", "N", "3", "Y", "12A", "189500", "Y", "NEW PAINT. LARGE LOT."}));
  EXPECT_TRUE(screenIs(
      done.console(),
      screen({kCardA,
              {{5, "         ASKING PRICE: 189500"}, {8, "COMMENTS:NEW PAINT. LARGE LOT."}},
              lookForAnother("")}),
      kCardAColours));
}

// The empty line after "Y" answers the number prompt, where it reads as 0 and replaces the age of
// 25. The N that follows leaves the schools as they were.
TEST(ModifyDialogue, GroupFourStoresZeroForAnEmptyAgeAndSkipsOnN) {
  ProgramRun run;
  run.writeFile("ESTATE", kFile);
  run.run(modify({"MORVANE", "N", "4", "Y", "", "N"}));
  EXPECT_TRUE(
      screenIs(run.console(),
               screen({kCardA, {{6, "         AGE 0 /SCHOOLS:OAK GROVE"}}, lookForAnother("")}),
               kCardAColours));
}

// The file name has to be typed in capitals: "estate" is refused and the prompt comes again on row
// 25. Before that, group 5 has changed the bedrooms and the type, with an empty line as its first
// yes.
TEST(ModifyDialogue, ChoiceSixRemindsAndSavesInTheBottomRows) {
  ProgramRun run;
  run.writeFile("ESTATE", kFile);
  run.run(modify({"MORVANE", "N", "5", "", "4/2.5", "Y", "L", "N", "6", "Y", "estate"}));
  EXPECT_TRUE(screenIs(
      run.console(),
      screen({kCardA,
              {{7, "         NUMBER BEDROOMS/BATHROOMS: 4/2.5,TYPE OF PORPERTY:L"}},
              modifyMenu("6"),
              {
                  {20, "ALL OF YOUR CHANGES WILL BE LOST!!!!!"},
                  {21, "DO YOU WANT TO WRITE THE FILE NOW?"},
                  {22, "enter 'Y' for yes or 'N' for no."},
                  {23, "? Y"},
                  {24, "    NAME OF FILE TO WRITE- ENTER - ESTATE? estate"},
                  {25, "    NAME OF FILE TO WRITE- ENTER - ESTATE? "},
              }}),
      cardAndMenuColours("6") + "\n" + cells('F', 37) + "E\nE\nE\nE\n" + cells('F', 49) + "E\nF"));

  // The same keys with the name in capitals write the file and return to the main menu. The first
  // line carries the new type and bedrooms in file order, type first; from ASHWORTH on, the end
  // marker included, the file must match the old one byte for byte.
  ProgramRun saved;
  saved.writeFile("ESTATE", kFile);
  saved.run(modify({"MORVANE", "N", "5", "", "4/2.5", "Y", "L", "N", "6", "Y", "ESTATE"}));
  const std::string firstLine =
      "MORVANE,VA,12 OAK ST,SALEM,VA,24153,540,555-1234,L,4/2.5,QUIET STREET,OAK GROVE, 200000  25 "
      "\r\n";
  EXPECT_EQ(saved.readFile("ESTATE"), firstLine + kFile.substr(kFile.find("ASHWORTH")));
  EXPECT_EQ(rows(saved.console(), 16, 16), "    SELECT NUMBER 1 TO 7 ?");
}

// In the first case ESTATE exists but choice 1 was never made, so the table is empty. In the
// second, the first Y finds the other MORVANE and the second Y finds nothing more.
TEST(ModifyDialogue, NotFoundScreenShowsTheCursorFromThenOn) {
  const std::string notFound = screen({{{2, "              NO PROPERY LISTED BY THAT LAST NAME"},
                                        {24, "press enter to return to main menu"},
                                        {25, "? "}}});
  // An empty table, and a further search after the last match, both end here.
  for (const std::vector<Key>& keys :
       {passTitles() + answers({"3", "MORVANE"}), modify({"MORVANE", "Y", "Y"})}) {
    ProgramRun run;
    run.writeFile("ESTATE", kFile);
    run.run(keys);
    EXPECT_TRUE(screenIs(run.console(), notFound, "F"));
    EXPECT_TRUE(run.console().cursorVisibleFlag());
  }

  // The wait for Enter reads a number, so "ABC" is refused. Ending the entry on row 25, passing a
  // row over and printing the message scroll the screen three times: the prompt line moves from
  // row 24 to 21, and the not-found line leaves at the top.
  ProgramRun redo;
  redo.run(passTitles() + answers({"3", "SMITH", "ABC"}));
  EXPECT_TRUE(screenIs(redo.console(),
                       screen({{{21, "press enter to return to main menu"},
                                {22, "? ABC"},
                                {24, "Redo from start"},
                                {25, "? "}}}),
                       "F"));

  // An empty line is accepted and leads back to the menu. The cursor flag is checked again there
  // because it must outlast the redrawing of the menu.
  ProgramRun menu;
  menu.run(passTitles() + answers({"3", "SMITH", ""}));
  EXPECT_EQ(rows(menu.console(), 16, 16), "    SELECT NUMBER 1 TO 7 ?");
  EXPECT_TRUE(menu.console().cursorVisibleFlag());
}

}  // namespace
}  // namespace domuscan::testing
