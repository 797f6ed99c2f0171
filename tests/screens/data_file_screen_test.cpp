// The load and save requests run from the program's entry, and the files they read and write.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/menu_screen.h"
#include "tests/support/program_run.h"

namespace domuscan::testing {
namespace {

std::string sampleFile() {
  std::ifstream in(DOMUSCAN_SOURCE_DIR "/demo_data/ESTATE", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int filesIn(const std::filesystem::path& folder) {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

// Lower case, an extension and an empty line are refused; the request comes again from column 1.
TEST(LoadRequest, AsksAgainUntilEstate) {
  ProgramRun run;
  EXPECT_FALSE(run.run(passTitles() + answers({"1", "estate", "ESTATE.DAT", ""})));
  EXPECT_TRUE(screenIs(run.console(),
                       kMenuRows + menuChoiceRow("1") +
                           "ENTER- ESTATE\n"
                           "? estate\n"
                           "ENTER- ESTATE\n"
                           "? ESTATE.DAT\n"
                           "ENTER- ESTATE\n"
                           "? \n"
                           "ENTER- ESTATE\n"
                           "? ",
                       kMenuColourRows + menuChoiceColours("1") + "F"));
  EXPECT_EQ(run.console().cursorRow(), 24);
  EXPECT_EQ(run.console().cursorColumn(), 3);
}

TEST(LoadRequest, MissingFileReportsThenTheMenu) {
  ProgramRun back;
  EXPECT_FALSE(back.run(passTitles() + answers({"1", "ESTATE"}) + Key::character('Q')));
  EXPECT_TRUE(screenIs(back.console(), kMenu, kMenuColours));

  ProgramRun run;
  EXPECT_FALSE(run.run(passTitles() + answers({"1", "ESTATE"})));
  EXPECT_TRUE(screenIs(run.console(),
                       kMenuRows + menuChoiceRow("1") +
                           "ENTER- ESTATE\n"
                           "? ESTATE\n"
                           "\n"
                           "File not found in module ESTATE   at address 1E4A:01EE\n"
                           "\n"
                           "Hit any key to return to system",
                       kMenuColourRows + menuChoiceColours("1") + "F"));
}

// A paste at "Hit any key to return to system" is no key: the report stays until a key is typed,
// then the menu comes again.
TEST(LoadRequest, PasteAtTheReportIsNoKey) {
  const Paste paste{"Y\u20ac"};  // the euro sign has no code
  ProgramRun run;
  EXPECT_FALSE(run.run(passTitles() + answers({"1", "ESTATE"}) + paste));
  EXPECT_NE(screenText(run.console()).find("Hit any key to return to system"), std::string::npos);
  ProgramRun typedAfter;
  EXPECT_FALSE(typedAfter.run(passTitles() + answers({"1", "ESTATE"}) + paste + typed("N")));
  EXPECT_EQ(screenText(typedAfter.console()).find("Hit any key to return to system"),
            std::string::npos);
}

// A file that does not load whole replaces nothing: its report and key, then the menu with the
// listing typed before it, not saved, still in the table.
TEST(LoadRequest, FailedLoadKeepsTheTable) {
  const auto added =
      passTitles() + answers({"2", "SMITH", "VA", "12 OAK ST", "WESTBROOK", "ME", "04092", "207",
                              "555-0148", "H", "3/2", "200000", "NICE", "25", "LHS", "WELL", "X"});
  ProgramRun run;
  // Cut short inside its second listing.
  const std::string sample = sampleFile();
  run.writeFile("ESTATE", sample.substr(0, sample.find("\r\n") + 40));
  const std::vector<Key> toTheReport = added + answers({"1", "ESTATE"});
  // Nothing rescued while the report waits: the keys' end after it is the terminal gone.
  run.beforeKey(toTheReport.size(), [&run] { EXPECT_EQ(run.readFile("ESTATE.unsaved"), ""); });
  EXPECT_FALSE(run.run(toTheReport));
  EXPECT_EQ(rows(run.console(), 17, 22),
            "ENTER- ESTATE\n"
            "? ESTATE\n"
            "\n"
            "Input past end of file in module ESTATE   at address 1E4A:0276\n"
            "\n"
            "Hit any key to return to system");
  EXPECT_FALSE(
      run.run(added + answers({"1", "ESTATE"}) + Key::character('Q') + answers({"4", "SMITH"})));
  EXPECT_EQ(rows(run.console(), 15, 16), "SMITH,LOAN TYPE:VA\n(207)555-0148");
}

// The sample file loads; its first listing of MORVANE is the first one found.
TEST(LoadRequest, SampleFileLoads) {
  ProgramRun run;
  run.writeFile("ESTATE", sampleFile());
  EXPECT_FALSE(run.run(passTitles() + answers({"1", "ESTATE", "4", "MORVANE"})));
  EXPECT_TRUE(screenIs(
      run.console(),
      menuRowsFrom(7) + menuChoiceRow("4") +
          "TO SEE PROPERTY, TYPE IN LAST NAME OF OWNER/MORTAGE OWNER\n"
          "FOR AN EXAMPLE- TYPE IN MORVANE\n"
          "? MORVANE\n"
          "\n"
          "MORVANE,LOAN TYPE:VA\n"
          "(207)555-0148\n"
          "TYPE OF PROPERTY:H\n"
          "14 HARBOR LANE\n"
          "WESTBROOK,ME.04092\n"
          "\n"
          "ASKING PRICE-COMMENTS 189500 /CAPE WITH NEW ROOF AND DECK\n"
          "AGE: 42 ,SCHOOLS:WESTBROOK HS\n"
          "NUMBER BEDROOMS/BATHROOMS:3/2\n"
          "LOOK FOR ANOTHER ESTATE WITH SAME OWNER LAST NAME- 'Y'=YES, 'N'=NO\n"
          "? ",
      std::string(62, 'C') + "F\nF\nF\nF\nF\nF\nF\nF\nF\n" + menuChoiceColours("4") + "F"));
  // Loading wrote nothing.
  EXPECT_EQ(run.readFile("ESTATE"), sampleFile());
}

// The save at the end of the add dialogue: refused names are asked again from column 5 of the
// next line, and ESTATE writes the table in the file's exact form.
TEST(SaveRequest, FromTheAddDialogue) {
  const auto listing =
      answers({"2", "SMITH", "VA", "12 OAK ST", "WESTBROOK", "ME", "04092", "207", "555-0148", "H",
               "3/2", "-1500.5", "NICE", "25", "LHS", "WELL", "N"});
  {
    ProgramRun run;
    const std::vector<Key> keys = passTitles() + listing + answers({"estate", "ESTATE.DAT", ""});
    // No file written while the name is asked again: the keys' end after it is the terminal
    // gone, which leaves the listing in the rescue file.
    run.beforeKey(keys.size(), [&run] { EXPECT_EQ(filesIn(run.folder()), 0); });
    EXPECT_FALSE(run.run(keys));
    EXPECT_EQ(rows(run.console(), 20, 25),
              "DO YOU WANT TO ADD ANOTHER PROPERTY- 'Y'=YES, 'N'=NO\n"
              "? N\n"
              "    NAME OF FILE TO WRITE- ENTER - ESTATE? estate\n"
              "    NAME OF FILE TO WRITE- ENTER - ESTATE? ESTATE.DAT\n"
              "    NAME OF FILE TO WRITE- ENTER - ESTATE?\n"
              "    NAME OF FILE TO WRITE- ENTER - ESTATE?");
    EXPECT_EQ(run.console().cursorRow(), 25);
    EXPECT_EQ(run.console().cursorColumn(), 44);
  }
  ProgramRun run;
  EXPECT_FALSE(run.run(passTitles() + listing + answers({"estate", "ESTATE"})));
  EXPECT_TRUE(screenIs(run.console(), kMenu));
  EXPECT_EQ(run.readFile("ESTATE"),
            "SMITH,VA,12 OAK ST,WESTBROOK,ME,04092,207,555-0148,H,3/2,NICE,LHS,-1500.5  25 \r\n" +
                kEndMarker);
  EXPECT_EQ(filesIn(run.folder()), 1);
}

// A save that fails on the bottom row: each line end of the report on row 25 scrolls the whole
// screen, so the message, the row passed over and the one-key wait end up at the bottom. After
// the key the menu comes back with the table as it was: once the fault is mended (ESTATE no
// longer a folder), the same listing saves.
TEST(SaveRequest, FailedSaveReportsThenKeepsTheTable) {
  const auto toSave =
      passTitles() +
      answers({"2",   "SMITH",    "VA", "12 OAK ST", "WESTBROOK", "ME",     "04092",
               "207", "555-0148", "H",  "3/2",       "200000",    "NICE",   "25",
               "LHS", "WELL",     "N",  "estate",    "estate",    "estate", "ESTATE"});
  const std::string report =
      "? N\n"
      "    NAME OF FILE TO WRITE- ENTER - ESTATE? estate\n"
      "    NAME OF FILE TO WRITE- ENTER - ESTATE? estate\n"
      "    NAME OF FILE TO WRITE- ENTER - ESTATE? estate\n"
      "    NAME OF FILE TO WRITE- ENTER - ESTATE? ESTATE\n"
      "\n"
      "Path/File access error in module ESTATE   at address 1E4A:0276\n"
      "\n"
      "Hit any key to return to system\n";
  {
    ProgramRun run;
    std::filesystem::create_directory(run.folder() / "ESTATE");
    EXPECT_FALSE(run.run(toSave));
    EXPECT_EQ(rows(run.console(), 17, 25), report.substr(0, report.size() - 1));
  }
  ProgramRun run;
  std::filesystem::create_directory(run.folder() / "ESTATE");
  EXPECT_FALSE(run.run(toSave + Key::character('Q')));
  EXPECT_TRUE(screenIs(run.console(), kMenu, kMenuColours));
  EXPECT_TRUE(std::filesystem::is_directory(run.folder() / "ESTATE"));

  ProgramRun mended;
  std::filesystem::create_directory(mended.folder() / "ESTATE");
  mended.beforeKey(toSave.size() + 1,
                   [&mended] { std::filesystem::remove(mended.folder() / "ESTATE"); });
  // Modify choice 6 saves the table as it stands.
  EXPECT_FALSE(
      mended.run(toSave + Key::character('Q') + answers({"3", "SMITH", "N", "6", "Y", "ESTATE"})));
  EXPECT_TRUE(screenIs(mended.console(), kMenu, kMenuColours));
  EXPECT_EQ(mended.readFile("ESTATE"),
            "SMITH,VA,12 OAK ST,WESTBROOK,ME,04092,207,555-0148,H,3/2,NICE,LHS, 200000  25 \r\n" +
                kEndMarker);
}

// What one run saves, the next run loads: the save replaces the old file whole.
TEST(SaveRequest, SavedListingsLoadInTheNextRun) {
  ProgramRun run;
  run.writeFile("ESTATE", sampleFile());
  run.run(passTitles() + answers({"1",  "ESTATE", "2",   "ALDER",    "FHA", "1 ELM ST", "SACO",
                                  "ME", "04072",  "207", "555-0100", "A",   "1/1",      "1E9",
                                  "",   "0.5",    "",    "",         "N",   "ESTATE"}));
  const std::string saved = run.readFile("ESTATE");
  const std::string marker = "END-OF-FILE,";
  EXPECT_EQ(saved, sampleFile().substr(0, sampleFile().find(marker)) +
                       "ALDER,FHA,1 ELM ST,SACO,ME,04072,207,555-0100,A,1/1,,, 1E+09  .5 \r\n" +
                       sampleFile().substr(sampleFile().find(marker)));

  ProgramRun next;
  next.writeFile("ESTATE", saved);
  next.run(passTitles() + answers({"1", "ESTATE", "4", "ALDER"}));
  EXPECT_EQ(rows(next.console(), 15, 17), "ALDER,LOAN TYPE:FHA\n(207)555-0100\nTYPE OF PROPERTY:A");
}

}  // namespace
}  // namespace domuscan::testing
