#pragma once
// The fields of a listing as they go out of the program: the data file's items, the CSV columns
// and the JSON keys, all in this order (a listing line's order): twelve texts, then the asking
// price and the age. services is not among them: it lives in memory only.
#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "store/property_table.h"

namespace domuscan {

enum class FieldKind { Text, Number };

struct ListingField {
  std::string_view name;  // the external name: CSV header, JSON key, check's reports
  FieldKind kind;
  std::string PropertyRecord::*text;  // for a text, else null
  float PropertyRecord::*number;      // for a number, else null
};

namespace listing_fields_detail {
constexpr ListingField text(std::string_view name, std::string PropertyRecord::*member) {
  return {name, FieldKind::Text, member, nullptr};
}
constexpr ListingField number(std::string_view name, float PropertyRecord::*member) {
  return {name, FieldKind::Number, nullptr, member};
}
}  // namespace listing_fields_detail

inline constexpr std::array<ListingField, 14> kListingFields = [] {
  using listing_fields_detail::number;
  using listing_fields_detail::text;
  return std::array<ListingField, 14>{{
      text("owner_last_name", &PropertyRecord::ownerLastName),
      text("loan_type", &PropertyRecord::loanType),
      text("street_address", &PropertyRecord::streetAddress),
      text("city", &PropertyRecord::city),
      text("state", &PropertyRecord::state),
      text("zip_code", &PropertyRecord::zipCode),
      text("area_code", &PropertyRecord::areaCode),
      text("phone_number", &PropertyRecord::phoneNumber),
      text("property_type", &PropertyRecord::propertyType),
      text("bedrooms_baths", &PropertyRecord::bedroomsBaths),
      text("comments", &PropertyRecord::comments),
      text("schools", &PropertyRecord::schools),
      number("asking_price", &PropertyRecord::askingPrice),
      number("age_years", &PropertyRecord::ageYears),
  }};
}();

// How many of the fields are texts: they come first.
inline constexpr std::size_t kTextFieldCount = [] {
  std::size_t count = 0;
  while (count < kListingFields.size() && kListingFields[count].kind == FieldKind::Text) ++count;
  return count;
}();
// The data file's reader takes a record's texts, then its numbers, by these counts: no text
// field may follow a number field.
static_assert(std::all_of(kListingFields.begin() + kTextFieldCount, kListingFields.end(),
                          [](const ListingField& f) { return f.kind == FieldKind::Number; }),
              "every text field comes before every number field");

// The index of the field with this external name.
inline std::optional<std::size_t> listingFieldIndex(std::string_view name) {
  for (std::size_t i = 0; i < kListingFields.size(); ++i) {
    if (kListingFields[i].name == name) return i;
  }
  return std::nullopt;
}

}  // namespace domuscan
