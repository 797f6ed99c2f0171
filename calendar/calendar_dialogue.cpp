// Menu choice 7: the two-month calendar as the console shows it, and its questions.
#include "calendar/calendar_dialogue.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "calendar/calendar_math.h"
#include "console/template_output.h"

namespace domuscan {

namespace {

using enum Separator;

// Day n stands at positions 11 + 2n and 12 + 2n (1-based); everything before day 1 is blank.
constexpr std::string_view kDays =
    "             1 2 3 4 5 6 7 8 910111213141516171819202122232425262728293031";

// One month as the grid needs it.
struct MonthView {
  std::string name;
  std::int16_t year;
  int firstWeekday;
  int days;
};

MonthView monthView(int month, std::int16_t year) {
  // Month 13 is January of the next year; the month loop keeps entries where that year exists.
  if (month == 13) return monthView(1, static_cast<std::int16_t>(year + 1));
  const auto m = static_cast<std::int16_t>(month);
  return {monthName(m), year, firstWeekday(m, year), daysInMonth(m, year)};
}

// The two characters for week row r, weekday column c of a month: blanks outside the month.
std::string cell(const MonthView& month, int r, int c) {
  const int k = 7 * (r - 1) + c;
  if (k > month.firstWeekday + month.days) return "  ";
  // 0-based; at least 0, since k >= 1 and firstWeekday <= 6.
  const int start = 2 * (k - month.firstWeekday) + 10;
  return std::string(kDays.substr(static_cast<std::size_t>(start), 2));
}

void drawPass(TextConsole& console, int month, std::int16_t year) {
  const MonthView left = monthView(month, year);
  const MonthView right = monthView(month + 1, year);

  console.clearScreen();
  const std::string title = formatUsing("    \\          \\            ####",
                                        {left.name, left.year, right.name, right.year});
  for (char c : title) console.writeChar(static_cast<std::uint8_t>(c));
  console.lineEnd();

  console.print("    SUN MON TUE WED THU FRI SAT", Semicolon);
  console.print("    SUN MON TUE WED THU FRI SAT", NewLine);

  for (int r = 1; r <= 7; ++r) {
    console.print("   ", Semicolon);
    for (int c = 1; c <= 7; ++c) {
      console.print("  ", Semicolon);
      console.print(cell(left, r, c), Semicolon);
    }
    console.print("  ", Semicolon);
    for (int c = 1; c <= 7; ++c) {
      console.print("  ", Semicolon);
      console.print(cell(right, r, c), Semicolon);
    }
    console.print("  ", NewLine);
  }
}

// A month the calendar can draw beside its next one: 1 to 12, where 12 shows December beside
// January of the next year (which must itself be a year the program counts).
bool drawable(int month, std::int16_t year) {
  if (month == 12) return year < INT16_MAX;
  return month >= 1 && month <= 11;
}

}  // namespace

Next calendarDialogue(TextConsole& console, LineInput& input) {
  console.print("ENTER 'Y' TO PULL UP CALENDAR 'N' TO RETURN TO MAIN MENU", NewLine);
  if (input.inputText("") != "Y") return Next::MainMenu;

  console.setColor(12);
  const std::int16_t year = input.inputInteger("ENTER THE YEAR (ALL FOUR DIGITS) ");
  console.setColor(15);

  console.setColor(14);
  // Each entry replaces the month count; the passes end once the entry plus 2 passes December.
  int month = 1;
  while (month <= 12) {
    do {
      console.print(
          "ENTER NUMBER FOR MONTH, EX. 1 = JAN, 2 = FEB, 3 = MAR, 4 = APR, 5 = MAY 6 = JUN, "
          "7 = JUL, 8 = AUG, etc. 11 = NOV AND DEC; AND ***TO EXIT***!",
          NewLine);
      month = input.inputInteger("");
    } while (!drawable(month, year));
    drawPass(console, month, year);
    month += 2;
  }
  // The last calendar stays on the screen, in yellow, under the title screens that follow.
  return Next::Restart;
}

}  // namespace domuscan
