// Listings out to CSV and JSON and in from CSV: the characters, the numbers, every refusal with
// its line and column, and the way back to the same data file byte for byte.
#include <gtest/gtest.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "console/text_console.h"
#include "store/data_file.h"
#include "store/length_rules.h"
#include "store/listing_fields.h"
#include "store/property_table.h"
#include "testkit/end_marker.h"
#include "testkit/sample_listing.h"
#include "tests/support/source_run.h"
#include "transfer/csv.h"
#include "transfer/listing_export.h"
#include "transfer/listing_import.h"

namespace domuscan {
namespace {

// The 14 columns stand in the order the export writes them. An import finds its columns by name,
// so this order binds only the tests that compare exported text.
const std::string kHeader =
    "owner_last_name,loan_type,street_address,city,state,zip_code,area_code,phone_number,"
    "property_type,bedrooms_baths,comments,schools,asking_price,age_years\r\n";

using testing::sampleListing;

using testing::kEndMarker;

const std::string kRow =
    "MORVANE,VA,14 HARBOR LANE,WESTBROOK,ME,04092,207,555-0148,H,3/2,CAPE,"
    "WESTBROOK HS,189500,42\r\n";

std::string demoFile() {
  // Binary mode keeps the CR LF pairs, without which the byte for byte comparison of the round
  // trip would not hold.
  std::ifstream in(DOMUSCAN_SOURCE_DIR "/demo_data/ESTATE", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string kColumnsLine =
    "line 1: the columns are owner_last_name, loan_type, street_address, city, state, zip_code, "
    "area_code, phone_number, property_type, bedrooms_baths, comments, schools, asking_price, "
    "age_years, in any order, each at most once";

std::vector<std::string> refusals(const std::string& csv, const ImportOptions& options = {}) {
  std::vector<std::string> out;
  for (const Finding& refusal : importCsv(csv, options).refusals()) {
    out.push_back(findingText(refusal));
  }
  return out;
}

std::vector<std::string> notes(const std::string& csv) {
  std::vector<std::string> out;
  for (const Finding& note : importCsv(csv).notes()) out.push_back(findingText(note));
  return out;
}

// The data file that importing the CSV into an empty table writes.
std::string importedFile(const std::string& csv) {
  const ImportedListings imported = importCsv(csv);
  EXPECT_TRUE(imported.refusals().empty()) << findingText(imported.refusals().front());
  PropertyTable table;
  appendListings(table, imported);
  return tableText(table);
}

TEST(Export, CsvHasTheHeaderAndOneRowPerListingInUtf8) {
  PropertyTable table;
  table.recordAt(table.appendSlot()) = sampleListing();
  PropertyRecord odd = sampleListing("CAF\x82");  // code page 437 0x82 is e with an acute accent
  odd.comments = "\x01 SMILE, \"QUOTED\"";        // code 1 shows as a smiling face
  odd.schools = std::string("ZERO\0", 5);
  odd.askingPrice = 0.1F;
  odd.ageYears = -0.0F;
  table.recordAt(table.appendSlot()) = odd;
  EXPECT_EQ(csvExport(table), "\xEF\xBB\xBF" + kHeader + kRow +
                                  "CAF\xC3\xA9,VA,14 HARBOR LANE,WESTBROOK,ME,04092,207,555-0148,H,"
                                  "3/2,\"\xE2\x98\xBA SMILE, \"\"QUOTED\"\"\"," +
                                  std::string("ZERO\0", 5) + ",0.1,-0\r\n");
}

TEST(Export, NumbersAreTheShortestTextsOfTheSingleValues) {
  const struct {
    float value;
    std::string text;
  } cases[] = {
      {189500, "189500"},
      {0, "0"},
      {-0.0F, "-0"},
      {-5, "-5"},
      {0.1F, "0.1"},
      {123456792, "123456792"},
      {1.2345679e20F, "1.2345679e+20"},
      {1e-7F, "1e-07"},
      {3.4028235e38F, "3.4028235e+38"},
      {1234.5677F, "1234.5677"},
  };
  for (const auto& c : cases) EXPECT_EQ(numberText(c.value), c.text);
  // Against the standard library's shortest form, over random single-precision values.
  std::mt19937 random(7);
  int differences = 0;
  for (int i = 0; i < 300000; ++i) {
    const std::uint32_t bits = random();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    char buffer[64];
    const std::to_chars_result shortest = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (std::trunc(value) == value && std::fabs(value) < 1e15F) continue;  // whole: plain digits
    if (numberText(value) != std::string(buffer, shortest.ptr) && ++differences <= 5) {
      ADD_FAILURE() << std::string(buffer, shortest.ptr) << " written " << numberText(value);
    }
  }
  EXPECT_EQ(differences, 0);
}

TEST(Export, JsonIsAnArrayOfObjectsWhoseNumbersReadBackToTheSameSingles) {
  PropertyTable table;
  PropertyRecord record = sampleListing("CAF\x82");
  record.askingPrice = 1234.5677F;
  record.ageYears = 1.2345679e20F;
  table.recordAt(table.appendSlot()) = record;
  table.recordAt(table.appendSlot()) = sampleListing();
  const nlohmann::ordered_json json = nlohmann::ordered_json::parse(jsonExport(table));
  ASSERT_TRUE(json.is_array());
  ASSERT_EQ(json.size(), 2u);
  std::vector<std::string> keys;
  for (const auto& item : json[0].items()) keys.push_back(item.key());
  ASSERT_EQ(keys.size(), kListingFields.size());
  for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i], kListingFields[i].name);
  EXPECT_EQ(json[0]["owner_last_name"], "CAF\xC3\xA9");
  EXPECT_EQ(static_cast<float>(json[0]["asking_price"].get<double>()), 1234.5677F);
  EXPECT_EQ(static_cast<float>(json[0]["age_years"].get<double>()), 1.2345679e20F);
  EXPECT_TRUE(json[1]["asking_price"].is_number_integer());
  EXPECT_EQ(json[1]["asking_price"], 189500);
  EXPECT_EQ(jsonExport(PropertyTable()), "[]\n");
}

TEST(Import, TakesColumnsInAnyOrderTextsAsTheyStandAndNumbersAsTypedEntries) {
  const struct {
    std::string csv;
    PropertyRecord expected;
  } cases[] = {
      {kHeader + kRow, sampleListing()},
      {"\xEF\xBB\xBF" + kHeader + kRow, sampleListing()},
      // Missing columns are empty and zero; the order of the columns is free.
      {"zip_code,state,area_code,owner_last_name,phone_number\r\n04092,ME,207,MORVANE,555-0148\r\n",
       [] {
         PropertyRecord r;
         r.ownerLastName = "MORVANE", r.state = "ME", r.zipCode = "04092", r.areaCode = "207";
         r.phoneNumber = "555-0148";
         return r;
       }()},
  };
  for (const auto& c : cases) {
    const ImportedListings imported = importCsv(c.csv);
    ASSERT_TRUE(imported.refusals().empty()) << findingText(imported.refusals().front());
    ASSERT_EQ(imported.listings.size(), 1u);
    PropertyTable expected;
    expected.recordAt(expected.appendSlot()) = c.expected;
    PropertyTable got;
    appendListings(got, imported);
    EXPECT_EQ(tableText(got), tableText(expected)) << c.csv;
  }

  const std::string fields = "MORVANE,VA,14 HARBOR LANE,WESTBROOK,ME,04092,207,555-0148,H,3/2,";
  const struct {
    std::string rest;  // comments, schools, price, age
    std::string comments;
    float price;
    float age;
  } values[] = {
      {"\"  EDGES, KEPT \",WESTBROOK HS,1E3,  7 ", "  EDGES, KEPT ", 1000, 7},
      {"\"TWO\r\nLINES\",WESTBROOK HS,&HFF,-.5", "TWO\r\nLINES", 255, -0.5F},
      {"CAF\xC3\xA9 \xE2\x98\xBA \xE2\x99\xAA,WESTBROOK HS,,", "CAF\x82 \x01 \x0D", 0, 0},
      {std::string(1000, 'L') + ",WESTBROOK HS,1 000,2.5!", std::string(1000, 'L'), 1000, 2.5F},
      // More digits than a save keeps: held as the saved listing would hold them.
      {"C,WESTBROOK HS,12345678,0.1234567891", "C", 12345680, 0.1234568F},
  };
  for (const auto& v : values) {
    const ImportedListings imported = importCsv(kHeader + fields + v.rest + "\r\n");
    ASSERT_TRUE(imported.refusals().empty()) << findingText(imported.refusals().front());
    EXPECT_EQ(imported.listings.at(0).comments, v.comments);
    EXPECT_EQ(imported.listings.at(0).askingPrice, v.price);
    EXPECT_EQ(imported.listings.at(0).ageYears, v.age);
  }
}

TEST(Import, ReportsEveryRefusedRowWithItsLineColumnAndReason) {
  const std::string good = kRow;
  const std::string csv = kHeader + good +
                          "MORVANE,VA,14 HARBOR "
                          "LANE,WESTBROOK,MAINE,0409,207,555-0148,H,3/2,CAPE,WESTBROOK HS,"
                          "\"1,000\",42\r\n" +  // 3
                          good +                // 4
                          "M,VA,\"TWO\r\nLINES\",WESTBROOK,ME,04092,20,555-014,H,3/"
                          "2,CAPE,WESTBROOK HS,12A,1E39\r\n" +  // 5
                          "MORVANE,VA,14 HARBOR LANE,\xE2\x82\xAC"
                          "CITY,ME,04092,207,555-0148,H,3/2,\x1A,"
                          "\xE2\x86\x92,1.5%,42\r\n" +  // 7
                          "MORVANE,VA,\"A \"\"B\"\", "
                          "C\",WESTBROOK,ME,04092,207,555-0148,H,3/2,\xFF,X,1,2\r\n" +  // 8
                          "MORVANE,VA\r\n" +                                            // 9
                          "MORVANE,VA,\"\"\"Q\",WESTBROOK,ME,04092,207,555-0148,H,3/2,\" "
                          "EDGE\",X,1,2\r\n";  // 10
  const std::string kThousands =
      " is not a number: write it as digits with at most one point, such as 189500 (no currency "
      "sign, no thousands separators)";
  const std::string kTaken = "; taken as it stands (--strict refuses it)";
  // The add dialogue's rules, and the zeros a spreadsheet drops, are notes; --strict refuses
  // what the rules refuse.
  const std::vector<std::string> rules = {
      "line 3, state: USE 2 LETTER POSTAL ABBREVIATION: (\"MAINE\")",
      "line 5, owner_last_name: NAME MUST HAVE AT LEAST TWO LETTERS (\"M\")",
      std::string("line 5, phone_number: ") + std::string(kPhoneNumberRule.message) +
          " (\"555-014\")",
  };
  const std::vector<std::string> refused = {
      "line 3, asking_price: \"1,000\"" + kThousands,
      "line 5, asking_price: \"12A\" is not a number (Redo from start)",
      "line 5, age_years: \"1E39\": Overflow",
      "line 7, city: \"\xE2\x82\xAC\" (U+20AC) is not in code page 437",
      "line 7, comments: holds code 26, which ends a data file",
      "line 7, schools: holds code 26, which ends a data file",
      "line 7, asking_price: \"1.5%\": Type mismatch",
      "line 8, comments: bytes that are not UTF-8 at byte 1",
      "line 9: 2 fields where the header has 14",
  };
  EXPECT_EQ(refusals(csv), refused);
  EXPECT_EQ(notes(csv),
            (std::vector<std::string>{
                "line 3, zip_code: 0409 read as 00409: a spreadsheet drops leading zeros; format "
                "the column as text",
                rules[0] + kTaken,
                "line 5, area_code: 20 read as 020: a spreadsheet drops leading zeros; format the "
                "column as text",
                rules[1] + kTaken,
                rules[2] + kTaken,
            }));
  ImportOptions strict;
  strict.strict = true;
  std::vector<std::string> all = refused;
  all.insert(all.begin() + 1, rules[0]);
  all.insert(all.begin() + 4, rules.begin() + 1, rules.end());
  EXPECT_EQ(refusals(csv, strict), all);

  // A text the data file cannot give back as it stands: a quote together with what needs quotes.
  const std::vector<std::string> notKept =
      refusals(kHeader +
               "MORVANE,VA,\"A \"\"B\"\", C\",WESTBROOK,ME,04092,207,555-0148,H,3/2,"
               "X,X,1,2\r\n");
  ASSERT_EQ(notKept.size(), 1u);
  EXPECT_EQ(notKept[0].rfind("line 2, street_address: the data file cannot keep a text", 0), 0u)
      << notKept[0];
  // A quote first is kept when nothing else needs quotes.
  EXPECT_EQ(importedFile(kHeader + "MORVANE,VA,\"\"\"Q\",W,ME,04092,207,555-0148,H,,,,1,2\r\n"),
            "MORVANE,VA,\t\"Q,W,ME,04092,207,555-0148,H,,,, 1  2 \r\n" + kEndMarker);
}

// A header with an unknown or repeated name is refused with the names an import knows, once; at
// most 20 findings are listed, however long the header, and it is read in one pass.
TEST(Import, RefusesAHeaderWithUnknownOrRepeatedColumnsByName) {
  EXPECT_EQ(refusals("owner_last_name,Owner,city,city,\r\nX,Y,Z,W,V\r\n"),
            (std::vector<std::string>{"line 1: unknown column \"Owner\"",
                                      "line 1: column \"city\" appears twice",
                                      "line 1: unknown column \"\"", kColumnsLine}));
  const ImportedListings office = importCsv("Owner Last Name,ZIP,Price\r\nMORVANE,04092,1\r\n");
  EXPECT_TRUE(office.headerRefused);
  EXPECT_EQ(refusals("Owner Last Name,ZIP,Price\r\nMORVANE,04092,1\r\n"),
            (std::vector<std::string>{"line 1: unknown column \"Owner Last Name\"",
                                      "line 1: unknown column \"ZIP\"",
                                      "line 1: unknown column \"Price\"", kColumnsLine}));
  for (const std::string& huge : {std::string(16 * 1024 * 1024 - 2, ','), [] {
                                    std::string names;
                                    while (names.size() < 16 * 1024 * 1024 - 64) {
                                      names += "city,x,";
                                    }
                                    return names;
                                  }()}) {
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::string> refused = refusals(huge + "\r\nX\r\n");
#if !defined(__SANITIZE_ADDRESS__) && defined(NDEBUG)  // timings of an optimised build alone
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
#else
    static_cast<void>(start);
#endif
    ASSERT_EQ(refused.size(), kListedHeaderFindings + 2);
    EXPECT_EQ(refused[kListedHeaderFindings].rfind("line 1: and ", 0), 0u);
    EXPECT_EQ(refused.back(), kColumnsLine);
  }
  EXPECT_TRUE(importCsv("").empty);
  EXPECT_TRUE(importCsv("\xEF\xBB\xBF\r\n\r\n").empty);
  EXPECT_FALSE(importCsv(kHeader).empty);
  EXPECT_EQ(refusals(kHeader + "\"open\r\n"),
            (std::vector<std::string>{"line 2: a field's opening double quote is never closed"}));
}

// The reading stops at the first listing past the room: a file of any length costs no more.
TEST(Import, TwoHundredListingsFitAndTheReadingStopsAtTheFirstBeyond) {
  std::string csv = kHeader;
  for (int i = 0; i < 200; ++i) csv += kRow;
  ImportedListings imported = importCsv(csv);
  EXPECT_TRUE(imported.refusals().empty());
  PropertyTable table;
  appendListings(table, imported);
  EXPECT_EQ(table.count(), 200);

  imported = importCsv(csv + kRow + "a broken row\r\n\"never closed");
  ASSERT_EQ(imported.refusals().size(), 1u);
  EXPECT_EQ(findingText(imported.refusals()[0]),
            "line 202: more than 200 listings; reading stops here");
  EXPECT_TRUE(imported.stoppedEarly);

  // Appended after 150 listings, the 51st row is one too many.
  std::string fiftyTwo = kHeader;
  for (int i = 0; i < 52; ++i) fiftyTwo += kRow;
  ImportOptions options;
  options.room = 50;
  EXPECT_EQ(refusals(fiftyTwo, options),
            (std::vector<std::string>{
                "line 52: more than 200 listings with the 150 already in ESTATE; reading stops "
                "here"}));
}

// A field longer than any listing holds ends the reading where that length is reached.
TEST(Import, AFieldTooLongEndsTheReading) {
  for (const std::string& field :
       {std::string(kLongestCsvField + 1, 'x'), "\"" + std::string(kLongestCsvField + 1, 'x')}) {
    const std::string csv = kHeader + kRow + field + "\r\n" + kRow;
    EXPECT_EQ(refusals(csv),
              (std::vector<std::string>{"line 3: a field longer than 64 KiB; reading stops here"}));
    EXPECT_TRUE(importCsv(csv).stoppedEarly);
  }
  // A header row of one long name is refused the same way, not echoed.
  EXPECT_EQ(refusals(std::string(200000, 'h') + "\r\n"),
            (std::vector<std::string>{"line 1: a field longer than 64 KiB; reading stops here"}));
}

// What spreadsheets make of an export: numbers in their own forms, codes without their zeros.
TEST(Import, TakesASpreadsheetsFormsAndRefusesPricesWithSigns) {
  const std::string fields = "MORVANE,VA,14 HARBOR LANE,WESTBROOK,ME,";
  const struct {
    std::string zipArea;  // zip_code,area_code
    std::string price;
    std::string zip;
    std::string area;
    float value;
  } cases[] = {
      {"4092,207", "189500.0", "04092", "207", 189500},
      {"4092,7", "1.895E+05", "04092", "007", 189500},
      {"92,0", "1.895e5", "00092", "000", 189500},
      {"04092,207", "189500", "04092", "207", 189500},
  };
  for (const auto& c : cases) {
    const ImportedListings imported = importCsv(
        kHeader + fields + c.zipArea + ",555-0148,H,3/2,CAPE,WESTBROOK HS," + c.price + ",42\r\n");
    ASSERT_TRUE(imported.refusals().empty()) << findingText(imported.refusals().front());
    EXPECT_EQ(imported.listings.at(0).zipCode, c.zip) << c.zipArea;
    EXPECT_EQ(imported.listings.at(0).areaCode, c.area) << c.zipArea;
    EXPECT_EQ(imported.listings.at(0).askingPrice, c.value) << c.price;
  }
  for (const std::string price :
       {"$189500", "\"189,500\"", "\"$189,500.00\"", "189500\xE2\x82\xAC"}) {
    const std::vector<std::string> refused = refusals(
        kHeader + fields + "04092,207,555-0148,H,3/2,CAPE,WESTBROOK HS," + price + ",42\r\n");
    ASSERT_EQ(refused.size(), 1u) << price;
    EXPECT_NE(refused[0].find("such as 189500 (no currency sign, no thousands separators)"),
              std::string::npos)
        << refused[0];
  }
}

// The notes but those on the add dialogue's rules.
std::vector<std::string> mendNotes(const ImportedListings& imported) {
  std::vector<std::string> out;
  for (const Finding& note : imported.notes()) {
    if (note.reason.find("--strict") == std::string::npos) out.push_back(findingText(note));
  }
  return out;
}

// What pandas and spreadsheets make of the code columns and of bedrooms_baths: codes written as
// floats (a column of numbers with an empty cell) and without their zeros are mended with a
// note; a text made a date is taken as it stands, with a note.
TEST(Import, MendsCodesWrittenAsNumbersAndDatesInTheOrderTypedAndRefusesOtherDates) {
  const std::string columns = "owner_last_name,zip_code,area_code,phone_number,bedrooms_baths\r\n";
  const struct {
    std::string row;  // zip_code,area_code,phone_number,bedrooms_baths
    std::string zip, area, phone, rooms;
    std::vector<std::string> notes;
  } cases[] = {
      {"4092.0,207.0,5550148.0,3/2",
       "04092",
       "207",
       "5550148",
       "3/2",
       {"line 2, zip_code: 4092.0 read as 04092: a spreadsheet drops leading zeros; format the "
        "column as text",
        "line 2, area_code: 207.0 read as 207: a spreadsheet wrote the code as a number; format "
        "the column as text",
        "line 2, phone_number: 5550148.0 read as 5550148: a spreadsheet wrote the code as a "
        "number; format the column as text"}},
      {"12345.0,0.0,555-0148,2/1",
       "12345",
       "000",
       "555-0148",
       "2/1",
       {"line 2, zip_code: 12345.0 read as 12345: a spreadsheet wrote the code as a number; "
        "format the column as text",
        "line 2, area_code: 0.0 read as 000: a spreadsheet drops leading zeros; format the column "
        "as text"}},
      // Not a number's float form: as they stand.
      {"4092.5,.0,555.0000,3/2/1", "4092.5", ".0", "555.0000", "3/2/1", {}},
      {"4092.00,207.,555.0148,3/2", "4092.00", "207.", "555.0148", "3/2", {}},
      // A date in the order typed, with a year added, gives back what was typed.
      {"04092,207,555-0148,03/02/27",
       "04092",
       "207",
       "555-0148",
       "3/2",
       {"line 2, bedrooms_baths: 03/02/27 read as 3/2: a spreadsheet made a date of it; format "
        "the column as text"}},
      {"04092,207,555-0148,03/02/2027",
       "04092",
       "207",
       "555-0148",
       "3/2",
       {"line 2, bedrooms_baths: 03/02/2027 read as 3/2: a spreadsheet made a date of it; "
        "format the column as text"}},
      {"04092,207,555-0148,10/2/27",
       "04092",
       "207",
       "555-0148",
       "10/2",
       {"line 2, bedrooms_baths: 10/2/27 read as 10/2: a spreadsheet made a date of it; format "
        "the column as text"}},
  };
  for (const auto& c : cases) {
    const ImportedListings imported = importCsv(columns + "MORVANE," + c.row + "\r\n");
    ASSERT_TRUE(imported.refusals().empty()) << c.row;
    const PropertyRecord& listing = imported.listings.at(0);
    EXPECT_EQ(listing.zipCode, c.zip) << c.row;
    EXPECT_EQ(listing.areaCode, c.area) << c.row;
    EXPECT_EQ(listing.phoneNumber, c.phone) << c.row;
    EXPECT_EQ(listing.bedroomsBaths, c.rooms) << c.row;
    EXPECT_EQ(mendNotes(imported), c.notes) << c.row;
  }
  // Dates in any other form refuse the row; texts that are no date are taken as they stand.
  const auto withRooms = [&](const std::string& rooms) {
    return importCsv(columns + "MORVANE,04092,207,555-0148," + rooms + "\r\n");
  };
  for (const std::string rooms : {"2-Mar", "Mar 2", "2027-03-02", "02.03.2027", "03-02-27",
                                  "Mar-02", "2 March 2027", "2027/03/02"}) {
    EXPECT_EQ(refusals(columns + "MORVANE,04092,207,555-0148," + rooms + "\r\n"),
              (std::vector<std::string>{
                  "line 2, bedrooms_baths: \"" + rooms +
                  "\" is a date that a spreadsheet made of a text such as 3/2, and what was typed "
                  "cannot be told from it: format the column as text and type it again"}))
        << rooms;
  }
  for (const std::string rooms :
       {"3/2", "10/12", "3/2/1", "4-2", "1/2/345", "123/2/27", "MAR", "2 1/2"}) {
    const ImportedListings imported = withRooms(rooms);
    EXPECT_TRUE(imported.refusals().empty() && mendNotes(imported).empty()) << rooms;
    EXPECT_EQ(imported.listings.at(0).bedroomsBaths, rooms);
  }
}

// A header whose first name starts with a byte order mark that a program read in another
// character set and saved again says how to open the file; one of semicolons, how to save it.
TEST(Import, AByteOrderMarkReadAsLatin1AndSemicolonsAreExplained) {
  EXPECT_EQ(refusals("owner_last_name;city\r\nMORVANE;BATH\r\n"),
            (std::vector<std::string>{
                "line 1: unknown column \"owner_last_name;city\": the columns are separated by "
                "semicolons or tabs; save the file as CSV with commas",
                kColumnsLine}));
  EXPECT_EQ(refusals("\xC3\xAF\xC2\xBB\xC2\xBF" + kHeader + kRow),
            (std::vector<std::string>{
                "line 1: unknown column \"\xC3\xAF\xC2\xBB\xC2\xBFowner_last_name\": the file "
                "was opened in another character set than UTF-8 and saved again; open it with the "
                "character set UTF-8",
                kColumnsLine}));
}

// A row whose cells were all cleared in a spreadsheet is no listing: passed over, with a note.
TEST(Import, PassesOverARowOfEmptyFields) {
  const ImportedListings imported = importCsv(kHeader + kRow + ",,,,,,,,,,,,,\r\n" + kRow);
  EXPECT_TRUE(imported.refusals().empty());
  EXPECT_EQ(imported.listings.size(), 2u);
  EXPECT_EQ(imported.lines, (std::vector<std::size_t>{2, 4}));
  EXPECT_EQ(mendNotes(imported),
            (std::vector<std::string>{"line 3: every field is empty; passed over"}));
}

// A file that ends inside a number or a code without a line end may be cut short (25 cut to 2):
// refused, with how to take it; a text's end, or a field in quotes, cannot be cut unseen.
TEST(Import, RefusesAFileThatEndsInsideANumberOrACodeWithoutALineEnd) {
  const std::string cut =
      ": the file ends inside this field without a line end, as a file cut short does (a full "
      "disk, a copy stopped): if the row is whole, end the file with a line end and import it "
      "again";
  const struct {
    std::string csv;
    std::vector<std::string> refused;
  } cases[] = {
      {kHeader + kRow + kRow.substr(0, kRow.size() - 3), {"line 3, age_years" + cut}},
      {"owner_last_name,zip_code\r\nMORVANE,0409", {"line 2, zip_code" + cut}},
      {"zip_code,owner_last_name\r\n04092,MORV", {}},
      {"owner_last_name,zip_code\r\nMORVANE,\"04092\"", {}},
      {"owner_last_name,zip_code\r\nMORVANE,04092\n", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(refusals(c.csv), c.refused) << c.csv;
}

// Rows with syntax errors count toward the 200 as rows do: a file of errors is read no further.
TEST(Import, RowsWithSyntaxErrorsCountTowardTheLimit) {
  std::string csv = kHeader;
  for (int i = 0; i < 1000; ++i) csv += "\"x\"y\r\n";
  const std::vector<std::string> refused = refusals(csv);
  ASSERT_EQ(refused.size(), 201u);
  EXPECT_EQ(refused[199], "line 201: text after a field's closing double quote");
  EXPECT_EQ(refused[200], "line 202: more than 200 listings; reading stops here");
}

// Every syntax error is reported, each on its line, and the rows between them are read.
TEST(Import, ReportsEverySyntaxErrorAndReadsOn) {
  const std::string csv = kHeader + kRow + "\"x\"y," + kRow + kRow + "\"open\r\n" + kRow;
  EXPECT_EQ(refusals(csv), (std::vector<std::string>{
                               "line 3: text after a field's closing double quote",
                               "line 5: a field's opening double quote is never closed",
                           }));
  EXPECT_EQ(importCsv(csv).listings.size(), 3u);  // lines 2, 4 and 6
}

// What reports quote from a file cannot act on a terminal, and a long text is cut.
TEST(Import, QuotedTextsInReportsAreEscapedAndCut) {
  EXPECT_EQ(refusals("owner_last_name,\x1b]0;PWNED\x07,\xC2\x9b" + std::string(100, 'n') +
                     "\r\nX,Y,Z\r\n"),
            (std::vector<std::string>{
                "line 1: unknown column \"\\x1b]0;PWNED\\x07\"",
                "line 1: unknown column \"\\x9b" + std::string(59, 'n') + "\u2026\"",
                kColumnsLine,
            }));
  const std::vector<std::string> price =
      refusals(kHeader + "AB,B,C,D,ME,04092,207,555-0148,H,3/2,X,Y,\x1b[31m" +
               std::string(80, '9') + ",1\r\n");
  ASSERT_EQ(price.size(), 1u);
  EXPECT_EQ(price[0].rfind("line 2, asking_price: \"\\x1b[31m9999", 0), 0u) << price[0];
  EXPECT_NE(price[0].find("\u2026\""), std::string::npos) << price[0];
  EXPECT_EQ(price[0].find('\x1b'), std::string::npos);
  // The controls of the text's direction would show another name than the file holds.
  const std::vector<std::string> turned =
      refusals(kHeader +
               "AB\xE2\x80\xAE\xE2\x81\xA6,B,C,D,ME,04092,207,555-0148,H,3/2,X,Y,\xE2\x80\xAA"
               "1,1\r\n");
  ASSERT_EQ(turned.size(), 2u);
  EXPECT_EQ(turned[0], "line 2, owner_last_name: \"\\u202E\" (U+202E) is not in code page 437");
  EXPECT_EQ(turned[1].rfind("line 2, asking_price: \"\\u202A1\" is not a number", 0), 0u)
      << turned[1];
}

// A text that starts like a formula goes out after an apostrophe, which the import takes away.
TEST(RoundTrip, TextsThatStartLikeAFormulaGoOutGuardedAndComeBack) {
  const struct {
    std::string text;
    std::string cell;
  } cases[] = {
      {"=1+1", "'=1+1"},
      {"+1", "'+1"},
      {"-5 BLOCKS", "'-5 BLOCKS"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"'=x", "''=x"},
      {"''@x", "'''@x"},
      {"'plain", "'plain"},
      {"\t=x", "\xE2\x97\x8B=x"},  // code 9 is a circle in UTF-8, no tab
      {"=A1,B1", "\"'=A1,B1\""},
      {"a=b", "a=b"},
  };
  for (const auto& c : cases) {
    PropertyTable table;
    PropertyRecord record = sampleListing();
    record.comments = c.text;
    table.recordAt(table.appendSlot()) = record;
    const std::string csv = csvExport(table);
    EXPECT_NE(csv.find(",3/2," + c.cell + ",WESTBROOK HS,"), std::string::npos) << c.text << "\n"
                                                                                << csv;
    const ImportedListings imported = importCsv(csv);
    ASSERT_EQ(imported.listings.size(), 1u) << c.text;
    EXPECT_EQ(imported.listings[0].comments, c.text);
  }
}

// An export's source gives csvExport's bytes, as many as it told before the first, the header
// and then one row at a time, and the same again when it runs again.
TEST(Export, SourceGivesTheCsvRowByRow) {
  const std::vector<std::string> texts = {"PLAIN",     "A, B",       "5\" PIPE", "=SUM(A1)",
                                          "\x82T\xE9", "\x01 SMILE", "",         "-3"};
  PropertyTable table;
  for (int slot = 1; slot <= PropertyTable::kCapacity; ++slot) {
    PropertyRecord& record = table.recordAt(table.appendSlot());
    record = sampleListing("OWNER" + std::to_string(slot), static_cast<float>(slot) * 1.5F, -0.0F);
    record.comments = texts[static_cast<std::size_t>(slot) % texts.size()] +
                      std::string(static_cast<std::size_t>(slot) * 50, '\xB2');
    record.city = texts[static_cast<std::size_t>(slot * 3) % texts.size()];
  }
  const std::string csv = csvExport(table);
  const ByteSource source = csvSource(table);
  EXPECT_EQ(source.size, csv.size());
  for (int run = 1; run <= 2; ++run) {
    const testing::SourceRun made = testing::runSource(source);
    EXPECT_TRUE(made.bytes == csv) << "run " << run;
    EXPECT_EQ(made.pieces, 1u + PropertyTable::kCapacity) << "run " << run;
  }
}

TEST(RoundTrip, TheDemoFileComesBackByteForByte) {
  const std::string file = demoFile();
  PropertyTable table;
  readTableText(file, table);
  // This holds only because the demo file already has the exact form a save writes; any note the
  // check report could give would mean a difference here.
  EXPECT_EQ(importedFile(csvExport(table)), file);
}

// Any byte a loaded text can hold but the end of file, in texts that meet the length rules.
std::string randomText(std::mt19937& random, std::size_t length) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) {
    char c = static_cast<char>(random() % 256);
    // Code 26 ends a data file for the reader. Putting a letter in its place, instead of leaving
    // it out, keeps the length that the rules for state, zip code and the like ask for.
    if (c == 26) c = 'Z';
    text += c;
  }
  return text;
}

// Four kinds of value, equally likely: whole numbers below a million, values spread over many
// powers of two, negative zero, and arbitrary bit patterns.
float randomNumber(std::mt19937& random) {
  switch (random() % 4) {
    case 0: return static_cast<float>(random() % 1000000);
    case 1:
      // The factor runs from -50000 to 49999 and the power of two from -100 to 99, so the largest
      // size is about 3.2E34, still within a single.
      return std::ldexp(static_cast<float>(random() % 100000) - 50000.0F,
                        static_cast<int>(random() % 200) - 100);
    case 2: return -0.0F;
    default: {
      std::uint32_t bits = random();
      float value;
      // Copying the bytes is the defined way to view an integer's bits as a float. Infinities and
      // NaNs are then replaced by 1, while very small denormal values stay in.
      std::memcpy(&value, &bits, sizeof value);
      return std::isfinite(value) ? value : 1.0F;
    }
  }
}

TEST(RoundTrip, FilesTheWriterMadeFromRandomTablesComeBackByteForByte) {
  std::mt19937 random(2024);
  int tried = 0;
  for (int round = 0; round < 400; ++round) {
    PropertyTable made;
    const int count = static_cast<int>(random() % 6);
    for (int n = 0; n < count; ++n) {
      PropertyRecord& record = made.recordAt(made.appendSlot());
      for (const ListingField& column : kListingFields) {
        if (column.text != nullptr) record.*column.text = randomText(random, random() % 12);
        if (column.number != nullptr) record.*column.number = randomNumber(random);
      }
      // Texts of every length the modify dialogue lets through: a one-letter owner, an empty
      // or three-letter state, a one-digit ZIP code.
      record.ownerLastName = randomText(random, 1 + random() % 10);
      record.state = randomText(random, random() % 4);
    }
    // The file the program writes after loading what the writer made, whatever the rules of the
    // add dialogue say of it (the modify dialogue applies none).
    PropertyTable loaded;
    try {
      readTableText(tableText(made), loaded);
    } catch (const FatalStop&) {
      continue;  // a text that knocked the items out of step
    }
    // Short all-digit codes are the ones an import gives zeros back to.
    bool shortCode = false;
    for (int slot = 1; slot <= loaded.count(); ++slot) {
      const PropertyRecord& record = loaded.recordAt(slot);
      for (const std::string* code : {&record.zipCode, &record.areaCode}) {
        shortCode = shortCode || (!code->empty() && code->size() < 5 &&
                                  code->find_first_not_of("0123456789") == std::string::npos);
      }
    }
    if (shortCode) continue;
    ++tried;
    const std::string file = tableText(loaded);
    const std::string csv = csvExport(loaded);
    const ImportedListings imported = importCsv(csv);
    ASSERT_TRUE(imported.refusals().empty()) << findingText(imported.refusals().front()) << "\n"
                                             << csv;
    PropertyTable back;
    appendListings(back, imported);
    ASSERT_EQ(tableText(back), file) << csv;
  }
  EXPECT_GT(tried, 100);
}

}  // namespace
}  // namespace domuscan
