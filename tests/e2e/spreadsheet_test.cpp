// An exported CSV opened by a real spreadsheet (LibreOffice Calc, headless): no text of a listing
// becomes a formula cell, and what Calc and pandas save again imports to the same data file.
// Skipped where LibreOffice or pandas is not installed (Debian's libreoffice-calc-nogui and
// python3-pandas: too large for every test machine, `tools/setup.sh --ci` installs them for CI).
#include <gtest/gtest.h>

#include <string>

#include "testkit/end_marker.h"
#include "testkit/temporary_folder.h"
#include "tests/support/tmux_run.h"

namespace domuscan::testing {
namespace {

const std::string kEstate = DOMUSCAN_ESTATE_BINARY;

TEST(Spreadsheet, LibreOfficeFindsNoFormulaInAnExport) {
  int status = -1;
  output("command -v soffice >/dev/null", &status);
  if (status != 0) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  TemporaryFolder folder("domuscan-calc");
  std::string listings;
  for (const char* comments : {"=1+1", "+CMD", "-5 BLOCKS", "@SUM(A1)", "'=x", "\"=A1,B1\""}) {
    listings += std::string("SMITH,VA,1 OAK ST,GORHAM,ME,04038,207,555-0193,H,4/2,") + comments +
                ",GORHAM HS, 245000  88 \r\n";
  }
  folder.writeFile("ESTATE", listings + kEndMarker);
  const std::string in = "cd '" + folder.path().string() + "' && ";
  output(in + "'" + kEstate + "' export -o out.csv", &status);
  ASSERT_EQ(status, 0);
  // As a user opens it: UTF-8, commas, quotes; formulas evaluated as Calc does by default. The
  // same file with one guard taken away shows that the conversion does find formulas.
  output(in + "sed 's/,'\"'\"'=1+1,/,=1+1,/' out.csv > bare.csv", &status);
  ASSERT_EQ(status, 0);
  output(in + "HOME=\"$PWD\" soffice -env:UserInstallation=file://\"$PWD\"/profile --headless "
              "--infilter=CSV:44,34,76 --convert-to fods out.csv bare.csv >/dev/null 2>&1",
         &status);
  ASSERT_EQ(status, 0);
  const std::string guarded = folder.readFile("out.fods");
  ASSERT_NE(guarded.find("GORHAM HS"), std::string::npos) << "no sheet written";
  EXPECT_EQ(guarded.find("table:formula"), std::string::npos);
  EXPECT_NE(folder.readFile("bare.fods").find("table:formula=\"of:=1+1\""), std::string::npos);
}

// Listings that a spreadsheet changes when it can: texts like formulas, codes with leading zeros,
// bedrooms and baths like fractions, characters beyond ASCII, commas and quotes; and a listing
// with empty codes, so that pandas reads those columns as floats.
const std::string kTouchy =
    "=HYPERLINK(1),+VA,-12 ELM,@CITY,ME,00501,000,555-0101,H,3/2,SAYS \"HI\" OK,'=KEPT, .1 -3 \r\n"
    "O'NEIL,FHA,\"1,2 ST\",\x90T\x90,ME,04092,007,5550101,H,10/12,\"  \",\xC4\xB3, 189500  25 \r\n"
    "SMITH,VA,1 OAK ST,GORHAM,ME,,,,L,0/0,,, 39900  0 \r\n";

class RoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.writeFile("ESTATE", kTouchy + kEndMarker);
    ASSERT_EQ(in("'" + kEstate + "' export -o out.csv"), 0);
  }
  // Runs a command in the test's folder; its status.
  int in(const std::string& command, std::string* out = nullptr) {
    int status = -1;
    const std::string text = output("cd '" + folder.path().string() + "' && " + command, &status);
    if (out != nullptr) *out = text;
    return status;
  }
  // Converts out.csv as the filters say, into the folder `to`.
  int soffice(const std::string& options, const std::string& from, const std::string& to) {
    return in("HOME=\"$PWD\" soffice -env:UserInstallation=file://\"$PWD\"/profile --headless " +
              options + " --outdir " + to + " " + from + " >/dev/null 2>&1");
  }
  // Imports the file and gives the new ESTATE, with the import's messages in `err`.
  std::string imported(const std::string& csv, std::string* err = nullptr) {
    in("rm -f ESTATE; '" + kEstate + "' import " + csv + " 2>err.txt >/dev/null");
    if (err != nullptr) *err = folder.readFile("err.txt");
    return folder.readFile("ESTATE");
  }
  TemporaryFolder folder{"domuscan-round"};
};

TEST_F(RoundTrip, LibreOfficeSavesWhatImportsToTheSameDataFile) {
  if (in("command -v soffice >/dev/null") != 0) GTEST_SKIP() << "LibreOffice is not installed";
  const std::string utf8Out = "--convert-to 'csv:Text - txt - csv (StarCalc):44,34,76'";
  // Opened with Calc's defaults and saved as CSV; with UTF-8 and the code columns as text; and
  // saved as a workbook, opened and saved as CSV from that.
  ASSERT_EQ(soffice("--convert-to csv", "out.csv", "plain"), 0);
  ASSERT_EQ(soffice("--infilter=CSV:44,34,76,1,6/2/7/2/8/2/10/2 " + utf8Out, "out.csv", "text"), 0);
  ASSERT_EQ(
      soffice("--infilter=CSV:44,34,76,1,6/2/7/2/8/2/10/2 --convert-to xlsx", "out.csv", "book"),
      0);
  ASSERT_EQ(soffice(utf8Out, "book/out.xlsx", "book"), 0);
  for (const std::string csv : {"plain/out.csv", "text/out.csv", "book/out.csv"}) {
    EXPECT_EQ(imported(csv), kTouchy + kEndMarker) << csv;
  }
  // The apostrophes before the formula-like texts are in what Calc saves, and go again.
  EXPECT_NE(folder.readFile("text/out.csv").find("'=HYPERLINK(1),'+VA,'-12 ELM,'@CITY"),
            std::string::npos);
  // With numbers of every kind detected, Calc makes 3/2 a date in the order it was typed, the
  // year added: that is mended, with a note.
  ASSERT_EQ(soffice("--infilter=CSV:44,34,76,1,6/2/7/2/8/2,1033,false,true " + utf8Out, "out.csv",
                    "dates"),
            0);
  std::string err;
  EXPECT_EQ(imported("dates/out.csv", &err), kTouchy + kEndMarker) << err;
  EXPECT_NE(err.find("line 2, bedrooms_baths: 03/02/"), std::string::npos) << err;
  EXPECT_NE(err.find(" read as 3/2: a spreadsheet made a date of it; format the column as text"),
            std::string::npos)
      << err;
  // In another locale's form (Japanese: Mar 02) what was typed cannot be told: refused.
  ASSERT_EQ(soffice("--infilter=CSV:44,34,76,1,6/2/7/2/8/2,1041,false,true " + utf8Out, "out.csv",
                    "japanese"),
            0);
  folder.writeFile("ESTATE", kTouchy + kEndMarker);
  in("'" + kEstate + "' import japanese/out.csv 2>err.txt >/dev/null");
  err = folder.readFile("err.txt");
  EXPECT_NE(err.find("line 2, bedrooms_baths: \"Mar 02\" is a date that a spreadsheet made of a "
                     "text such as 3/2"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("nothing written"), std::string::npos) << err;
  EXPECT_EQ(folder.readFile("ESTATE"), kTouchy + kEndMarker);
}

TEST_F(RoundTrip, PandasSavesWhatImportsToTheSameDataFile) {
  // The Python on the path, or the system's, if either has pandas.
  std::string python;
  in("for p in python3 /usr/bin/python3; do $p -c 'import pandas' 2>/dev/null && echo $p && "
     "break; done",
     &python);
  if (python.empty()) GTEST_SKIP() << "pandas is not installed";
  python.pop_back();
  // Its defaults: codes read as numbers, as floats in a column with an empty cell.
  ASSERT_EQ(in(python +
               " -c \"import pandas as pd; pd.read_csv('out.csv').to_csv('pd.csv', index=False)\""),
            0);
  EXPECT_NE(folder.readFile("pd.csv").find(",501.0,0.0,"), std::string::npos);
  std::string err;
  EXPECT_EQ(imported("pd.csv", &err), kTouchy + kEndMarker) << err;
  EXPECT_NE(err.find("line 2, zip_code: 501.0 read as 00501"), std::string::npos) << err;
}

}  // namespace
}  // namespace domuscan::testing
