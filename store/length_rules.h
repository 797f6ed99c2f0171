#pragma once
// The length rules of the texts a listing must have, with the message a refusal shows. The add
// dialogue asks again until a typed text meets its rule; an imported listing is refused instead.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "store/property_table.h"

namespace domuscan {

struct LengthRule {
  std::size_t shortest;
  std::size_t longest;
  std::string_view message;

  bool holds(std::string_view text) const {
    return text.size() >= shortest && text.size() <= longest;
  }
};

inline constexpr LengthRule kOwnerNameRule{2, std::string_view::npos,
                                           "NAME MUST HAVE AT LEAST TWO LETTERS"};
inline constexpr LengthRule kStateRule{2, 2, "USE 2 LETTER POSTAL ABBREVIATION:"};
inline constexpr LengthRule kZipCodeRule{5, 5, "ZIP CODE MUST BE 5 DIGITS"};
inline constexpr LengthRule kAreaCodeRule{3, 3, "AREA CODE HAS 3 DIGITS"};
inline constexpr LengthRule kPhoneNumberRule{
    8, 8, "PHONE# SHOULD BE 8 CHARACTERS, COUNTING THE DASH! IF NO PHONE ENTER 000-0000"};

// Each rule with the field it is for.
struct FieldRule {
  std::string PropertyRecord::*field;
  const LengthRule* rule;
};
inline constexpr std::array<FieldRule, 5> kFieldRules = {{
    {&PropertyRecord::ownerLastName, &kOwnerNameRule},
    {&PropertyRecord::state, &kStateRule},
    {&PropertyRecord::zipCode, &kZipCodeRule},
    {&PropertyRecord::areaCode, &kAreaCodeRule},
    {&PropertyRecord::phoneNumber, &kPhoneNumberRule},
}};

}  // namespace domuscan
