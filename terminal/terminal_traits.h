#pragma once
// The terminal as named by TERM and the locale: what the renderer may send it.

namespace domuscan {

// What the terminal on the other side understands beyond the common xterm set.
struct TerminalTraits {
  bool utf8 = true;           // glyphs as UTF-8; otherwise ASCII look-alikes
  bool linuxConsole = false;  // the Linux console shapes its cursor with its own sequence
};

// The traits for the terminal named by TERM and a locale (LC_ALL, LC_CTYPE, LANG) as given.
TerminalTraits terminalTraits(const char* term, const char* lcAll, const char* lcCtype,
                              const char* lang);

}  // namespace domuscan
