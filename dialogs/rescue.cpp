// The rescue file written at the program's ends, and kept ready for its ending signals.
#include "dialogs/rescue.h"

#include <cstdlib>
#include <new>
#include <string>

#include "console/fatal_stop.h"
#include "store/data_file.h"
#include "store/rescue_file.h"

namespace domuscan {

bool holdsUnsaved(const Context& context) { return tableText(context.table) != context.savedText; }

std::string Rescue::line() const {
  if (!needed) return {};
  if (path.empty()) return "The listings not saved could not be written to a file";
  return "The listings not saved are in " + path;
}

namespace {

Rescue writeRescue(Context& context) {
  const std::string text = tableText(context.table);
  if (text == context.savedText) return {};
  std::string places[] = {kRescueFileName, {}};
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    places[1] = std::string(home) + "/" + kRescueFileName;
  }
  for (const std::string& place : places) {
    if (place.empty()) continue;
    try {
      context.folder.replace(place, text);
      return {true, place};
    } catch (const FatalStop&) {
      // This place refuses it (a read-only folder, a full disk): the next one.
    }
  }
  return {true, {}};
}

}  // namespace

Rescue rescueUnsaved(Context& context, FrontEnd* frontEnd) {
  try {
    return writeRescue(context);
  } catch (const std::bad_alloc&) {
    // No memory left for the file's bytes: those kept ready for a signal, made before this
    // answer, need none.
    const char* path = frontEnd != nullptr ? frontEnd->writeKeptUnsaved() : nullptr;
    return {true, path != nullptr ? path : ""};
  }
}

void keepUnsavedFor(FrontEnd& frontEnd, const Context& context) {
  const std::string text = tableText(context.table);
  frontEnd.keepUnsaved(text == context.savedText ? std::string_view() : std::string_view(text));
}

}  // namespace domuscan
