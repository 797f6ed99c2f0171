#include "calendar/calendar_dialogue.h"
namespace domuscan {
Next calendarDialogue(Context&) { return Next::MainMenu; }
}  // namespace domuscan
