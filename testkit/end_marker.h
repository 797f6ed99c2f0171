#pragma once
// The last line of every data file the program writes, with no line end after it.
#include <string>

namespace domuscan::testing {

inline const std::string kEndMarker =
    "END-OF-FILE,END,END,END,END,END,END,END,END,END,END,END,END,O ; O ";

}  // namespace domuscan::testing
