// Menu choice 4: find the listings of one owner, show them one after another, and delete one.
#include <string>

#include "dialogs/dialogues.h"

namespace domuscan {

namespace {

using enum Separator;

// The ten lines of one listing; each item goes where the print rule puts it, so a long item
// moves to the next row or wraps there.
void printListing(TextConsole& console, const PropertyRecord& record) {
  console.print("", NewLine);

  console.print(record.ownerLastName, Semicolon);
  console.print(",", Semicolon);
  console.print("LOAN TYPE", Semicolon);
  console.print(":", Semicolon);
  console.print(record.loanType, NewLine);

  console.print("(", Semicolon);
  console.print(record.areaCode, Semicolon);
  console.print(")", Semicolon);
  console.print(record.phoneNumber, NewLine);

  console.print("TYPE OF PROPERTY:", Semicolon);
  console.print(record.propertyType, NewLine);

  console.print(record.streetAddress, Semicolon);
  console.print("", NewLine);

  console.print(record.city, Semicolon);
  console.print(",", Semicolon);
  console.print(record.state, Semicolon);
  console.print(".", Semicolon);
  console.print(record.zipCode, NewLine);

  console.print("", NewLine);

  console.print("ASKING PRICE-COMMENTS", Semicolon);
  console.print("", Semicolon);
  console.print(record.askingPrice, Semicolon);
  console.print("/", Semicolon);
  console.print(record.comments, Semicolon);
  console.print("", NewLine);

  console.print("AGE:", Semicolon);
  console.print(record.ageYears, Semicolon);
  console.print(",", Semicolon);
  console.print("SCHOOLS", Semicolon);
  console.print(":", Semicolon);
  console.print(record.schools, NewLine);

  console.print("NUMBER BEDROOMS/BATHROOMS:", Semicolon);
  console.print(record.bedroomsBaths, Semicolon);
  console.print("", NewLine);
}

// The delete screen. The listing leaves the table only when the operator confirms with Enter
// alone, so an "N" here keeps it in memory and in the next file written.
Next deleteScreen(Context& context, int slot) {
  TextConsole& console = context.console;
  console.clearScreen();
  emptyLines(console, 2);
  console.setColor(12);
  console.print("                             DELETE OPTION", NewLine);
  console.setColor(15);
  console.print("", NewLine);
  console.print("    To delete property it requires saving the deletion to the file.", NewLine);
  console.print("    Simply type in 'ESTATE' at the prompt and the info. will be", NewLine);
  console.print("    eliminated.", NewLine);
  console.print("", NewLine);
  console.print("    If you want to delete press enter, if not type 'N' and press enter.", NewLine);
  const std::string answer = context.input.inputText("");
  console.setColor(15);
  if (!answer.empty()) return Next::MainMenu;
  context.table.deleteAt(slot);
  return reminderDialogue(context);
}

}  // namespace

Next findDialogue(Context& context) {
  TextConsole& console = context.console;
  const PropertyTable& table = context.table;

  console.print("TO SEE PROPERTY, TYPE IN LAST NAME OF OWNER/MORTAGE OWNER", NewLine);
  console.print("FOR AN EXAMPLE- TYPE IN MORVANE", NewLine);
  const std::string name = context.input.inputText("");

  int slot = table.findOwner(name, 1);
  for (;;) {
    if (slot == 0) {
      console.print("NO SUCH PROPERTY ON FILE!", NewLine);
      console.print("", NewLine);
      // Shown until read, as the modify dialogue's not-found screen is: the menu would clear it
      // at once.
      console.print("press enter to return to main menu", NewLine);
      context.input.inputNumber("");
      return Next::MainMenu;
    }
    printListing(console, table.recordAt(slot));
    console.print("LOOK FOR ANOTHER ESTATE WITH SAME OWNER LAST NAME- 'Y'=YES, 'N'=NO", NewLine);
    const std::string answer = context.input.inputText("");
    if (answer == "Y") {
      slot = table.findOwner(name, slot + 1);
      continue;
    }
    // Any answer but Y or N is not asked again: the options follow, in yellow.
    if (answer != "N") {
      console.print("ANSWER 'Y' OR 'N'", NewLine);
      console.print("", NewLine);
      console.setColor(14);
    }
    break;
  }

  console.print(" OPTIONS: 1-- RETURN TO MAIN MENU", NewLine);
  console.print("          2-- DELETE PROPERTY FROM SYSTEM", NewLine);
  const float option = context.input.inputNumber("");
  console.setColor(15);
  if (option == 2) return deleteScreen(context, slot);
  return Next::MainMenu;
}

}  // namespace domuscan
