#pragma once
// The last line of every data file the program writes, with no line end after it, as a string
// that tests join to listing lines.
#include <string>

#include "store/data_file.h"

namespace domuscan::testing {

inline const std::string kEndMarker(kEndMarkerLine);

}  // namespace domuscan::testing
