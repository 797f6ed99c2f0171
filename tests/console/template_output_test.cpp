// Template output: text fields cut or padded, number fields right-aligned or grown with "%",
// and the calendar's title line that uses its template twice.
#include "console/template_output.h"

#include <gtest/gtest.h>

#include <string>

#include "console/fatal_stop.h"

namespace domuscan {
namespace {

const std::string kTitleTemplate = "    \\          \\            ####";

std::string titleLine(const std::string& first, std::int16_t firstYear, const std::string& second,
                      std::int16_t secondYear) {
  return formatUsing(kTitleTemplate, {first, firstYear, second, secondYear});
}

TEST(FormatUsing, OneNameAndYear) {
  struct Case {
    std::string name;
    std::int16_t year;
    std::string line;
  };
  const Case cases[] = {
      {"SEPTEMBER", 1988, "    SEPTEMBER               1988"},
      {"MAY", 1988, "    MAY                     1988"},
      {"ABCDEFGHIJKLM", 1988, "    ABCDEFGHIJKL            1988"},  // cut to the field's 12
      {"", 1988, "                            1988"},
      {"MAY", 700, "    MAY                      700"},
      {"MAY", 0, "    MAY                        0"},
      {"MAY", 12345, "    MAY                     %12345"},
      {"MAY", -1988, "    MAY                     %-1988"},
      {"MAY", -198, "    MAY                     -198"},
      {"MAY", -32768, "    MAY                     %-32768"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatUsing(kTitleTemplate, {c.name, c.year}), c.line) << c.name << " " << c.year;
  }
}

TEST(FormatUsing, CalendarTitleLineUsesTheTemplateTwice) {
  const std::string line = titleLine("SEPTEMBER", 1988, "OCTOBER", 1988);
  EXPECT_EQ(line,
            "    SEPTEMBER               1988"
            "    OCTOBER                 1988");
  EXPECT_EQ(line.size(), 64u);
  EXPECT_EQ(titleLine("DECEMBER", 1988, "JANUARY", 1989),
            "    DECEMBER                1988    JANUARY                 1989");
  // A wide year grows its field and pushes what follows to the right.
  EXPECT_EQ(titleLine("DECEMBER", 12345, "JANUARY", 12346),
            "    DECEMBER                %12345    JANUARY                 %12346");
}

TEST(FormatUsing, OutputEndsAfterTheLiteralsThatFollowTheLastItem) {
  // Only the first field used: the literals up to the number field follow, nothing after it.
  EXPECT_EQ(formatUsing(kTitleTemplate, {std::string("MAY")}), "    MAY                     ");
  // Three items: the template starts again with its leading literals, and stops after the name.
  EXPECT_EQ(formatUsing(kTitleTemplate, {std::string("MAY"), std::int16_t{1}, std::string("JUNE")}),
            "    MAY                        1    JUNE                    ");
  EXPECT_EQ(formatUsing("<##>", {std::int16_t{5}, std::int16_t{-7}}), "< 5><-7>");
}

TEST(FormatUsing, FieldShapes) {
  EXPECT_EQ(formatUsing("[\\\\]", {std::string("ABC")}), "[AB]");  // two backslashes: width 2
  EXPECT_EQ(formatUsing("#", {std::int16_t{9}}), "9");
  EXPECT_EQ(formatUsing("#", {std::int16_t{10}}), "%10");
  EXPECT_EQ(formatUsing("a\\b ##", {std::int16_t{42}}), "a\\b 42");  // a lone backslash is literal
}

TEST(FormatUsing, AnItemOfTheWrongKindIsATypeMismatch) {
  try {
    formatUsing(kTitleTemplate, {std::int16_t{1988}});
    FAIL() << "no stop";
  } catch (const FatalStop& stop) {
    EXPECT_EQ(stop.message, "Type mismatch");
  }
}

}  // namespace
}  // namespace domuscan
