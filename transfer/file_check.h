#pragma once
// A data file loaded as menu choice 1 loads it, and a report of the outcome: the count of
// listings, or the error report and where in the file the reading stopped; and what a load and a
// later save would change without a word.
#include <string>
#include <string_view>

namespace domuscan {

struct CheckReport {
  bool loads = false;
  std::string text;  // lines ended by LF, the first one "NAME: 37 listings, loads whole" or
                     // "NAME: <error report>"
};

CheckReport checkFile(std::string_view name, std::string_view contents);

// "1 listing", "37 listings".
std::string listingCount(int count);

}  // namespace domuscan
