#pragma once
// Context: what every dialogue works on.
#include <string>

#include "console/line_input.h"
#include "console/text_console.h"
#include "flow/next.h"
#include "store/data_file.h"
#include "store/data_folder.h"
#include "store/property_table.h"

namespace domuscan {

// What every dialogue works on: the one screen, the one line input, the one table and the
// folder that holds ESTATE.
struct Context {
  TextConsole& console;
  LineInput& input;
  PropertyTable& table;
  DataFolder& folder;
  // The table as ESTATE last held it, through a save or a load, in the save's bytes: the table
  // holds listings not saved while its own bytes differ. A fresh table has nothing to lose.
  std::string savedText{kEndMarkerLine};
};

}  // namespace domuscan
