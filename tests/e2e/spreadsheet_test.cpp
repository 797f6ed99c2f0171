// An exported CSV opened by a real spreadsheet (LibreOffice Calc, headless): no text of a listing
// becomes a formula cell. Skipped where LibreOffice is not installed (Debian's
// libreoffice-calc-nogui, too large to be among the tools every test machine gets).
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

}  // namespace
}  // namespace domuscan::testing
