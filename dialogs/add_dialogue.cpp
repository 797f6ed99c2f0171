// Menu choice 2: add listings one after another, each field asked in a fixed order.
#include <cstddef>
#include <string>
#include <string_view>

#include "dialogs/dialogues.h"
#include "store/data_file.h"
#include "store/length_rules.h"

namespace domuscan {

namespace {

using enum Separator;

// The prompt ends with a line end and inputText gets an empty prompt, so the answer is typed on
// the row below the question.
std::string askText(Context& context, std::string_view prompt) {
  context.console.print(prompt, NewLine);
  return context.input.inputText("");
}

float askNumber(Context& context, std::string_view prompt) {
  context.console.print(prompt, NewLine);
  return context.input.inputNumber("");
}

void askChecked(Context& context, std::string& field, std::string_view prompt,
                const LengthRule& rule) {
  // The field is assigned only after an answer has met the rule, so a refused answer never reaches
  // the record.
  field = askUntilHolds(context, prompt, rule);
}

}  // namespace

std::string askUntilHolds(Context& context, std::string_view prompt, const LengthRule& rule) {
  std::string answer = askText(context, prompt);
  while (!rule.holds(answer)) {
    context.console.print(rule.message, NewLine);
    answer = askText(context, prompt);
  }
  return answer;
}

// Adds one listing per pass, writing each answer straight into the table's slot, so a listing is
// in memory before ESTATE is written. Only Y starts another pass and only N leads to the save; any
// other answer, an empty one included, goes to the main menu with the additions still unsaved.
Next addDialogue(Context& context) {
  TextConsole& console = context.console;
  PropertyTable& table = context.table;

  for (;;) {
    // Tested before each appendSlot, since the pass before may have taken the last slot. The find
    // dialogue's result then becomes this one's.
    if (table.isFull()) {
      console.print("FILE IS FULL--CANNOT ADD RECORDS", NewLine);
      return findDialogue(context);
    }
    // The slot counts as part of the table from here on, before its first field is typed.
    PropertyRecord& record = table.recordAt(table.appendSlot());

    askChecked(context, record.ownerLastName, "LAST NAME OF OWNER OR MORTAGE HOLDER",
               kOwnerNameRule);
    record.loanType = askText(context, "TYPE OF LOAN - VA, FHA, OWNER FINANCE, ETC.");
    record.streetAddress = askText(context, "STREET ADDRESS");
    record.city = askText(context, "CITY");
    askChecked(context, record.state, "STATE--USE 2 LETTER ABBREVIATION:", kStateRule);
    askChecked(context, record.zipCode, "ZIP CODE", kZipCodeRule);
    askChecked(context, record.areaCode,
               "PHONE--AREA CODE- ENTER 000 IF AREA CODE NOT KNOWN:", kAreaCodeRule);
    askChecked(context, record.phoneNumber, "PHONE NUMBER-8 CHARACTERS, INCLUDING DASH",
               kPhoneNumberRule);
    record.propertyType = askText(context, "ENTER 'H' FOR HOUSE, 'A' FOR APARTMENT, 'L' FOR LAND.");
    record.bedroomsBaths = askText(context, "NUMBER BEDROOMS/BATHROOMS");
    record.askingPrice = askNumber(context, "ENTER ASKING PRICE FOR PROPERTY");
    record.comments =
        askText(context, "ENTER COMMENTS ABOUT PROPERTY- BE BRIEF!!-ONE OR TWO LINES- NO COMMAS");
    record.ageYears = askNumber(context, "AGE OF PROPERTY - IN YEARS");
    record.schools = askText(
        context, "ENTER SHOOL SYSTEMS - EXAMPLE - OAK GROVE. LHS. ETC- REMEMBER- NO COMMAS!! ");
    // Services is not a stored field: loadDialogue keeps the slot's own value while it replaces
    // the rest of the record.
    record.services = askText(context, "ENTER SERVICES- WELL. SEPTIC., ETC.- NO COMMAS");

    console.print("DO YOU WANT TO ADD ANOTHER PROPERTY- 'Y'=YES, 'N'=NO", NewLine);
    const std::string answer = context.input.inputText("");
    if (answer == "Y") continue;
    // The result needs no test: after a failed save the report has been shown and the table is
    // unchanged, so the main menu follows either way.
    if (answer == "N") saveDialogue(context);
    return Next::MainMenu;
  }
}

}  // namespace domuscan
