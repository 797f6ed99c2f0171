#pragma once
// The terminal as named by TERM, its terminfo entry and the locale: what the renderer may send it.
#include <string>

namespace domuscan {

// What the terminal on the other side understands. The defaults are the xterm set, taken for a
// terminal with no TERM or one the terminfo database does not know.
struct TerminalTraits {
  bool utf8 = true;             // glyphs as UTF-8; otherwise ASCII look-alikes
  bool linuxConsole = false;    // the Linux console shapes its cursor with its own sequence
  bool cursorAddress = true;    // the cursor can be placed at a row and column (cup)
  bool backColourErase = true;  // erased cells take the background in force (bce)
  bool eraseCharacters = true;  // ESC[nX erases n cells (ech)
  bool columnAddress = true;    // ESC[nG moves to a column (hpa)
  bool rowAddress = true;       // ESC[nd moves to a row (vpa)
  bool scrollRegion = true;     // ESC[t;br sets the scroll region (csr)
  bool cursorShape = true;      // ESC[n q shapes the cursor (Ss), or the Linux console's own way
  bool colour = true;           // eight colours or more, and no NO_COLOR
  bool exactColour = false;     // 24-bit colour (Tc, RGB, COLORTERM): each colour's exact value
  friend bool operator==(const TerminalTraits&, const TerminalTraits&) = default;
};

// The terminfo capabilities the traits come from, one row each (where two names set one trait,
// either sets it): a string, a flag, or the number of colours, eight or more.
struct Capability {
  enum class Kind { String, Flag, EightColours };
  bool TerminalTraits::*trait;
  const char* name;
  Kind kind;
};
inline constexpr Capability kCapabilities[] = {
    {&TerminalTraits::cursorAddress, "cup", Capability::Kind::String},
    {&TerminalTraits::backColourErase, "bce", Capability::Kind::Flag},
    {&TerminalTraits::eraseCharacters, "ech", Capability::Kind::String},
    {&TerminalTraits::columnAddress, "hpa", Capability::Kind::String},
    {&TerminalTraits::rowAddress, "vpa", Capability::Kind::String},
    {&TerminalTraits::scrollRegion, "csr", Capability::Kind::String},
    {&TerminalTraits::cursorShape, "Ss", Capability::Kind::String},
    {&TerminalTraits::colour, "colors", Capability::Kind::EightColours},
    {&TerminalTraits::exactColour, "Tc", Capability::Kind::Flag},
    {&TerminalTraits::exactColour, "RGB", Capability::Kind::Flag},
};

// What the environment names: TERM, the locale (LC_ALL, LC_CTYPE, LANG), NO_COLOR, COLORTERM
// and TMUX (set inside tmux), each as given (null where unset).
struct TerminalEnvironment {
  const char* term = nullptr;
  const char* lcAll = nullptr;
  const char* lcCtype = nullptr;
  const char* lang = nullptr;
  const char* noColor = nullptr;
  const char* colorTerm = nullptr;
  const char* tmux = nullptr;
};

// The environment of this process.
TerminalEnvironment processEnvironment();

// Where the capabilities are read: TERM's terminfo entry (in a build without terminfo, the
// name instead), or the name alone, by the few terminals known without terminfo.
enum class CapabilitySource { Terminfo, TermName };

// The traits for the terminal the environment names.
TerminalTraits terminalTraits(const TerminalEnvironment& environment,
                              CapabilitySource source = CapabilitySource::Terminfo);

// The line telling why the program cannot run on a terminal that cannot place the cursor.
std::string cannotPlaceCursorMessage(const char* term);

}  // namespace domuscan
