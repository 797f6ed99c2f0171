// The data file's bytes, and the table read back from them.
#include "store/data_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "console/format_number.h"
#include "console/text_console.h"
#include "store/posix_folder.h"
#include "testkit/end_marker.h"
#include "testkit/piece_source.h"
#include "testkit/sample_listing.h"
#include "testkit/temporary_folder.h"
#include "tests/support/fatal_message.h"
#include "tests/support/source_run.h"

namespace domuscan {
namespace {

using testing::fatalMessage;

using testing::kEndMarker;

using testing::sampleListing;

// Slots count from 1 and appendSlot gives the number of the new one. The whole record is copied
// in, services included, so later changes to a listing must go through recordAt.
void add(PropertyTable& table, const PropertyRecord& record) {
  table.recordAt(table.appendSlot()) = record;
}

// The twelve texts in the order the file holds them. Price, age and services are left out, so two
// listings that differ only in those compare equal here; the tests check them separately where
// they matter.
std::vector<std::string> texts(const PropertyRecord& r) {
  return {r.ownerLastName, r.loanType,    r.streetAddress, r.city,          r.state,    r.zipCode,
          r.areaCode,      r.phoneNumber, r.propertyType,  r.bedroomsBaths, r.comments, r.schools};
}

// Builds a raw line without the writer, so the reader's tests do not lean on tableText. The owner
// goes in bare and must hold no comma. The numbers are put in exactly as given, which lets a
// caller pass " 1E39  2 " or other text the writer would not produce.
std::string listingLine(const std::string& owner, const std::string& numbers) {
  return owner + ",VA,14 HARBOR LANE,WESTBROOK,ME,04092,207,555-0148,H,3/2,CAPE,WESTBROOK HS," +
         numbers + "\r\n";
}

// With no listings the file is still not empty: it holds the marker, with no line end after it.
TEST(DataFileWriter, EmptyTableIsTheEndMarkerAlone) {
  PropertyTable table;
  table.setUp();
  // Spelled out here: the marker the writer and the tests share is what is under test.
  EXPECT_EQ(tableText(table), "END-OF-FILE,END,END,END,END,END,END,END,END,END,END,END,END,O ; O ");
}

// Pins the layout of the numbers. A blank stands in place of a plus sign and another follows each
// number, so 200000 and 25 give " 200000  25 ", while -1500.5 starts right after the comma. A
// fraction loses its leading zero (0.5 gives ".5"), and 12345678 is cut to seven digits as
// 1.234568E+07.
TEST(DataFileWriter, GoldenFileOfASmallTable) {
  PropertyTable table;
  table.setUp();
  add(table, sampleListing("SMITH", 200000, 25));
  PropertyRecord empty;
  empty.ownerLastName = "JONES";
  empty.askingPrice = -1500.5f;
  empty.ageYears = 0.5f;
  empty.services = "WELL";  // kept in memory only
  add(table, empty);
  add(table, sampleListing("O'NEIL", 12345678, 0));
  // Changed through recordAt after the copy was made; slot 3 is the O'NEIL listing.
  table.recordAt(3).comments = "5\" PIPE. \"OLD\" BARN";  // quotes inside need no quoting

  EXPECT_EQ(tableText(table),
            "SMITH,VA,14 HARBOR LANE,WESTBROOK,ME,04092,207,555-0148,H,3/2,CAPE,WESTBROOK HS, "
            "200000  25 \r\n"
            "JONES,,,,,,,,,,,,-1500.5  .5 \r\n"
            "O'NEIL,VA,14 HARBOR LANE,WESTBROOK,ME,04092,207,555-0148,H,3/2,5\" PIPE. \"OLD\" "
            "BARN,WESTBROOK HS,"
            " 1.234568E+07  0 \r\n" +
                kEndMarker);
}

// Texts the reader would cut or trim go between quotes; every other text stays bare.
TEST(DataFileWriter, QuotesOnlyTextsThatWouldNotReadBack) {
  // written is the text as the file should show it, with the comma that ends the item.
  struct Case {
    std::string text;
    std::string written;
  };
  // A comma or a line break inside would end a bare item early, and blanks at either end would be
  // trimmed. A tab counts only at the front: "\tTAB" is quoted, but "TAB AT END\t" stays bare.
  // Blanks in the middle need nothing.
  const std::vector<Case> cases = {
      {"A, B", "\"A, B\","},
      {" LEADING", "\" LEADING\","},
      {"\tTAB", "\"\tTAB\","},
      {"TRAILING ", "\"TRAILING \","},
      {"TWO\r\nLINES", "\"TWO\r\nLINES\","},
      {"LF\nONLY", "\"LF\nONLY\","},
      {"INNER  BLANKS", "INNER  BLANKS,"},
      {"TAB AT END\t", "TAB AT END\t,"},
      {"", ","},
  };
  for (const Case& c : cases) {
    PropertyTable table;
    table.setUp();
    PropertyRecord record;
    record.comments = c.text;
    add(table, record);
    // The ten commas stand for the ten empty texts before the comments. The comma ahead of " 0  0
    // " ends the empty schools text, and the zeros are the price and age of a fresh record.
    EXPECT_EQ(tableText(table), ",,,,,,,,,," + c.written + ", 0  0 \r\n" + kEndMarker)
        << "text [" << c.text << "]";
  }
}

TEST(DataFileReader, ReadsTheGoldenFileBack) {
  PropertyTable table;
  table.setUp();
  readTableText(
      "SMITH,VA,14 HARBOR LANE,WESTBROOK,ME,04092,207,555-0148,H,3/2,CAPE,WESTBROOK HS, 200000  25 "
      "\r\n"
      "JONES,,,,,,,,,,,,-1500.5  .5 \r\n" +
          kEndMarker,
      table);
  ASSERT_EQ(table.count(), 2);
  // The zeros given to sampleListing do not matter, since texts leaves the numbers out; the next
  // two checks cover them.
  EXPECT_EQ(texts(table.recordAt(1)), texts(sampleListing("SMITH", 0, 0)));
  EXPECT_EQ(table.recordAt(1).askingPrice, 200000.0f);
  EXPECT_EQ(table.recordAt(1).ageYears, 25.0f);
  EXPECT_EQ(texts(table.recordAt(2)),
            std::vector<std::string>({"JONES", "", "", "", "", "", "", "", "", "", "", ""}));
  EXPECT_EQ(table.recordAt(2).askingPrice, -1500.5f);
  EXPECT_EQ(table.recordAt(2).ageYears, 0.5f);
}

// The reader counts items, not lines; only the marker's own layout ends it.
TEST(DataFileReader, LayoutsThatLoad) {
  // owners lists the last names expected in slot order, and so also how many listings load.
  // firstPrice is looked at only when there is at least one.
  struct Case {
    const char* name;
    std::string contents;
    std::vector<std::string> owners;
    float firstPrice = 0;
  };
  // One listing with no comma at all: twelve texts and two numbers on fourteen lines. It shows
  // that a line end separates items just as a comma does, between the two numbers as well.
  std::string eachItemOnALine;
  for (const std::string& text : texts(sampleListing("SMITH", 0, 0)))
    eachItemOnALine += text + "\r\n";
  eachItemOnALine += "200000\r\n25\r\n";
  // The marker is known by its twelve texts together, END-OF-FILE and then eleven times END. An
  // owner named END-OF-FILE is therefore an ordinary listing, and so is one where ten ENDs are
  // followed by another text. Once the twelve match, the reader stops, whatever stands in the
  // places of the numbers or after them.
  const std::vector<Case> cases = {
      {"items split over several lines",
       "SMITH,VA\r\n14 HARBOR LANE,WESTBROOK,ME\r\n04092,207,555-0148,H,3/2,CAPE\r\nWESTBROOK "
       "HS\r\n 200000\r\n"
       "25\r\n" +
           kEndMarker,
       {"SMITH"},
       200000},
      {"line ends instead of commas", eachItemOnALine + kEndMarker, {"SMITH"}, 200000},
      {"a listing whose owner is END-OF-FILE",
       listingLine("ADAMS", " 1  2 ") + listingLine("END-OF-FILE", " 3  4 ") +
           listingLine("BAKER", " 5  6 ") + kEndMarker,
       {"ADAMS", "END-OF-FILE", "BAKER"},
       1},
      {"END-OF-FILE with ten END texts is a listing",
       "END-OF-FILE,END,END,END,END,END,END,END,END,END,END,WESTBROOK HS, 1  2 \r\n" + kEndMarker,
       {"END-OF-FILE"},
       1},
      {"the marker's numbers are not looked at",
       listingLine("ADAMS", " 1  2 ") +
           "END-OF-FILE,END,END,END,END,END,END,END,END,END,END,END, 7  8 ",
       {"ADAMS"},
       1},
      {"whatever follows the marker is not read", kEndMarker + "\r\nJUNK,,,", {}},
      {"a file ended by Ctrl+Z after the marker", kEndMarker + "\x1A", {}},
  };
  for (const Case& c : cases) {
    PropertyTable table;
    table.setUp();
    // An empty message means that the load ended without a fatal stop.
    EXPECT_EQ(fatalMessage([&] { readTableText(c.contents, table); }), "") << c.name;
    std::vector<std::string> owners;
    for (int slot = 1; slot <= table.count(); ++slot) {
      owners.push_back(table.recordAt(slot).ownerLastName);
    }
    EXPECT_EQ(owners, c.owners) << c.name;
    if (!c.owners.empty()) {
      // Schools is the last text before the numbers, so a reader that had slipped by one item
      // would show it here or in the price.
      EXPECT_EQ(table.recordAt(1).schools, "WESTBROOK HS") << c.name;
      EXPECT_EQ(table.recordAt(1).askingPrice, c.firstPrice) << c.name;
    }
  }
}

// The reader stops with the report's message, and tells an observer why by its type.
TEST(DataFileReader, FaultsOfTheContentsStopTheProgram) {
  struct Case {
    const char* name;
    std::string contents;
    const char* message;
    ReadStop why;
  };
  // One listing more than the 200 that the table holds.
  std::string listings201;
  for (int i = 1; i <= 201; ++i) listings201 += listingLine("OWNER" + std::to_string(i), " 1  2 ");
  // In the case of items out of step, the three extra items push END-OF-FILE into the place of the
  // fourth text. The marker is then not recognised, and its items are taken as parts of listings
  // until the file runs out. 1E39 is beyond the largest float, about 3.4E38.
  const std::vector<Case> cases = {
      {"an empty file", "", "Input past end of file", ReadStop::PastEnd},
      {"no end marker", listingLine("SMITH", " 1  2 "), "Input past end of file",
       ReadStop::PastEnd},
      {"the marker cut short", listingLine("SMITH", " 1  2 ") + kEndMarker.substr(0, 40),
       "Input past end of file", ReadStop::PastEnd},
      {"a listing cut short", "SMITH,VA,14 HARBOR LANE", "Input past end of file",
       ReadStop::PastEnd},
      {"items out of step", "A,B,C\r\n" + kEndMarker, "Input past end of file", ReadStop::PastEnd},
      {"201 listings", listings201 + kEndMarker, "Subscript out of range", ReadStop::TableFull},
      {"a price too large", listingLine("SMITH", " 1E39  2 ") + kEndMarker, "Overflow",
       ReadStop::Overflow},
      {"an age that is no number", listingLine("SMITH", " 1  2.5% ") + kEndMarker, "Type mismatch",
       ReadStop::TypeMismatch},
  };
  // Keeps only the reasons for stopping. They are held in a list rather than a single value so
  // that a second report of the same stop would show.
  struct Stops : ReadObserver {
    void itemRead(int, int, std::size_t, std::size_t) override {}
    void stopped(ReadStop stop, int, int, std::size_t) override { why.push_back(stop); }
    std::vector<ReadStop> why;
  };
  for (const Case& c : cases) {
    PropertyTable table;
    table.setUp();
    Stops stops;
    EXPECT_EQ(fatalMessage([&] { readTableText(c.contents, table, &stops); }), c.message) << c.name;
    // Exactly one stop must be reported, with the expected reason.
    EXPECT_EQ(stops.why, std::vector<ReadStop>{c.why}) << c.name;
    // The 201st listing must fail without being counted as a slot.
    EXPECT_LE(table.count(), 200) << c.name;
  }
}

// Read from a source in pieces, from one byte to more than a window, a file gives what its whole
// contents give: the same listings or the same fault, and every item at the same place of the
// file. Items longer than a window, and slow ones (a line feed or a code 0 inside), cross its end.
TEST(DataFileReader, ReadsInPiecesAsFromTheWholeContents) {
  // Writes down each call as five numbers, so that two runs can be compared call by call and in
  // order. The first number tells the kinds apart: 0 is an item read, and 1 plus the reason is a
  // stop, so that a stop whose reason has the value 0 cannot pass for an item.
  struct Trace : ReadObserver {
    void itemRead(int record, int field, std::size_t start, std::size_t end) override {
      calls.push_back({0, std::size_t(record), std::size_t(field), start, end});
    }
    void stopped(ReadStop why, int record, int field, std::size_t position) override {
      calls.push_back({1 + std::size_t(why), std::size_t(record), std::size_t(field), position, 0});
    }
    std::vector<std::array<std::size_t, 5>> calls;
  };
  const std::string longText(300000, 'T');
  std::string slowText(300000, 'S');
  slowText[1000] = '\n';
  slowText[250000] = '\0';
  std::string listings201;
  for (int i = 1; i <= 201; ++i) listings201 += listingLine("OWNER" + std::to_string(i), " 1  2 ");
  // Besides good files, the list has ones that fail: empty, cut inside the marker, an opening
  // quote that is never closed, one listing too many, and a bad age. The run of kInputPiece blanks
  // between A and B moves the second listing a full piece further on.
  const std::string contents[] = {
      listingLine("SMITH", " 200000  25 ") + listingLine("JONES", "-1500.5  .5") + kEndMarker,
      "\"" + longText + " \"," + longText + "," + slowText + ",,,,,,,,,\"" + slowText +
          "\", 1  2 \r\n" + kEndMarker + "\r\nJUNK,,,",
      listingLine("A", " 1  2 ") + std::string(kInputPiece, ' ') + listingLine("B", " 3  4 ") +
          kEndMarker + "\x1A",
      "",
      listingLine("SMITH", " 1  2 ") + kEndMarker.substr(0, 40),
      "\"" + longText,
      listings201 + kEndMarker,
      listingLine("SMITH", " 1  2.5% ") + kEndMarker,
  };
  for (const std::string& file : contents) {
    PropertyTable whole;
    Trace wholeTrace;
    // The load from the whole contents sets the standard: its message, table and trace are what
    // each load in pieces must match. A file that fails is a valid case here, and then only the
    // message and the trace are compared.
    const std::string wholeStop = fatalMessage([&] { readTableText(file, whole, &wholeTrace); });
    const std::string wholeText = wholeStop.empty() ? tableText(whole) : "";
    // One byte at a time puts a piece boundary inside every item longer than a byte, 7 makes the
    // boundaries drift through the items, and the last size is slightly more than kInputPiece.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, kInputPiece + 3}) {
      const std::string name = file.substr(0, 40) + " in pieces of " + std::to_string(piece);
      testing::PieceSource source(file, piece);
      PropertyTable table;
      Trace trace;
      EXPECT_EQ(fatalMessage([&] { readTableFrom(source, table, &trace); }), wholeStop) << name;
      if (wholeStop.empty()) {
        // Compared inside EXPECT_TRUE because a failing EXPECT_EQ would print both texts, which
        // run to hundreds of thousands of bytes.
        EXPECT_TRUE(tableText(table) == wholeText) << name;
      }
      EXPECT_TRUE(trace.calls == wholeTrace.calls) << name;
      // The first source has been read by the load, so the count needs a fresh one. Counting must
      // stop with the same message as loading, even for faults in a number such as "2.5%".
      testing::PieceSource again(file, piece);
      // A number no count can give, so a count that never arrived cannot match.
      int counted = -1;
      EXPECT_EQ(fatalMessage([&] { counted = countListingsFrom(again); }), wholeStop) << name;
      if (wholeStop.empty()) {
        EXPECT_EQ(counted, whole.count()) << name;
      }
    }
  }
}

// The limit itself is no fault: after the 200th listing the reader must still recognise the marker
// without asking for a 201st slot.
TEST(DataFileReader, TwoHundredListingsFillTheTable) {
  std::string contents;
  for (int i = 1; i <= 200; ++i) contents += listingLine("OWNER" + std::to_string(i), " 1  2 ");
  PropertyTable table;
  table.setUp();
  readTableText(contents + kEndMarker, table);
  EXPECT_EQ(table.count(), 200);
  EXPECT_TRUE(table.isFull());
  EXPECT_EQ(table.recordAt(200).ownerLastName, "OWNER200");
}

// Loading refills the table from slot 1; what a slot holds in memory only stays with it.
TEST(DataFileReader, ReplacesTheTableAndLeavesServices) {
  PropertyTable table;
  table.setUp();
  // Five old listings against one new one: the count must drop to 1, not grow to 6.
  for (int i = 0; i < 5; ++i) add(table, sampleListing("OLD", 1, 1));
  table.recordAt(1).services = "WELL. SEPTIC.";
  readTableText(listingLine("NEW", " 3  4 ") + kEndMarker, table);
  ASSERT_EQ(table.count(), 1);
  EXPECT_EQ(table.recordAt(1).ownerLastName, "NEW");
  // The file holds no services, so the load has nothing to put there and the old listing's text
  // stays in slot 1.
  EXPECT_EQ(table.recordAt(1).services, "WELL. SEPTIC.");
}

// Two hundred listings of texts that need quotes, a tab, or nothing, and numbers of every form.
void addVariedListings(PropertyTable& table) {
  const std::vector<std::string> samples = {
      "",
      std::string(255, 'W'),
      "A, B, C",
      "  LEADING BLANKS",
      "TRAILING BLANKS  ",
      " BOTH ",
      ",",
      "5\" PIPE",
      "MIXED case and digits 0123",
      std::string(254, 'Q') + ",",
      "END-OF-FILE",
      "END",
      "\xB0\xD1 CODE PAGE",
      "LINE\r\nBREAK",
  };
  // Whole numbers, fractions, values with more than seven digits, and ones large or small enough
  // to need an exponent.
  const std::vector<float> numbers = {
      0,           200000,  25, -1500.5f,   0.5f,      -0.25f, 12345678, 1.2345678e-9f,
      99999999.0f, 3.4e38f, -7, 1234567.8f, 0.0000012f};
  for (int slot = 1; slot <= 200; ++slot) {
    PropertyRecord record;
    int field = 0;
    for (std::string* text :
         {&record.ownerLastName, &record.loanType, &record.streetAddress, &record.city,
          &record.state, &record.zipCode, &record.areaCode, &record.phoneNumber,
          &record.propertyType, &record.bedroomsBaths, &record.comments, &record.schools}) {
      *text = samples[static_cast<std::size_t>(slot * 7 + field * 3) % samples.size()];
      ++field;
    }
    // Odd slots keep the sign and even slots turn it. As there are 13 numbers, an odd count, each
    // comes up with both signs: slot 3 has -1500.5 and slot 16 has 1500.5.
    record.askingPrice =
        numbers[static_cast<std::size_t>(slot) % numbers.size()] * (slot % 2 ? 1 : -1);
    record.ageYears = numbers[static_cast<std::size_t>(slot * 5) % numbers.size()];
    add(table, record);
  }
}

// Numbers come back as the value of their printed form; texts whole, whatever they hold.
TEST(DataFileRoundTrip, TwoHundredVariedListings) {
  PropertyTable table;
  table.setUp();
  addVariedListings(table);
  PropertyTable loaded;
  loaded.setUp();
  readTableText(tableText(table), loaded);
  ASSERT_EQ(loaded.count(), 200);
  for (int slot = 1; slot <= 200; ++slot) {
    const PropertyRecord& want = table.recordAt(slot);
    const PropertyRecord& got = loaded.recordAt(slot);
    EXPECT_EQ(texts(got), texts(want)) << "slot " << slot;
    // The price is compared with its printed form read back, not with the original, because the
    // file keeps only seven digits. 12345678 would otherwise fail, as it returns as 12345680.
    EXPECT_EQ(got.askingPrice, std::strtof(formatNumber(want.askingPrice).c_str(), nullptr))
        << "slot " << slot;
    EXPECT_EQ(got.ageYears, std::strtof(formatNumber(want.ageYears).c_str(), nullptr))
        << "slot " << slot;
  }
}

TEST(DataFileRoundTrip, PrintedFormsRoundToSevenDigits) {
  struct Case {
    float saved;
    float loaded;
  };
  // 1234567.8 is printed as 1234568 and stays so. 99999999 is already 1E8 as a float, before it is
  // saved.
  const std::vector<Case> cases = {
      {200000, 200000},      {25, 25},
      {-1500.5f, -1500.5f},  {12345678, 12345680},
      {0.5f, 0.5f},          {99999999.0f, 1e8f},
      {1234567.8f, 1234568}, {-2.5e-8f, -2.5e-8f},
  };
  for (const Case& c : cases) {
    PropertyTable table;
    table.setUp();
    add(table, sampleListing("SMITH", c.saved, c.saved));
    PropertyTable loaded;
    loaded.setUp();
    readTableText(tableText(table), loaded);
    ASSERT_EQ(loaded.count(), 1);
    EXPECT_EQ(loaded.recordAt(1).askingPrice, c.loaded) << c.saved;
    EXPECT_EQ(loaded.recordAt(1).ageYears, c.loaded) << c.saved;
  }
}

// A save's source gives tableText's bytes, as many as it told before the first, one listing's
// line at a time, and the same again when it runs again.
TEST(DataFileWriter, SourceGivesTheTableTextListingByListing) {
  PropertyTable table;
  table.setUp();
  addVariedListings(table);
  // Adds from 100 bytes for slot 1 up to 20000 for slot 200, so that the lines differ widely in
  // length.
  for (int slot = 1; slot <= table.count(); ++slot) {
    table.recordAt(slot).comments += std::string(static_cast<std::size_t>(slot) * 100, '\xB1');
  }
  const std::string text = tableText(table);
  const ByteSource source = tableSource(table);
  EXPECT_EQ(source.size, text.size());
  for (int run = 1; run <= 2; ++run) {
    const testing::SourceRun made = testing::runSource(source);
    EXPECT_TRUE(made.bytes == text) << "run " << run;
    // 200 listing lines and the end marker as a piece of its own.
    EXPECT_EQ(made.pieces, 201u) << "run " << run;
  }
}

// The sample file of the demo folder loads, and writing its table gives its bytes again.
TEST(DataFileDemo, SampleFileLoadsAndWritesBackByteForByte) {
  std::ifstream in(DOMUSCAN_SOURCE_DIR "/demo_data/ESTATE", std::ios::binary);
  // Stops here if the sample cannot be opened; otherwise the load would fail on empty contents
  // with a message that hides the cause.
  ASSERT_TRUE(in) << "demo_data/ESTATE missing";
  const std::string contents{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  PropertyTable table;
  table.setUp();
  readTableText(contents, table);
  EXPECT_EQ(table.count(), 10);
  int morvane = 0;
  for (int slot = 1; slot <= table.count(); ++slot) {
    if (table.recordAt(slot).ownerLastName == "MORVANE") ++morvane;
  }
  EXPECT_EQ(morvane, 3);
  // Holds only while the sample is in the writer's own form. A sample edited by hand with needless
  // quotes or other number spacing would load but fail here.
  EXPECT_EQ(tableText(table), contents);
  // The marker is 66 bytes: 12 for "END-OF-FILE,", 48 for twelve times "END," and 6 for "O ; O ".
  // Nothing may follow it, not even a line end.
  EXPECT_EQ(contents.substr(contents.size() - 66), kEndMarker);
}

// readTable and writeTable on the current folder's ESTATE.
class DataFileOnDisk : public ::testing::Test {
 protected:
  // Also makes its folder the current one, which is why the tests can use the bare name ESTATE.
  testing::TemporaryFolder folder_{"domuscan-data-file"};
};

TEST_F(DataFileOnDisk, SavedTableLoadsBack) {
  PropertyTable table;
  table.setUp();
  add(table, sampleListing("SMITH", 200000, 25));
  // The comma in the owner takes the quotes through a real file and back.
  add(table, sampleListing("A, B", -3, 0.5f));
  writeTable(table, currentFolder());
  EXPECT_EQ(folder_.readFile("ESTATE"), tableText(table));

  PropertyTable loaded;
  loaded.setUp();
  readTable(loaded, currentFolder());
  ASSERT_EQ(loaded.count(), 2);
  EXPECT_EQ(loaded.recordAt(2).ownerLastName, "A, B");
  EXPECT_EQ(loaded.recordAt(2).askingPrice, -3.0f);
}

// The file must be found missing before the table is emptied, so that the listings in memory
// outlast a failed load.
TEST_F(DataFileOnDisk, MissingFileLeavesTheTableUntouched) {
  PropertyTable table;
  table.setUp();
  add(table, sampleListing("SMITH", 1, 2));
  EXPECT_EQ(fatalMessage([&] { readTable(table, currentFolder()); }), "File not found");
  EXPECT_EQ(table.count(), 1);
  EXPECT_EQ(table.recordAt(1).ownerLastName, "SMITH");
}

TEST_F(DataFileOnDisk, DirectoryNamedEstate) {
  std::filesystem::create_directory("ESTATE");
  PropertyTable table;
  table.setUp();
  EXPECT_EQ(fatalMessage([&] { readTable(table, currentFolder()); }), "Path/File access error");
  // Saving must not put a file in the directory's place either.
  EXPECT_EQ(fatalMessage([&] { writeTable(table, currentFolder()); }), "Path/File access error");
  EXPECT_TRUE(std::filesystem::is_directory("ESTATE"));
}

// A pipe or a device under the name is no data file: loading refuses it at once rather than
// wait for a writer that may never come, or read a device that never ends.
TEST_F(DataFileOnDisk, NotAFileIsRefusedWithoutWaiting) {
  ASSERT_EQ(::mkfifo("ESTATE", 0600), 0);
  PropertyTable table;
  table.setUp();
  ::alarm(10);  // a reader that waits ends the test here instead of hanging it
  EXPECT_EQ(fatalMessage([&] { readTable(table, currentFolder()); }), "Path/File access error");
  // The pipe has to go first, since a link cannot be made under a name that is taken.
  std::filesystem::remove("ESTATE");
  std::filesystem::create_symlink("/dev/zero", "ESTATE");
  EXPECT_EQ(fatalMessage([&] { readTable(table, currentFolder()); }), "Path/File access error");
  ::alarm(0);
}

// The load fails only after 200 good listings, and even so it must write nothing back to the file.
TEST_F(DataFileOnDisk, TooManyListingsLeaveTheFileAsItWas) {
  std::string contents;
  for (int i = 1; i <= 201; ++i) contents += listingLine("OWNER" + std::to_string(i), " 1  2 ");
  contents += kEndMarker;
  folder_.writeFile("ESTATE", contents);
  PropertyTable table;
  table.setUp();
  EXPECT_EQ(fatalMessage([&] { readTable(table, currentFolder()); }), "Subscript out of range");
  EXPECT_EQ(folder_.readFile("ESTATE"), contents);
}

}  // namespace
}  // namespace domuscan
