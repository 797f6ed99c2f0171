#pragma once
// The columns of a listing outside the program (CSV header and JSON keys), in the order of a
// listing line: twelve texts, then the asking price and the age.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "store/property_table.h"

namespace domuscan {

struct Column {
  std::string_view name;
  std::string PropertyRecord::*text;  // null for the two numbers
  float PropertyRecord::*number;      // null for the texts
};

inline constexpr std::array<Column, 14> kColumns = {{
    {"owner_last_name", &PropertyRecord::ownerLastName, nullptr},
    {"loan_type", &PropertyRecord::loanType, nullptr},
    {"street_address", &PropertyRecord::streetAddress, nullptr},
    {"city", &PropertyRecord::city, nullptr},
    {"state", &PropertyRecord::state, nullptr},
    {"zip_code", &PropertyRecord::zipCode, nullptr},
    {"area_code", &PropertyRecord::areaCode, nullptr},
    {"phone_number", &PropertyRecord::phoneNumber, nullptr},
    {"property_type", &PropertyRecord::propertyType, nullptr},
    {"bedrooms_baths", &PropertyRecord::bedroomsBaths, nullptr},
    {"comments", &PropertyRecord::comments, nullptr},
    {"schools", &PropertyRecord::schools, nullptr},
    {"asking_price", nullptr, &PropertyRecord::askingPrice},
    {"age_years", nullptr, &PropertyRecord::ageYears},
}};

// The index of the column with this name.
inline std::optional<std::size_t> columnIndex(std::string_view name) {
  for (std::size_t i = 0; i < kColumns.size(); ++i) {
    if (kColumns[i].name == name) return i;
  }
  return std::nullopt;
}

}  // namespace domuscan
