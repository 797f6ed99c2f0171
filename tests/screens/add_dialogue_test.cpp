// Menu choice 2: entering listings field by field, the length rules, the closing question and the
// full table.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/menu_screen.h"
#include "tests/support/program_run.h"

namespace domuscan::testing {
namespace {

// The fifteen answers of a listing that passes every length rule, and its line in the file.
const std::vector<std::string> kSmith = {
    "SMITH", "VA",  "12 ELM ST", "PORTLAND",     "ME", "04101", "207",         "555-1234",
    "H",     "3/2", "200000",    "QUIET STREET", "25", "LHS",   "WELL. SEPTIC"};
// The line does not keep the order of the questions: the twelve texts come first, and the price
// and the age, asked eleventh and thirteenth, close it as numbers with a blank on either side. The
// answer about services, "WELL. SEPTIC", has no place in the line.
const std::string kSmithLine =
    "SMITH,VA,12 ELM ST,PORTLAND,ME,04101,207,555-1234,H,3/2,QUIET STREET,LHS, 200000  25 \r\n";

// The question of each field, in the order the fields are asked.
const std::vector<std::string> kQuestions = {
    "LAST NAME OF OWNER OR MORTAGE HOLDER",
    "TYPE OF LOAN - VA, FHA, OWNER FINANCE, ETC.",
    "STREET ADDRESS",
    "CITY",
    "STATE--USE 2 LETTER ABBREVIATION:",
    "ZIP CODE",
    "PHONE--AREA CODE- ENTER 000 IF AREA CODE NOT KNOWN:",
    "PHONE NUMBER-8 CHARACTERS, INCLUDING DASH",
    "ENTER 'H' FOR HOUSE, 'A' FOR APARTMENT, 'L' FOR LAND.",
    "NUMBER BEDROOMS/BATHROOMS",
    "ENTER ASKING PRICE FOR PROPERTY",
    "ENTER COMMENTS ABOUT PROPERTY- BE BRIEF!!-ONE OR TWO LINES- NO COMMAS",
    "AGE OF PROPERTY - IN YEARS",
    "ENTER SHOOL SYSTEMS - EXAMPLE - OAK GROVE. LHS. ETC- REMEMBER- NO COMMAS!!",
    "ENTER SERVICES- WELL. SEPTIC., ETC.- NO COMMAS"};

// The last `count` rows of kSmith entered, each ending in "\n": every question with its answer
// row below it, then the closing question.
std::string smithEnteredRows(int count) {
  // Fifteen questions with their answers and the closing question make 31 rows. kSmith is indexed
  // by the position in kQuestions, so a field added to or moved in one list must change in the
  // other too.
  std::vector<std::string> lines;
  for (std::size_t field = 0; field < kQuestions.size(); ++field) {
    lines.push_back(kQuestions[field]);
    lines.push_back("? " + kSmith[field]);
  }
  lines.emplace_back("DO YOU WANT TO ADD ANOTHER PROPERTY- 'Y'=YES, 'N'=NO");
  std::string out;
  // Counting back from the end gives the part still visible after scrolling: 22 starts at index 9,
  // the row "? ME", and 8 at index 23, the row "? QUIET STREET". A count above 31 wraps the
  // unsigned start past the end, so the result is empty instead of the whole dialogue.
  for (std::size_t line = lines.size() - static_cast<std::size_t>(count); line < lines.size();
       ++line) {
    out += lines[line] + "\n";
  }
  return out;
}

// A file of `count` listings with the owners OWNER1, OWNER2, ...
std::string estateOf(int count) {
  std::string file;
  for (int n = 1; n <= count; ++n) {
    // Owner and street number both carry n, so the listings stay distinguishable, and no owner is
    // SMITH, the name the tests search for after adding their own listing. The fields follow the
    // order of kSmithLine: twelve texts, then price and age.
    file += "OWNER" + std::to_string(n) + ",VA," + std::to_string(n) +
            " MAIN ST,PORTLAND,ME,04101,207,555-1234,H,3/2,NICE,LHS, 100000  10 \r\n";
  }
  return file + kEndMarker;
}

// A refusal prints its message and then repeats the whole question, which sets the length rules
// apart from the refusals of the line input tested further down. The dialogue with its refusals is
// longer than the 25 rows of the screen, so two runs check it in halves.
TEST(AddDialogue, EveryLengthRuleRefusesOnceAndAsksAgain) {
  // The script stops after the accepted zip code, which leaves the area code question waiting at
  // the bottom of the screen. The second run replays these keys first, because it is a new program
  // that starts at the titles.
  const std::vector<Key> upToAreaCode =
      passTitles() +
      answers({"2", "S", "SMITH", "VA", "12 ELM ST", "PORTLAND", "MAINE", "ME", "0410", "04101"});
  ProgramRun first;
  first.run(upToAreaCode);
  // The choice stands on row 16 and the dialogue adds 23 rows, 39 in all. Fourteen scroll away, so
  // the screen begins with row 15 of the menu.
  EXPECT_TRUE(screenIs(first.console(),
                       menuRowsFrom(15) + menuChoiceRow("2") +
                           "LAST NAME OF OWNER OR MORTAGE HOLDER\n"
                           "? S\n"
                           "NAME MUST HAVE AT LEAST TWO LETTERS\n"
                           "LAST NAME OF OWNER OR MORTAGE HOLDER\n"
                           "? SMITH\n"
                           "TYPE OF LOAN - VA, FHA, OWNER FINANCE, ETC.\n"
                           "? VA\n"
                           "STREET ADDRESS\n"
                           "? 12 ELM ST\n"
                           "CITY\n"
                           "? PORTLAND\n"
                           "STATE--USE 2 LETTER ABBREVIATION:\n"
                           "? MAINE\n"
                           "USE 2 LETTER POSTAL ABBREVIATION:\n"
                           "STATE--USE 2 LETTER ABBREVIATION:\n"
                           "? ME\n"
                           "ZIP CODE\n"
                           "? 0410\n"
                           "ZIP CODE MUST BE 5 DIGITS\n"
                           "ZIP CODE\n"
                           "? 04101\n"
                           "PHONE--AREA CODE- ENTER 000 IF AREA CODE NOT KNOWN:\n"
                           "? ",
                       "F\n" + std::string(28, 'E') + "F"));

  ProgramRun second;
  // Of the answers added here, "2071" has four characters where three are asked and "5551234"
  // lacks the dash, so each costs one extra round. The expected 25 rows begin exactly at "? 2071",
  // just below the question on which the first run ended.
  second.run(upToAreaCode + answers({"2071", "207", "5551234", "555-1234", "H", "3/2", "200000",
                                     "QUIET STREET", "25", "LHS", "WELL. SEPTIC"}));
  EXPECT_TRUE(
      screenIs(second.console(),
               "? 2071\n"
               "AREA CODE HAS 3 DIGITS\n"
               "PHONE--AREA CODE- ENTER 000 IF AREA CODE NOT KNOWN:\n"
               "? 207\n"
               "PHONE NUMBER-8 CHARACTERS, INCLUDING DASH\n"
               "? 5551234\n"
               "PHONE# SHOULD BE 8 CHARACTERS, COUNTING THE DASH! IF NO PHONE ENTER 000-0000\n"
               "PHONE NUMBER-8 CHARACTERS, INCLUDING DASH\n"
               "? 555-1234\n"
               "ENTER 'H' FOR HOUSE, 'A' FOR APARTMENT, 'L' FOR LAND.\n"
               "? H\n"
               "NUMBER BEDROOMS/BATHROOMS\n"
               "? 3/2\n"
               "ENTER ASKING PRICE FOR PROPERTY\n"
               "? 200000\n"
               "ENTER COMMENTS ABOUT PROPERTY- BE BRIEF!!-ONE OR TWO LINES- NO COMMAS\n"
               "? QUIET STREET\n"
               "AGE OF PROPERTY - IN YEARS\n"
               "? 25\n"
               "ENTER SHOOL SYSTEMS - EXAMPLE - OAK GROVE. LHS. ETC- REMEMBER- NO COMMAS!!\n"
               "? LHS\n"
               "ENTER SERVICES- WELL. SEPTIC., ETC.- NO COMMAS\n"
               "? WELL. SEPTIC\n"
               "DO YOU WANT TO ADD ANOTHER PROPERTY- 'Y'=YES, 'N'=NO\n"
               "? ",
               "F"));
}

// The fields come back from the file as typed; refused entries on either side of each length
// rule leave no trace, and the blanks around an entry do not count.
TEST(AddDialogue, ListingSavedLoadedInAFreshProgramAndFound) {
  ProgramRun entering;
  // The state shows the pattern: "MAI" is too long, "M" too short, and "  12  " passes because it
  // is two characters once the blanks are dropped. The rules look at length alone, so "12" is
  // taken as a state and "ABCDE" as a zip code. The owner's name has a lower limit of two, which
  // "" and "S" miss and "OX" just meets.
  entering.run(passTitles() +
               answers({"2",        "",     "S",   "OX",      "OWNER FINANCE", "1 A ST",
                        "ALFRED",   "MAI",  "M",   "  12  ",  "0410",          "041011",
                        "ABCDE",    "2071", "20",  "000",     "5551234",       "555-12345",
                        "000-0000", "L",    "0/0", "1234567", "NO WELL YET",   "0.5",
                        "NONE",     "NONE", "N",   "ESTATE"}));
  const std::string file = entering.readFile("ESTATE");
  // The age typed as "0.5" is written as " .5 ", without the leading zero, since numbers are
  // formatted again on saving while the texts are copied as entered.
  EXPECT_EQ(file,
            "OX,OWNER FINANCE,1 A ST,ALFRED,12,ABCDE,000,000-0000,L,0/0,NO WELL YET,NONE, 1234567 "
            " .5 \r\n" +
                kEndMarker);

  ProgramRun finding;
  // The second program has its own table, so the card below can come only from the bytes the first
  // one saved. Choice 1 has to load them before choice 4 can find the owner.
  finding.writeFile("ESTATE", file);
  finding.run(passTitles() + answers({"1", "ESTATE", "4", "OX"}));
  EXPECT_TRUE(
      screenIs(finding.console(),
               menuRowsFrom(7) + menuChoiceRow("4") +
                   "TO SEE PROPERTY, TYPE IN LAST NAME OF OWNER/MORTAGE OWNER\n"
                   "FOR AN EXAMPLE- TYPE IN MORVANE\n"
                   "? OX\n"
                   "\n"
                   "OX,LOAN TYPE:OWNER FINANCE\n"
                   "(000)000-0000\n"
                   "TYPE OF PROPERTY:L\n"
                   "1 A ST\n"
                   "ALFRED,12.ABCDE\n"
                   "\n"
                   "ASKING PRICE-COMMENTS 1234567 /NO WELL YET\n"
                   "AGE: .5 ,SCHOOLS:NONE\n"
                   "NUMBER BEDROOMS/BATHROOMS:0/0\n"
                   "LOOK FOR ANOTHER ESTATE WITH SAME OWNER LAST NAME- 'Y'=YES, 'N'=NO\n"
                   "? ",
               std::string(62, 'C') + "F\nF\nF\nF\nF\nF\nF\nF\nF\n" + std::string(28, 'E') + "F"));
}

// Entries the line input itself refuses are asked again there, without the dialogue's prompt.
TEST(AddDialogue, RefusedEntriesAreAskedAgainWithoutThePrompt) {
  // The comma splits the entry into two items where the question takes one, so the line input
  // refuses it before the dialogue can apply its length rule. This is why the questions tell the
  // user to use no commas.
  const std::vector<Key> keys = passTitles() + answers({"2", "SMITH, JONES", "SMITH"});
  ProgramRun text;
  text.run(keys);
  EXPECT_EQ(rows(text.console(), 17, 23),
            "LAST NAME OF OWNER OR MORTAGE HOLDER\n"
            "? SMITH, JONES\n"
            "\n"
            "Redo from start\n"
            "? SMITH\n"
            "TYPE OF LOAN - VA, FHA, OWNER FINANCE, ETC.\n"
            "?");

  ProgramRun number;
  // The price is read as a number, and "200K" is not one. The keys still contain the refused name
  // from above, but by now the dialogue has scrolled, so the seven rows of interest are the last
  // ones of the screen.
  number.run(keys + answers({"VA", "12 ELM ST", "PORTLAND", "ME", "04101", "207", "555-1234", "H",
                             "3/2", "200K", "200000"}));
  EXPECT_EQ(rows(number.console(), 19, 25),
            "ENTER ASKING PRICE FOR PROPERTY\n"
            "? 200K\n"
            "\n"
            "Redo from start\n"
            "? 200000\n"
            "ENTER COMMENTS ABOUT PROPERTY- BE BRIEF!!-ONE OR TWO LINES- NO COMMAS\n"
            "?");
}

// The first run stops at the owner question of the second listing, which shows that "Y" starts the
// fields again without drawing the menu. The second run goes on to save both listings.
TEST(AddDialogue, AnotherListingWithY) {
  const std::vector<Key> keys = passTitles() + answers({"2"}) + answers(kSmith);
  ProgramRun run;
  run.run(keys + answers({"Y"}));
  EXPECT_TRUE(screenIs(run.console(),
                       smithEnteredRows(22) + "? Y\n"
                                              "LAST NAME OF OWNER OR MORTAGE HOLDER\n"
                                              "? ",
                       "F"));

  // Both listings reach the file, in the order entered; empty texts and numbers are kept empty.
  ProgramRun saved;
  // The empty answers show which fields have no length rule: loan type, street, city, property
  // type, bedrooms, comments, schools and services. Price and age are numbers, so the empty price
  // is stored as 0, and the age of -12.5 is accepted as it is.
  saved.run(keys + answers({"Y", "JONES", "", "", "", "NH", "03101", "603", "555-9876", "", "", "",
                            "", "-12.5", "", "", "N", "ESTATE"}));
  // The five commas after the phone number enclose four empty texts: property type, bedrooms,
  // comments and schools. A negative number has its sign where a positive one has the leading
  // blank, hence " 0 -12.5 ".
  EXPECT_EQ(saved.readFile("ESTATE"),
            kSmithLine + "JONES,,,,NH,03101,603,555-9876,,,,, 0 -12.5 \r\n" + kEndMarker);
  EXPECT_TRUE(screenIs(saved.console(), kMenu, kMenuColours));
}

// "N" does not write anything by itself. It leads to the question for the file name, and the first
// run stops there to show that no file exists yet; only the run that answers it finds the listing
// on disk and the menu on the screen.
TEST(AddDialogue, NSavesThroughTheSaveQuestion) {
  const std::vector<Key> keys = passTitles() + answers({"2"}) + answers(kSmith);
  ProgramRun run;
  run.run(keys + answers({"N"}));
  EXPECT_TRUE(screenIs(run.console(),
                       smithEnteredRows(23) + "? N\n"
                                              "    NAME OF FILE TO WRITE- ENTER - ESTATE? ",
                       "F"));
  EXPECT_FALSE(std::filesystem::exists(run.folder() / "ESTATE"));

  ProgramRun saved;
  saved.run(keys + answers({"N", "ESTATE"}));
  EXPECT_EQ(saved.readFile("ESTATE"), kSmithLine + kEndMarker);
  EXPECT_TRUE(screenIs(saved.console(), kMenu, kMenuColours));
}

// Any other answer shows the menu without saving; the listing stays in memory.
TEST(AddDialogue, OtherAnswersShowTheMenuWithoutSaving) {
  // The answer is compared whole and with its case: "y" and "n" do not count as the capitals, and
  // "NO" is not taken for "N". Each answer gets a new program, so an earlier pass cannot affect
  // the next.
  for (const char* answer : {"y", "n", "", "NO"}) {
    ProgramRun run;
    run.run(passTitles() + answers({"2"}) + answers(kSmith) + answers({answer}));
    EXPECT_TRUE(screenIs(run.console(), kMenu, kMenuColours)) << "answer [" << answer << "]";
    EXPECT_FALSE(std::filesystem::exists(run.folder() / "ESTATE")) << "answer [" << answer << "]";
  }
  ProgramRun run;
  // Finding SMITH through choice 4, with no file loaded, proves that the listing is still in the
  // table after the menu returns. Rows 15 and 16 are the first two of its card once the screen has
  // scrolled.
  run.run(passTitles() + answers({"2"}) + answers(kSmith) + answers({"y", "4", "SMITH"}));
  EXPECT_EQ(rows(run.console(), 15, 16), "SMITH,LOAN TYPE:VA\n(207)555-1234");
}

// With 200 listings loaded the dialogue refuses before its first question. It then falls through
// into the find question instead of returning to the menu, so the next line typed is taken as an
// owner to look for.
TEST(AddDialogue, FullTableGoesOnIntoFind) {
  ProgramRun run;
  run.writeFile("ESTATE", estateOf(200));
  run.run(passTitles() + answers({"1", "ESTATE", "2"}));
  EXPECT_TRUE(screenIs(run.console(),
                       kMenu + "2\n"
                               "FILE IS FULL--CANNOT ADD RECORDS\n"
                               "TO SEE PROPERTY, TYPE IN LAST NAME OF OWNER/MORTAGE OWNER\n"
                               "FOR AN EXAMPLE- TYPE IN MORVANE\n"
                               "? ",
                       kMenuColourRows + menuChoiceColours("2") + "F"));
}

// The 200th listing fills the table: "Y" then finds the table full, and the find that follows
// shows the listing just added in slot 200.
TEST(AddDialogue, ListingThatFillsTheTableThenYLeadsIntoFind) {
  ProgramRun run;
  run.writeFile("ESTATE", estateOf(199));
  // The 199 loaded listings leave one free slot, which kSmith takes. After "Y" the answer "SMITH"
  // goes to the find question; if the dialogue still asked for fields, it would be read as the
  // owner of a 201st listing.
  run.run(passTitles() + answers({"1", "ESTATE", "2"}) + answers(kSmith) + answers({"Y", "SMITH"}));
  EXPECT_TRUE(screenIs(run.console(),
                       smithEnteredRows(8) +
                           "? Y\n"
                           "FILE IS FULL--CANNOT ADD RECORDS\n" +
                           smithCard(" 200000 /QUIET STREET\n") + "? ",
                       "F"));
}

}  // namespace
}  // namespace domuscan::testing
