// The output benchmark's reference: the tour's frames drawn through ncurses.
#include "bench/ncurses_replay.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#ifndef NCURSES_WIDECHAR
// The header declares cchar_t, setcchar and mvwadd_wch only when this is set, so it has to come
// before the include.
#define NCURSES_WIDECHAR 1
#endif
#include <ncursesw/curses.h>

#include "codepage/cp437.h"
#include "terminal/sgr.h"

namespace domuscan::bench {

namespace {

// DOS colour numbers in curses order: DOS 1 is blue, curses 1 is red.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Takes 0 to 15. The bright half reuses the table and adds 8: DOS 9 reads entry 1, COLOR_BLUE (4),
// and gives 12.
short cursesColour(int dos) {
  return static_cast<short>(dos < 8 ? kCursesColour[dos] : kCursesColour[dos - 8] + 8);
}

// An xterm-256color with direct colour, compiled into a database of its own, which TERMINFO
// then names; the folder is removed with the object.
class DirectColourEntry {
 public:
  DirectColourEntry() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "domuscan-direct-XXXXXX").string();
    // mkdtemp writes the real name over the X's, so the path is taken from pattern only after the
    // call.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before tic reads it. Each colour number is a packed 0xRRGGBB that the strings split by
    // division and masking: 0x0000AA becomes 38;2;0;0;170.
    std::ofstream(folder_ / "entry")
        << "domuscan-direct|xterm-256color with 24-bit colour, use=xterm-256color, RGB,\n"
           "  colors#0x1000000, pairs#0x10000,\n"
           "  setaf=\\E[38;2;%p1%{65536}%/%d;%p1%{256}%/%{255}%&%d;%p1%{255}%&%dm,\n"
           "  setab=\\E[48;2;%p1%{65536}%/%d;%p1%{256}%/%{255}%&%d;%p1%{255}%&%dm,\n";
    // Without -x, tic would drop RGB, which is not a standard capability name.
    const std::string command = "tic -x -o '" + (folder_ / "db").string() + "' '" +
                                (folder_ / "entry").string() + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("tic failed");
    setenv("TERMINFO", (folder_ / "db").c_str(), 1);
  }
  ~DirectColourEntry() {
    unsetenv("TERMINFO");
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(folder_, ignored);
  }
  // A copy would remove the same folder a second time, possibly while the other object still needs
  // it.
  DirectColourEntry(const DirectColourEntry&) = delete;
  DirectColourEntry& operator=(const DirectColourEntry&) = delete;

 private:
  std::filesystem::path folder_;
};

// Pair 0 is curses' own default pair, so numbering starts at 1: foreground 15 on background 4
// gives 1 + 15 + 64 = 80. The set-up loop in ncursesFrameBytes must number its pairs by the same
// formula.
short pairOf(Attribute attribute) {
  return static_cast<short>(1 + attribute.foreground() + 16 * attribute.background());
}

// Every byte waiting in the pipe, without blocking.
std::size_t drain(int fd) {
  std::size_t total = 0;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    // An empty non-blocking pipe returns -1, which is the normal end of this loop.
    if (n <= 0) break;
    total += static_cast<std::size_t>(n);
  }
  return total;
}

}  // namespace

std::vector<std::size_t> ncursesFrameBytes(const std::vector<TextConsole>& frames,
                                           bool exactColours) {
  // Declared first so that it is destroyed last, after the screen that uses its entry is gone.
  std::optional<DirectColourEntry> direct;
  if (exactColours) direct.emplace();
  int pipeFds[2];
  if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
  // Writer and reader are the same process, so a blocking read on the empty pipe would never
  // return.
  fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
  // A large pipe so that no frame blocks the writer: 1 MiB where the system allows it.
  fcntl(pipeFds[1], F_SETPIPE_SZ, 1 << 20);
  // The stream takes over the write end, so fclose(output) closes it and only the read end needs
  // its own close.
  FILE* output = fdopen(pipeFds[1], "w");
  FILE* input = fopen("/dev/null", "r");
  if (output == nullptr || input == nullptr) throw std::runtime_error("fdopen failed");

  // ncurses encodes wide characters by the locale, so it must be UTF-8 before newterm.
  std::setlocale(LC_ALL, "C.UTF-8");
  // A pipe has no window size to ask for; ncurses takes the size from these two variables instead.
  setenv("LINES", "25", 1);
  setenv("COLUMNS", "80", 1);
  char xterm[] = "xterm-256color";
  char xtermDirect[] = "domuscan-direct";
  SCREEN* screen = newterm(exactColours ? xtermDirect : xterm, output, input);
  if (screen == nullptr) throw std::runtime_error("newterm failed");
  set_term(screen);
  start_color();
  for (int background = 0; background < 8; ++background) {
    for (int foreground = 0; foreground < 16; ++foreground) {
      const int pair = 1 + foreground + 16 * background;
      if (exactColours) {
        // Packed 24-bit values do not fit the short parameters of init_pair.
        init_extended_pair(pair, static_cast<int>(exactColourValue(foreground)),
                           static_cast<int>(exactColourValue(background)));
      } else {
        init_pair(static_cast<short>(pair), cursesColour(foreground), cursesColour(background));
      }
    }
  }
  noecho();
  raw();
  leaveok(stdscr, FALSE);
  // Lets ncurses scroll with line insertion and deletion where that is cheaper than redrawing.
  idlok(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  fflush(output);

  std::vector<std::size_t> bytes;
  std::size_t startUp = drain(pipeFds[0]);
  for (const TextConsole& frame : frames) {
    for (int row = 1; row <= TextConsole::kRows; ++row) {
      for (int column = 1; column <= TextConsole::kColumns; ++column) {
        const Cell cell = frame.cell(row, column);
        wchar_t glyph[2] = {static_cast<wchar_t>(kCp437ToUnicode[cell.code]), 0};
        // A null would end the string and leave the cell without a glyph, so code 0 is drawn as a
        // space.
        if (cell.code == 0) glyph[0] = L' ';
        const attr_t attributes = cell.attribute.blink() ? A_BLINK : A_NORMAL;
        cchar_t character;
        setcchar(&character, glyph, attributes, pairOf(cell.attribute), nullptr);
        // The last cell of the screen reports an error for the cursor it cannot move on, but
        // the cell is set.
        mvwadd_wch(stdscr, row - 1, column - 1, &character);
      }
    }
    curs_set(frame.cursorShown() ? (frame.insertCursor() ? 2 : 1) : 0);
    // Positions are 1-based here and 0-based in curses; a column past the last one is held at the
    // last.
    wmove(stdscr, frame.cursorRow() - 1, std::min(frame.cursorColumn(), TextConsole::kColumns) - 1);
    wnoutrefresh(stdscr);
    doupdate();
    fflush(output);
    // Only the first entry includes the start-up bytes, since startUp is cleared right after. What
    // endwin writes later is in no entry.
    bytes.push_back(startUp + drain(pipeFds[0]));
    startUp = 0;
  }
  endwin();
  delscreen(screen);
  fclose(output);
  fclose(input);
  close(pipeFds[0]);
  return bytes;
}

}  // namespace domuscan::bench
