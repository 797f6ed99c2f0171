#include "terminal/terminal_traits.h"

#if DOMUSCAN_TERMINFO
#include <term.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace domuscan {

namespace {

// A locale name of the UTF-8 character set ("C.UTF-8", "en_US.utf8"), in any case.
bool localeIsUtf8(const char* locale) {
  if (locale == nullptr) return false;
  std::string lower(locale);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

bool setAndNotEmpty(const char* value) { return value != nullptr && *value != '\0'; }

#if DOMUSCAN_TERMINFO
// Whether the loaded entry has the string capability.
bool hasString(const char* name) {
  // tigetstr answers (char*)-1 for a name that is no string capability.
  const char* value = tigetstr(name);
  return value != nullptr && reinterpret_cast<std::intptr_t>(value) != -1;
}

// Reads the capabilities the renderer relies on from TERM's terminfo entry; leaves the traits as
// they are for a terminal the database does not know.
void readTerminfo(const char* term, TerminalTraits& traits) {
  if (!setAndNotEmpty(term)) return;
  int error = 0;
  // The file descriptor only serves to ask the window's size, which is asked elsewhere.
  if (setupterm(term, -1, &error) != 0) return;  // 0 is OK, as term.h leaves it to curses.h
  traits.cursorAddress = hasString("cup");
  traits.backColourErase = tigetflag("bce") > 0;
  traits.eraseCharacters = hasString("ech");
  traits.columnAddress = hasString("hpa");
  traits.rowAddress = hasString("vpa");
  traits.scrollRegion = hasString("csr");
  traits.cursorShape = hasString("Ss");
  traits.colour = tigetnum("colors") >= 8;
  del_curterm(cur_term);
}
#else
// Without terminfo the terminals are known by their names: a dumb terminal places no cursor,
// and GNU screen and tmux erase in the default colours and have no ECH; anything else is an
// xterm.
void readTerminfo(const char* term, TerminalTraits& traits) {
  if (!setAndNotEmpty(term)) return;
  const std::string name(term);
  if (name == "dumb") traits.cursorAddress = false;
  if (name.rfind("screen", 0) == 0 || name.rfind("tmux", 0) == 0) {
    traits.backColourErase = false;
    traits.eraseCharacters = false;
    traits.cursorShape = false;
  }
}
#endif

}  // namespace

TerminalEnvironment processEnvironment() {
  return {std::getenv("TERM"), std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"),
          std::getenv("NO_COLOR")};
}

TerminalTraits terminalTraits(const TerminalEnvironment& environment) {
  TerminalTraits traits;
  // The first of the three that is set and not empty names the locale.
  const char* locale = nullptr;
  for (const char* candidate : {environment.lcAll, environment.lcCtype, environment.lang}) {
    if (setAndNotEmpty(candidate)) {
      locale = candidate;
      break;
    }
  }
  traits.utf8 = localeIsUtf8(locale);
  readTerminfo(environment.term, traits);
  traits.linuxConsole =
      environment.term != nullptr && std::strncmp(environment.term, "linux", 5) == 0;
  if (traits.linuxConsole) traits.cursorShape = true;
  if (setAndNotEmpty(environment.noColor)) traits.colour = false;
  return traits;
}

std::string cannotPlaceCursorMessage(const char* term) {
  return std::string("estate: this terminal (TERM=") + (term != nullptr ? term : "") +
         ") cannot place the cursor; run estate in a full-screen terminal such as xterm, "
         "tmux or screen\n";
}

}  // namespace domuscan
