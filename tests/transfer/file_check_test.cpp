// The check report: a file that loads whole, and for broken files what the load reports and
// where it stopped; what a load and a save would change without a word.
#include "transfer/file_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "testkit/end_marker.h"

namespace domuscan {
namespace {

const std::string& kMarker = testing::kEndMarker;
// Twelve texts end in commas, then two numbers stand between blanks. With its line end the line is
// 87 bytes long, so 200 copies fill 17400 bytes, which is where listing 201 begins in the overfull
// case below.
const std::string kLine =
    "SMITH,VA,1 OAK ST,GORHAM,ME,04038,207,555-0193,H,4/2,FARMHOUSE,GORHAM HS, 245000  88 \r\n";

std::string demoFile() {
  // Binary mode keeps each CR LF as two bytes; the byte positions expected below depend on it. A
  // file that cannot be opened gives an empty string, which the size check in the first test
  // catches.
  std::ifstream in(DOMUSCAN_SOURCE_DIR "/demo_data/ESTATE", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  // Only the first match is replaced. If the text sought is absent, find returns npos and replace
  // throws std::out_of_range, so a changed demo file cannot leave a case silently unaltered.
  return text.replace(text.find(from), from.size(), to);
}

std::string repeated(const std::string& line, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += line;
  return out;
}

TEST(Check, ReportsWhereABrokenFileStopsLoading) {
  const std::string demo = demoFile();
  ASSERT_EQ(demo.size(), 1265u);
  const struct {
    std::string contents;
    bool loads;
    std::string report;
  } cases[] = {
      {demo, true, "ESTATE: 10 listings, loads whole\n"},
      {kMarker, true, "ESTATE: 0 listings, loads whole\n"},
      {kLine + kMarker, true, "ESTATE: 1 listing, loads whole\n"},
      {demo.substr(0, 300), false,
       "ESTATE: Input past end of file\n"
       "  at byte 300 (line 3, column 69): listing 3, comments\n"
       "  listing 3 is cut short, or its items have fallen out of step with the lines\n"},
      {demo.substr(0, 1199), false,
       "ESTATE: Input past end of file\n"
       "  at byte 1199 (line 11, column 1): listing 11, owner_last_name\n"
       "  the end marker is missing: the file ends after 10 listings, and a load takes none of "
       "them\n"},
      {"", false,
       "ESTATE: Input past end of file\n"
       "  at byte 0 (line 1, column 1): listing 1, owner_last_name\n"
       "  the file is empty: a load reports it and changes nothing\n"},
      {"   ", false,
       "ESTATE: Input past end of file\n"
       "  at byte 3 (line 1, column 4): listing 1, owner_last_name\n"
       "  the end marker is missing: the file holds no listing, and a load reports it and "
       "changes nothing\n"},
      {demo.substr(0, 1240), false,
       "ESTATE: Input past end of file\n"
       "  at byte 1240 (line 11, column 42): the end marker, bedrooms_baths\n"
       "  the end marker is cut short: a load takes none of the 10 listings read before it\n"},
      {demo.substr(0, 300) + "\x1A" + demo.substr(300), false,
       "ESTATE: Input past end of file\n"
       "  at byte 300 (line 3, column 69): listing 3, comments\n"
       "  listing 3 is cut short, or its items have fallen out of step with the lines\n"
       "  a code 26 at byte 300 (line 3, column 69) ends the file for the reader\n"},
      {replaced(demo, "189500", "1E999"), false,
       "ESTATE: Overflow\n"
       "  at byte 106 (line 1, column 107): listing 1, asking_price\n"},
      {replaced(demo, " 42 ", " 1.5% "), false,
       "ESTATE: Type mismatch\n"
       "  at byte 114 (line 1, column 115): listing 1, age_years\n"},
      {repeated(kLine, 201) + kMarker, false,
       "ESTATE: Subscript out of range\n"
       "  at byte 17400 (line 201, column 1): listing 201; the table holds 200 listings and the "
       "file has more\n"},
      {repeated(kLine, 200) + kMarker, true, "ESTATE: 200 listings, loads whole\n"},
  };
  for (const auto& c : cases) {
    const CheckReport report = checkFile("ESTATE", c.contents);
    EXPECT_EQ(report.loads, c.loads) << c.report;
    EXPECT_EQ(report.text, c.report);
  }
}

TEST(Check, TellsWhatALoadAndASaveWouldChangeWithoutFailing) {
  // The tab inside the city and the blanks inside the quoted comments survive a load and draw no
  // note. A note points at the first character kept, so LEAD is at byte 13 although its item
  // starts with blanks at byte 11. The two lines of 87 bytes and the marker's 66 make 240, where
  // the unread CR LF and JUNK begin.
  const std::string file =
      "SMITH  ,VA,  LEAD,C\tTAB,ME,04092,207,555-0148,H,3/2,\"  QUOTED  \",Y, 123456789  12ABC "
      "\r\n" +
      kLine + kMarker + "\r\nJUNK";
  const CheckReport report = checkFile("ESTATE", file);
  // Losses are only notes; the file still counts as one that loads.
  EXPECT_TRUE(report.loads);
  EXPECT_EQ(report.text,
            "ESTATE: 2 listings, loads whole\n"
            "  note: listing 1, owner_last_name at byte 0 (line 1, column 1): \"SMITH\" loses the "
            "blanks at its end\n"
            "  note: listing 1, street_address at byte 13 (line 1, column 14): \"LEAD\" loses "
            "blanks before it\n"
            "  note: listing 1, asking_price at byte 68 (line 1, column 69): \"123456789\" is "
            "rounded: a save writes 1.234568E+08\n"
            "  note: listing 1, age_years at byte 79 (line 1, column 80): \"12ABC\" is read as 12; "
            "the rest of the item is ignored\n"
            "  note: 6 bytes from byte 240 (line 3, column 67) on are never read; a save drops "
            "them\n");
}

// The reader leaves the end marker's own tail unread, and a save writes it whole: a file that
// ends inside that tail gets no note.
TEST(Check, AMarkerTailCutShortIsNoLoss) {
  // One to four bytes may be missing. The demo file cut at 1240 lacks 25 and so fails in the
  // marker's bedrooms_baths.
  for (std::size_t cut = 1; cut <= 4; ++cut) {
    const std::string file = kLine + kMarker.substr(0, kMarker.size() - cut);
    EXPECT_EQ(checkFile("ESTATE", file).text, "ESTATE: 1 listing, loads whole\n") << cut;
  }
}

// What a load does without failing to a file made elsewhere: a byte order mark before the first
// owner, and UTF-8 text, which the program shows as code page 437.
TEST(Check, NotesAByteOrderMarkAndUtf8TextWithTheWayToMendThem) {
  const std::string bom = "\xEF\xBB\xBF";
  EXPECT_EQ(checkFile("ESTATE", bom + kLine + kMarker).text,
            "ESTATE: 1 listing, loads whole\n"
            "  note: the file starts with a UTF-8 byte order mark: the first owner reads as "
            "\"\xE2\x88\xA9\xE2\x95\x97\xE2\x94\x90" +
                kLine.substr(0, kLine.find(',')) +
                "\", and a find for the name misses it; remove the mark with: tail -c +4 ESTATE > "
                "ESTATE.new\n");
  std::string utf8 = kLine;
  utf8.replace(0, kLine.find(','), "G\xC3\x96RHAM");
  EXPECT_EQ(checkFile("ESTATE", kLine + utf8 + kMarker).text,
            "ESTATE: 2 listings, loads whole\n"
            "  note: line 2 holds UTF-8 text: \"G\xC3\x96RHAM\" shows as "
            "\"G\xE2\x94\x9C\xC3\xBBRHAM\"; the program reads code page 437: convert the file "
            "with: iconv -f UTF-8 -t CP437 ESTATE > ESTATE.new\n");
  // Code page 437 text that is no UTF-8 gets no such note.
  std::string cp437 = kLine;
  cp437.replace(0, kLine.find(','), "CAF\x82");
  EXPECT_EQ(checkFile("ESTATE", cp437 + kMarker).text, "ESTATE: 1 listing, loads whole\n");
  // UTF-8 text in a file that holds code page 437 text too, before it or after it.
  const std::string mixedNote =
      "  note: line 2 holds UTF-8 text: \"G\xC3\x96RHAM\" shows as \"G\xE2\x94\x9C\xC3\xBBRHAM\"; "
      "the program reads code page 437: convert the file with: iconv -f UTF-8 -t CP437 ESTATE > "
      "ESTATE.new (line ";
  EXPECT_EQ(checkFile("ESTATE", cp437 + utf8 + kMarker).text,
            "ESTATE: 2 listings, loads whole\n" + mixedNote +
                "1 holds code page 437 text too, where iconv stops: convert the lines of UTF-8 "
                "text alone)\n");
  EXPECT_EQ(checkFile("ESTATE", kLine + utf8 + cp437 + kMarker).text,
            "ESTATE: 3 listings, loads whole\n" + mixedNote +
                "3 holds code page 437 text too, where iconv stops: convert the lines of UTF-8 "
                "text alone)\n");
}

// A comma missing (or one too many) on a listing line puts the items out of step; the reading
// stops at the end marker, but the headline names the damaged line.
TEST(Check, NamesTheLineWithACommaTooFewOrTooMany) {
  std::string missing = kLine;
  missing.erase(missing.find(','), 1);
  std::string extra = kLine;
  extra.insert(extra.find(','), ",");
  const struct {
    std::string contents;
    std::string headline;
  } cases[] = {
      {kLine + missing + kLine + kMarker,
       "ESTATE: line 2 has 11 commas where a listing line has "
       "12; the reading stops later: "},
      {kLine + kLine + extra + kMarker,
       "ESTATE: line 3 has 13 commas where a listing line has "
       "12; the reading stops later: "},
  };
  for (const auto& c : cases) {
    const CheckReport report = checkFile("ESTATE", c.contents);
    EXPECT_FALSE(report.loads);
    EXPECT_EQ(report.text.substr(0, c.headline.size()), c.headline) << report.text;
  }
}

}  // namespace
}  // namespace domuscan
