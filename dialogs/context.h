#pragma once
// Context: what every dialogue works on.
#include "console/line_input.h"
#include "console/text_console.h"
#include "flow/next.h"
#include "store/data_folder.h"
#include "store/posix_folder.h"
#include "store/property_table.h"

namespace domuscan {

// What every dialogue works on: the one screen, the one line input, the one table and the
// folder that holds ESTATE.
struct Context {
  TextConsole& console;
  LineInput& input;
  PropertyTable& table;
  DataFolder& folder = currentFolder();
};

}  // namespace domuscan
