// Menu choice 3: a listing shown as a full-screen record card, changed field by field in five
// groups chosen from a menu that sits in a viewport below the card.
#include <initializer_list>
#include <string>
#include <string_view>

#include "dialogs/dialogues.h"
#include "store/length_rules.h"

namespace domuscan {

namespace {

using enum Separator;

// The card of one listing. Each row is a run of items that the print rules lay out; a row too
// long for the screen simply carries on below.
void drawCard(Context& context, int slot) {
  TextConsole& console = context.console;
  const PropertyRecord& record = context.table.recordAt(slot);

  console.setViewport(1, 25);
  console.clearScreen();
  console.print("", NewLine);

  console.setColor(14);
  console.tab(10);
  console.print(record.ownerLastName, Semicolon);
  console.print(",", Semicolon);
  console.print("LOAN TYPE:", Semicolon);
  console.print(record.loanType, Semicolon);
  console.print(",", Semicolon);
  console.print("(", Semicolon);
  console.print(record.areaCode, Semicolon);
  console.print(")", Semicolon);
  console.print(record.phoneNumber, Semicolon);
  console.print(",", NewLine);

  console.tab(10);
  console.print(record.streetAddress, Semicolon);
  console.print(",", Semicolon);
  console.print(record.city, Semicolon);
  console.print(",", Semicolon);
  console.print(record.state, Semicolon);
  console.print(",", Semicolon);
  console.print(record.zipCode, Semicolon);

  console.setColor(15);
  console.print("", NewLine);
  console.print("", NewLine);

  console.print("         ASKING PRICE:", Semicolon);
  console.print(record.askingPrice, NewLine);

  console.print("         AGE", Semicolon);
  console.print(record.ageYears, Semicolon);
  console.print("/", Semicolon);
  console.print("SCHOOLS:", Semicolon);
  console.print(record.schools, NewLine);

  console.print("         NUMBER BEDROOMS/BATHROOMS: ", Semicolon);
  console.print(record.bedroomsBaths, Semicolon);
  console.print(",", Semicolon);
  console.print("TYPE OF PORPERTY:", Semicolon);
  console.print(record.propertyType, NewLine);

  console.print("COMMENTS:", Semicolon);
  console.print(record.comments, Semicolon);
  console.print("", NewLine);

  // The empty item with Comma moves to the next print zone, where the question no longer fits.
  console.locate(22, 1);
  console.print("", Comma);
  console.print("   look for another property with same last name of owner- Y= YES, N= NO",
                NewLine);
  console.locate(24, 1);
  console.print("   enter N if you want to modify information", Semicolon);
}

Next notFoundScreen(Context& context) {
  TextConsole& console = context.console;
  console.clearScreen();
  console.locate(2, 15);
  console.print("NO PROPERY LISTED BY THAT LAST NAME", NewLine);
  // The cursor stays shown from here on, for the rest of the run.
  console.locate(24, 1, 1);
  console.print("press enter to return to main menu", NewLine);
  context.input.inputNumber("");
  return Next::MainMenu;
}

void drawModifyMenu(TextConsole& console) {
  console.setColor(14);
  // The card above and the look-for-another lines below stay where they are.
  console.setViewport(10, 21);
  console.print("OPTIONS: 1-- CHANGE NAME/LOAN TYPE      2-- CHANGE ADDRESS/PHONE", NewLine);
  console.print("         3-- CHANGE PRICE/DESCRIPTION   4-- CHANGE AGE/SCHOOLS", NewLine);
  console.print("         5-- CHANGE BEDROOMS/BATHS      6-- ACCEPT AS SHOWN / SAVE", NewLine);
  console.print("         7-- RETURN TO MAIN MENU            **if you make changes ", NewLine);
  console.print("                                              save them!!**", NewLine);
  emptyLines(console, 2);
  console.tab(25);
  console.print("CHOICE-SELECT BY NUMBER!", NewLine);
}

void printLines(TextConsole& console, std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) console.print(line, NewLine);
}

// Only an upper-case N keeps the field; any other answer, an empty one too, means yes.
bool wantsChange(Context& context, std::initializer_list<std::string_view> questionLines) {
  printLines(context.console, questionLines);
  return context.input.inputText("") != "N";
}

// New values are stored as typed: no length or content rule applies here.
void changeText(Context& context, std::initializer_list<std::string_view> promptLines,
                std::string& field) {
  printLines(context.console, promptLines);
  field = context.input.inputText("");
}

void changeNumber(Context& context, std::initializer_list<std::string_view> promptLines,
                  float& field) {
  printLines(context.console, promptLines);
  field = context.input.inputNumber("");
}

void changeNameAndLoan(Context& context, PropertyRecord& record) {
  if (wantsChange(context, {"NEW LAST NAME- IF NO, ENTER- N, IF YES, ENTER- Y"})) {
    changeText(context, {"NEW LAST NAME"}, record.ownerLastName);
  }
  if (wantsChange(context, {"NEW LOAN TYPE- IF NO, ENTER- N, IF YES, ENTER- Y"})) {
    changeText(context, {"NEW LOAN TYPE"}, record.loanType);
  }
}

// The address, then the area code and the phone number, each new one held to the add
// dialogue's length rule: a wrong one typed there could otherwise never be put right.
void changeAddress(Context& context, PropertyRecord& record) {
  if (wantsChange(context, {"NEW STREET ADDRESS- IF NO, ENTER- N, IF YES, ENTER- Y"})) {
    changeText(context, {"NEW STREET ADDRESS"}, record.streetAddress);
  }
  if (wantsChange(context, {"NEW CITY- IF NO, ENTER- N, IF YES, ENTER- Y"})) {
    changeText(context, {"NEW CITY"}, record.city);
  }
  if (wantsChange(context, {"NEW STATE- IF NO, ENTER- N, IF YES, ENTER- Y"})) {
    changeText(context, {"NEW STATE"}, record.state);
  }
  if (wantsChange(context, {"NEW ZIP CODE- IF NO, ENTER- N, IF YES, ENTER- Y"})) {
    changeText(context, {"NEW ZIP CODE"}, record.zipCode);
  }
  if (wantsChange(context, {"NEW AREA CODE- IF NO, ENTER- N, IF YES, ENTER- Y"})) {
    record.areaCode = askUntilHolds(context, "NEW AREA CODE", kAreaCodeRule);
  }
  if (wantsChange(context, {"NEW PHONE NUMBER- IF NO, ENTER- N, IF YES, ENTER- Y"})) {
    record.phoneNumber = askUntilHolds(context, "NEW PHONE NUMBER", kPhoneNumberRule);
  }
}

void changePriceAndComments(Context& context, PropertyRecord& record) {
  if (wantsChange(context, {"CHANGE ASKING PRICE- IF NO, ENTER- N, IF YES, ENTER- Y"})) {
    changeNumber(context, {"ENTER PRICE AS EXAMPLE:200000- NO COMMAS", "ENTER NEW PRICE"},
                 record.askingPrice);
  }
  if (wantsChange(context, {"CHANGE DESCRIPTIVE COMMENTS", "IF NO, ENTER- N, IF YES, ENTER- Y"})) {
    changeText(context,
               {"ENTER NEW DESCRIPTION- BE BRIEF- DO NOT USE ANY COMMAS!",
                "SEPARATE STATEMENTS WITH A PERIOD"},
               record.comments);
  }
}

void changeAgeAndSchools(Context& context, PropertyRecord& record) {
  if (wantsChange(context, {"CHANGE AGE- IF NO, ENTER- N, IF YES- ENTER- Y"})) {
    changeNumber(context, {"ENTER AGE"}, record.ageYears);
  }
  if (wantsChange(context, {"CHANGE SCHOOL SYSTEMS", " IF NO, ENTER- N, IF YES, ENTER- Y"})) {
    changeText(context, {" ENTER NEW SCHOOL SYSTEMS- REMEMBER NO COMMAS!!"}, record.schools);
  }
}

void changeRoomsAndType(Context& context, PropertyRecord& record) {
  if (wantsChange(context, {"CHANGE NUMBER BEDROOMS/BATHS- IF NO, ENTER- N, IF YES, ENTER- Y"})) {
    changeText(context, {"ENTER NUMBER BEDROOMS/BATHS AS EXAMPLE- 4/2.5"}, record.bedroomsBaths);
  }
  if (wantsChange(context, {"CHANGE PROPERTY TYPE - IF NO, ENTER- N, IF YES, ENTER- Y"})) {
    changeText(context, {"NEW PROPERTY TYPE- ENTER 'H'- HOUSE, 'A'- APARTMENT, 'L'-LAND"},
               record.propertyType);
  }
}

// The change group of a menu choice; false when the choice names none.
bool runChangeGroup(Context& context, PropertyRecord& record, float choice) {
  if (choice == 1) {
    changeNameAndLoan(context, record);
  } else if (choice == 2) {
    changeAddress(context, record);
  } else if (choice == 3) {
    changePriceAndComments(context, record);
  } else if (choice == 4) {
    changeAgeAndSchools(context, record);
  } else if (choice == 5) {
    changeRoomsAndType(context, record);
  } else {
    return false;
  }
  return true;
}

}  // namespace

Next modifyDialogue(Context& context) {
  TextConsole& console = context.console;
  LineInput& input = context.input;
  PropertyTable& table = context.table;

  console.print("LAST NAME OF PROPERTY OWNER/MORTGAGE OWNER- TYPE IN MORVANE FOR EXAMPLE!",
                NewLine);
  // Further searches keep this name, even after the listing's owner was changed.
  const std::string searchName = input.inputText("");
  int slot = table.findOwner(searchName, 1);
  if (slot == 0) return notFoundScreen(context);
  drawCard(context, slot);

  for (;;) {
    const std::string answer = input.inputText("");
    if (answer == "Y") {
      slot = table.findOwner(searchName, slot + 1);
      if (slot == 0) return notFoundScreen(context);
      drawCard(context, slot);
      continue;
    }
    if (answer != "N") {
      console.print("", NewLine);
      console.print("ANSWER 'Y' OR 'N'", NewLine);
      continue;
    }

    drawModifyMenu(console);
    for (;;) {
      const float choice = input.inputNumber("");
      console.setViewport(20, 25);
      console.clearViewport();
      console.setColor(15);
      if (choice == 6) return reminderDialogue(context);
      if (choice == 7) return Next::MainMenu;
      if (runChangeGroup(context, table.recordAt(slot), choice)) break;
      // The next entry's clearViewport wipes the message again.
      console.print("CHOOSE BY NUMBER: 1,2,3,4,5,6,7 ONLY!", NewLine);
    }
    drawCard(context, slot);
  }
}

}  // namespace domuscan
