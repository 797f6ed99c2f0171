// The table of 200 listing slots: search by owner, append, delete with services kept per slot.
#include "store/property_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace domuscan {
namespace {

// Nearly every field carries n, so a record that moved can be told from its neighbours: n = 3
// gives CITY3, zip 04093, price 3000 and SERVICE 3. The values are positional and must keep the
// order of the record's fields.
PropertyRecord listing(const std::string& owner, int n) {
  const std::string tag = std::to_string(n);
  return PropertyRecord{owner,
                        "VA" + tag,
                        tag + " ELM ST",
                        "CITY" + tag,
                        "ME",
                        "0409" + tag,
                        "207",
                        "555-" + tag,
                        "H",
                        tag + "/2",
                        "NOTE " + tag,
                        "SCHOOL " + tag,
                        1000.0f * n,
                        static_cast<float>(n),
                        "SERVICE " + tag};
}

// A heap table (it is large) set up fresh and filled with `owners` in slots 1 to owners.size().
std::unique_ptr<PropertyTable> tableOf(const std::vector<std::string>& owners) {
  auto table = std::make_unique<PropertyTable>();
  table->setUp();
  // The vector counts from 0 and the table from 1, so owners[0] must land in slot 1.
  for (std::size_t i = 0; i < owners.size(); ++i) {
    const int slot = table->appendSlot();
    EXPECT_EQ(slot, static_cast<int>(i) + 1);
    // This replaces the whole record, services included, so slot n starts out with SERVICE n.
    table->recordAt(slot) = listing(owners[i], slot);
  }
  return table;
}

// Leaves out services, which stays with its slot while the other fields move on a delete; the
// tests check it separately.
void expectStoredFieldsEqual(const PropertyRecord& a, const PropertyRecord& b) {
  EXPECT_EQ(a.ownerLastName, b.ownerLastName);
  EXPECT_EQ(a.loanType, b.loanType);
  EXPECT_EQ(a.streetAddress, b.streetAddress);
  EXPECT_EQ(a.city, b.city);
  EXPECT_EQ(a.state, b.state);
  EXPECT_EQ(a.zipCode, b.zipCode);
  EXPECT_EQ(a.areaCode, b.areaCode);
  EXPECT_EQ(a.phoneNumber, b.phoneNumber);
  EXPECT_EQ(a.propertyType, b.propertyType);
  EXPECT_EQ(a.bedroomsBaths, b.bedroomsBaths);
  EXPECT_EQ(a.comments, b.comments);
  EXPECT_EQ(a.schools, b.schools);
  EXPECT_EQ(a.askingPrice, b.askingPrice);
  EXPECT_EQ(a.ageYears, b.ageYears);
}

TEST(PropertyTable, SetUpGivesAnEmptyTableOfEmptySlots) {
  auto table = tableOf({"SMITH", "JONES"});
  // Gives slot 1 a services text that setUp must wipe, unlike clear, which keeps it.
  table->recordAt(1).services = "WELL";
  table->setUp();
  EXPECT_EQ(table->count(), 0);
  EXPECT_FALSE(table->isFull());
  const PropertyRecord& slot1 = table->recordAt(1);
  expectStoredFieldsEqual(slot1, PropertyRecord{});
  EXPECT_EQ(slot1.services, "");
  EXPECT_EQ(table->findOwner("SMITH", 1), 0);
}

TEST(PropertyTable, FindOwnerWalksTheMatchesInSlotOrder) {
  std::vector<std::string> owners(10, "OTHER");
  // Indexes 1, 4 and 8 are slots 2, 5 and 9.
  owners[1] = owners[4] = owners[8] = "MORVANE";
  auto table = tableOf(owners);
  struct Case {
    std::string name;
    int start;
    int found;
  };
  // The start slot is itself searched: from 2 the answer is 2, from 3 it is 5. Starting at 10
  // passes the last match and 11 lies beyond the ten listings, so both give 0. Names must match
  // exactly: another case, a blank before or after, or a mere prefix finds nothing.
  const Case cases[] = {
      {"MORVANE", 1, 2},  {"MORVANE", 2, 2},  {"MORVANE", 3, 5}, {"MORVANE", 6, 9},
      {"MORVANE", 10, 0}, {"MORVANE", 11, 0}, {"morvane", 1, 0}, {"MORVANE ", 1, 0},
      {" MORVANE", 1, 0}, {"MORVAN", 1, 0},   {"", 1, 0},        {"OTHER", 10, 10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(table->findOwner(c.name, c.start), c.found) << '"' << c.name << "\" from " << c.start;
  }
}

TEST(PropertyTable, EmptyTableFindsNothing) {
  auto table = tableOf({});
  EXPECT_EQ(table->findOwner("SMITH", 1), 0);
  EXPECT_EQ(table->findOwner("", 1), 0);
  // An empty owner is a text like any other, but only in a slot in use.
  auto blankOwner = tableOf({""});
  EXPECT_EQ(blankOwner->findOwner("", 1), 1);
  blankOwner->clear();
  // The same search that found slot 1 now gives 0, because clear leaves no slot in use.
  EXPECT_EQ(blankOwner->findOwner("", 1), 0);
}

TEST(PropertyTable, DeletingTheOnlyListingLeavesNothingToFind) {
  auto table = tableOf({"SMITH"});
  table->deleteAt(1);
  EXPECT_EQ(table->count(), 0);
  EXPECT_EQ(table->findOwner("SMITH", 1), 0);
}

TEST(PropertyTable, DeleteMovesLaterListingsDownAndKeepsServicesInTheirSlots) {
  auto table = tableOf({"A", "B", "C", "D"});
  // These are copies, not references, because the delete overwrites slots 2 and 3 with the
  // listings that followed.
  const PropertyRecord third = table->recordAt(3);
  const PropertyRecord fourth = table->recordAt(4);
  table->deleteAt(2);
  EXPECT_EQ(table->count(), 3);
  expectStoredFieldsEqual(table->recordAt(2), third);
  expectStoredFieldsEqual(table->recordAt(3), fourth);
  EXPECT_EQ(table->recordAt(1).ownerLastName, "A");
  // Slot 2 now holds C's listing, which was built with SERVICE 3, yet still shows the slot's own
  // SERVICE 2.
  EXPECT_EQ(table->recordAt(2).services, "SERVICE 2");
  EXPECT_EQ(table->recordAt(3).services, "SERVICE 3");
  EXPECT_EQ(table->findOwner("B", 1), 0);
  EXPECT_EQ(table->findOwner("D", 1), 3);
}

TEST(PropertyTable, DeletingTheLastListingOnlyLowersCount) {
  auto table = tableOf({"A", "B", "C"});
  table->deleteAt(3);
  EXPECT_EQ(table->count(), 2);
  EXPECT_EQ(table->recordAt(2).ownerLastName, "B");
  // Slot 3 is now past the count, so the search must not reach it.
  EXPECT_EQ(table->findOwner("C", 1), 0);
  // A new listing takes the freed slot.
  EXPECT_EQ(table->appendSlot(), 3);
}

TEST(PropertyTable, FullAtTwoHundred) {
  std::vector<std::string> owners;
  for (int i = 1; i <= 200; ++i) owners.push_back("OWNER" + std::to_string(i));
  // One listing short of the limit, to show that isFull turns true at 200 and not before.
  auto table = tableOf(std::vector<std::string>(owners.begin(), owners.begin() + 199));
  EXPECT_FALSE(table->isFull());
  table = tableOf(owners);
  EXPECT_TRUE(table->isFull());
  table->deleteAt(1);
  EXPECT_EQ(table->count(), 199);
  EXPECT_FALSE(table->isFull());
  // Every later listing moves down one slot, so OWNER200 ends in slot 199, beside the services
  // text that slot had already.
  EXPECT_EQ(table->recordAt(1).ownerLastName, "OWNER2");
  EXPECT_EQ(table->recordAt(199).ownerLastName, "OWNER200");
  EXPECT_EQ(table->recordAt(199).services, "SERVICE 199");
  EXPECT_EQ(table->findOwner("OWNER200", 1), 199);
}

TEST(PropertyTable, ClearEmptiesTheCountAndKeepsServices) {
  auto table = tableOf({"A", "B"});
  table->clear();
  EXPECT_EQ(table->count(), 0);
  EXPECT_EQ(table->findOwner("A", 1), 0);
  // Loading fills the slots again; services stays with each slot.
  const int slot = table->appendSlot();
  EXPECT_EQ(slot, 1);
  // appendSlot hands back slot 1 with its old services still there, as nothing has been assigned
  // to the record since clear.
  EXPECT_EQ(table->recordAt(slot).services, "SERVICE 1");
}

}  // namespace
}  // namespace domuscan
