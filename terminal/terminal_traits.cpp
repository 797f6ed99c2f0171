// The terminal's traits from TERM, its terminfo entry and the locale.
#include "terminal/terminal_traits.h"

#if DOMUSCAN_TERMINFO
#include <term.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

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

// The terminals known without terminfo, by the start of their name (or the whole name), and
// the capabilities they lack; any other is an xterm. GNU screen and tmux erase in the default
// colours.
struct KnownTerminal {
  std::string_view name;
  bool wholeName;
  std::string_view lacks[3];
};
constexpr KnownTerminal kKnownTerminals[] = {
    {"dumb", true, {"cup"}},
    {"screen", false, {"bce", "ech", "Ss"}},
    {"tmux", false, {"bce", "ech", "Ss"}},
};

void readTermName(const char* term, TerminalTraits& traits) {
  if (!setAndNotEmpty(term)) return;
  const std::string_view name(term);
  for (const KnownTerminal& known : kKnownTerminals) {
    if (known.wholeName ? name != known.name : name.substr(0, known.name.size()) != known.name) {
      continue;
    }
    for (const Capability& capability : kCapabilities) {
      for (std::string_view lacking : known.lacks) {
        if (lacking == capability.name) traits.*capability.trait = false;
      }
    }
  }
}

#if DOMUSCAN_TERMINFO
bool hasCapability(const Capability& capability) {
  const char* name = capability.name;
  switch (capability.kind) {
    case Capability::Kind::String: {
      // tigetstr answers (char*)-1 for a name that is no string capability.
      const char* value = tigetstr(name);
      return value != nullptr && reinterpret_cast<std::intptr_t>(value) != -1;
    }
    case Capability::Kind::Flag: return tigetflag(name) > 0;
    case Capability::Kind::EightColours: return tigetnum(name) >= 8;
  }
  return false;
}

// Reads the capabilities from TERM's terminfo entry; leaves the traits as they are for a
// terminal the database does not know.
void readTerminfo(const char* term, TerminalTraits& traits) {
  if (!setAndNotEmpty(term)) return;
  int error = 0;
  // The file descriptor only serves to ask the window's size, which is asked elsewhere.
  if (setupterm(term, -1, &error) != 0) return;  // 0 is OK, as term.h leaves it to curses.h
  for (const Capability& capability : kCapabilities) traits.*capability.trait = false;
  for (const Capability& capability : kCapabilities) {
    if (hasCapability(capability)) traits.*capability.trait = true;
  }
  del_curterm(cur_term);
}
#else
void readTerminfo(const char* term, TerminalTraits& traits) { readTermName(term, traits); }
#endif

}  // namespace

TerminalEnvironment processEnvironment() {
  return {std::getenv("TERM"), std::getenv("LC_ALL"),   std::getenv("LC_CTYPE"),
          std::getenv("LANG"), std::getenv("NO_COLOR"), std::getenv("COLORTERM"),
          std::getenv("TMUX")};
}

TerminalTraits terminalTraits(const TerminalEnvironment& environment, CapabilitySource source) {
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
  if (source == CapabilitySource::Terminfo) {
    readTerminfo(environment.term, traits);
  } else {
    readTermName(environment.term, traits);
  }
  traits.linuxConsole =
      environment.term != nullptr && std::strncmp(environment.term, "linux", 5) == 0;
  if (traits.linuxConsole) traits.cursorShape = true;
  // The word terminals with 24-bit colour put in COLORTERM, whatever their terminfo entry says.
  // GNU screen passes the word of the terminal it runs in on to its windows but shows no 24-bit
  // colour itself (every cell would lose its colours): under a TERM of screen the word counts
  // only inside tmux, which names itself screen too and shows them.
  const std::string_view colorTerm = environment.colorTerm != nullptr ? environment.colorTerm : "";
  const bool gnuScreen = environment.term != nullptr &&
                         std::strncmp(environment.term, "screen", 6) == 0 &&
                         !setAndNotEmpty(environment.tmux);
  if ((colorTerm == "truecolor" || colorTerm == "24bit") && !gnuScreen) traits.exactColour = true;
  if (setAndNotEmpty(environment.noColor)) traits.colour = false;
  return traits;
}

std::string cannotPlaceCursorMessage(const char* term) {
  return std::string("estate: this terminal (TERM=") + (term != nullptr ? term : "") +
         ") cannot place the cursor; run estate in a full-screen terminal such as xterm, "
         "tmux or screen\n";
}

}  // namespace domuscan
