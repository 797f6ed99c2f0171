// The report of a fatal error or of the break, at the program's end and after a data file that
// could not be read or written.
#include <cstdio>
#include <string>

#include "dialogs/dialogues.h"

namespace domuscan {

void showReport(Context& context, const FatalStop& stop, const std::string& rescueLine) {
  TextConsole& console = context.console;
  console.setLineInputActive(false);
  if (stop.isBreak) {
    console.writeReportText("*Break*");
    if (!rescueLine.empty()) {
      console.reportLineEnd();
      console.writeReportText(rescueLine);
    }
  } else {
    // The report ends with a code location, segment:offset, four hexadecimal digits each. The
    // program has no such location to give: the segment is fixed and the offset differs with
    // the message, so that one fault reads the same on every run.
    char address[16];
    std::snprintf(address, sizeof address, "%04X:%04X", 0x1E4Au,
                  0x0100u + static_cast<unsigned>(stop.message.size()) * 0x11u);
    console.reportLineEnd();
    console.writeReportText(stop.message + " in module ESTATE   at address " + address);
    console.reportLineEnd();
    if (!rescueLine.empty()) {
      console.writeReportText(rescueLine);
      console.reportLineEnd();
    }
  }
  console.reportLineEnd();
  console.writeReportText("Hit any key to return to system");
  context.input.awaitAnyKey();
  console.reportLineEnd();
}

}  // namespace domuscan
