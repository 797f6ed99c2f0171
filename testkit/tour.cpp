// The scripted tour of the whole program, recorded as frames.
#include "testkit/tour.h"

#include <stdexcept>

#include "store/posix_folder.h"
#include "testkit/end_marker.h"
#include "testkit/keys.h"
#include "testkit/scripted_front_end.h"
#include "testkit/temporary_folder.h"

namespace domuscan::testing {

std::string tourEstate() {
  return "SMITH,VA,12 ELM ST,PORTLAND,ME,04101,207,555-1234,H,3/2,"
         "SUNNY CORNER LOT WITH NEW ROOF AND FURNACE. FENCED YARD. TWO CAR GARAGE.,LHS,"
         " 200000  25 \r\n"
         "MORVANE,FHA,4 OAK RD,BATH,ME,04530,207,555-0001,H,4/2.5,QUIET STREET,OAK GROVE,"
         " 150000  10 \r\n"
         "HALE,VA,77 PINE ST,SACO,ME,04072,207,555-0003,H,3/1,NEW KITCHEN,SHS, 98000  40 \r\n"
         "MORVANES,VA,5 BAY ST,KITTERY,ME,03904,207,555-0004,H,2/1,HARBOR VIEW,KHS, 210000  60 \r\n"
         "MORVANE,OWNER FINANCE,9 MILL LN,BRUNSWICK,ME,04011,000,000-0000,L,0/0,"
         "WOODED ACRES ON THE RIVER - SURVEYED - ROAD FRONT,NONE, 42500.5  0 \r\n"
         "BROWN,FHA,8 LAKE RD,WINDHAM,ME,04062,207,555-0007,H,4/3,BIG LOT,WHS, 320000  5 \r\n"
         "JONES,VA,6 MAIN ST,BIDDEFORD,ME,04005,207,555-0008,A,1/1,DOWNTOWN,BHS, 89000  30 \r\n"
         "MORVANE,VA,1 SHORE DR,YORK,ME,03909,207,555-0009,A,2/1,NEAR BEACH,YHS,-1500  3.5 \r\n"
         "WELLS,VA,2 FARM RD,NAPLES,ME,04055,207,555-0010,H,5/3,HORSE BARN,LRHS, 450000  120 \r\n"
         "ASHWORTH,OWNER FINANCE,1402 NORTH RIVERBEND PARKWAY,CHRISTIANSBURG,VA,24073,540,"
         "555-1234,HOUSE WITH DETACHED WORKSHOP,4/2.5,BRICK RANCH ON A QUIET CUL-DE-SAC,"
         "BLACKSBURG HIGH SCHOOL, 1250000  3.5 \r\n" +
         kEndMarker;
}

std::vector<Key> tourKeys() {
  std::vector<Key> keys = answers({
      // Title and credit screens.
      "",
      "",
      // Load the ten listings.
      "1",
      "estate",
      "ESTATE",
  });
  // Add ALDER's listing, with a short name, a long state and a short zip code refused on the way.
  for (const std::string& answer : alderAnswers()) {
    if (answer == "ALDER") keys = keys + answers({"S"});
    if (answer == "ME") keys = keys + answers({"MAINE"});
    if (answer == "04101") keys = keys + answers({"0410"});
    keys = keys + answers({answer});
  }
  const std::vector<Key> rest = answers({
      // The save that follows, with one wrong name first.
      "ESTATE.DAT",
      "ESTATE",
      // Load it back.
      "1",
      "ESTATE",
      // Find MORVANE's three listings, go back to the last and delete it, then save.
      "4",
      "MORVANE",
      "Y",
      "Y",
      "N",
      "2",
      "",
      "Y",
      "ESTATE",
      // Modify ALDER: name and loan type, then age and schools, then back to the menu.
      "3",
      "ALDER",
      "N",
      "1",
      "N",
      "Y",
      "FHA",
      "N",
      "4",
      "Y",
      "30",
      "N",
      "N",
      "7",
      // Three help pages.
      "6",
      "1",
      "",
      "2",
      "",
      "4",
      "",
      "",
      "7",
      // The calendar for 2024, two passes, the reminder for ALDER's changes (not written), then
      // the title screens again.
      "7",
      "Y",
      "2024",
      "5",
      "11",
      "N",
      "",
      "",
      // End.
      "5",
      "Y",
  });
  keys.insert(keys.end(), rest.begin(), rest.end());
  return keys;
}

const std::vector<std::string>& alderAnswers() {
  static const std::vector<std::string> kAnswers = {
      "2",
      "ALDER",
      "VA",
      "12 ELM ST",
      "PORTLAND",
      "ME",
      "04101",
      "207",
      "555-1234",
      "H",
      "3/2",
      "200000",
      "QUIET STREET NEAR THE PARK",
      "25",
      "LHS",
      "WELL. SEPTIC",
      "N",
  };
  return kAnswers;
}

std::vector<TextConsole> recordFrames(const std::vector<Key>& keys, bool partial) {
  const TemporaryFolder folder("domuscan-tour");
  folder.writeFile("ESTATE", tourEstate());
  TextConsole console;
  ScriptedFrontEnd frontEnd(console, currentFolder(), keys);
  frontEnd.keepFrames();
  if (!frontEnd.run()) {
    if (partial) return frontEnd.takeFrames();
    throw std::runtime_error("the tour's keys ran out before the program ended");
  }
  if (!frontEnd.allTaken()) {
    throw std::runtime_error("the program ended before the tour's last key");
  }
  return frontEnd.takeFrames();
}

std::vector<TextConsole> scrollFrames() {
  TextConsole console;
  console.setColor(15, 1, 7);
  console.clearScreen();
  for (int row = 1; row <= 24; ++row) {
    console.print("ROW " + std::to_string(row) + " OF A LISTING: " + std::string(row % 7 * 5, '*') +
                      " 12 ELM ST, PORTLAND",
                  row < 24 ? Separator::NewLine : Separator::Semicolon);
  }
  console.setLineInputActive(true);
  std::vector<TextConsole> frames{console};
  console.takeScrolls();
  console.print("", Separator::NewLine);
  console.print("ASKING PRICE 200000", Separator::Semicolon);
  frames.push_back(console);
  return frames;
}

}  // namespace domuscan::testing
