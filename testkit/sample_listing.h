#pragma once
// A listing with every text filled in, as the tests of the data file and of the verbs use it.
#include <string>
#include <utility>

#include "store/property_table.h"

namespace domuscan::testing {

inline PropertyRecord sampleListing(std::string owner = "MORVANE", float price = 189500,
                                    float age = 42) {
  PropertyRecord record;
  record.ownerLastName = std::move(owner);
  record.loanType = "VA";
  record.streetAddress = "14 HARBOR LANE";
  record.city = "WESTBROOK";
  record.state = "ME";
  record.zipCode = "04092";
  record.areaCode = "207";
  record.phoneNumber = "555-0148";
  record.propertyType = "H";
  record.bedroomsBaths = "3/2";
  record.comments = "CAPE";
  record.schools = "WESTBROOK HS";
  record.askingPrice = price;
  record.ageYears = age;
  return record;
}

}  // namespace domuscan::testing
