// The two ways the program stops at once: a fatal error and the break.
#include "console/fatal_stop.h"

namespace domuscan {

void fatalError(std::string_view message) { throw FatalStop{std::string(message), false}; }

void breakStop() { throw FatalStop{"", true}; }

}  // namespace domuscan
