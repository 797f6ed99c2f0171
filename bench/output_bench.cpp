// Terminal output of the scripted tour, our renderer against ncurses, a naive repaint and the
// glyphs alone; the bytes of a typed character, of an insert and of a viewport scroll.
// Prints rows of the benchmark table; `--frames` also lists every frame's bytes.
#include <cstdio>
#include <cstring>
#include <exception>
#include <numeric>
#include <string>
#include <vector>

#include "bench/ncurses_replay.h"
#include "bench/table.h"
#include "testkit/frame_costs.h"
#include "testkit/keys.h"
#include "testkit/screen_text.h"
#include "testkit/tour.h"

using namespace domuscan;
using namespace domuscan::bench;
using namespace domuscan::testing;

namespace {

// The size_t start value makes accumulate add in size_t; a plain 0 would make it add in int.
std::size_t total(const std::vector<std::size_t>& v) {
  return std::accumulate(v.begin(), v.end(), std::size_t{0});
}

std::vector<std::size_t> sizes(const std::vector<std::string>& frames) {
  std::vector<std::size_t> out;
  for (const std::string& f : frames) out.push_back(f.size());
  return out;
}

// Makes control bytes printable for the table and for --dump: an escape followed by [K comes out
// as \e[K, and byte 0x07 as \x07. The loop variable is unsigned so that UTF-8 bytes from 0x80 up
// do not count as below 0x20; they pass through unchanged, as does a backslash.
std::string visible(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == 0x1b) {
      out += "\\e";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\b') {
      out += "\\b";
    } else if (c < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
      out += buffer;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Where the bytes of our frames go, by kind of sequence.
struct Breakdown {
  // Counts are bytes, not sequences, so for complete sequences the seven fields add up to the
  // total size of the frames.
  std::size_t glyphs = 0, colours = 0, moves = 0, erases = 0, region = 0, cursor = 0, other = 0;
};

// Walks each frame once, sorting every sequence by its final byte and adding its whole length to
// one field. Each branch moves i past exactly what it has counted, which keeps the sum equal to
// the input; a new branch has to do the same.
Breakdown breakdown(const std::vector<std::string>& frames) {
  Breakdown b;
  for (const std::string& f : frames) {
    for (std::size_t i = 0; i < f.size();) {
      const unsigned char c = static_cast<unsigned char>(f[i]);
      if (c == 0x1b && i + 1 < f.size() && f[i + 1] == '[') {
        // Parameters start after the bracket, which must be skipped because it lies in the range
        // of final bytes itself. For an escape followed by [12;5H, end stops at offset 6 on the H
        // and the length is 7.
        std::size_t end = i + 2;
        while (end < f.size() && !(f[end] >= 0x40 && f[end] <= 0x7e)) ++end;
        const char final = f[end];
        const std::size_t length = end - i + 1;
        const bool privateMode = f[i + 2] == '?';
        if (final == 'm') {
          b.colours += length;
        } else if (std::strchr("HGdABCD", final) != nullptr) {
          // H, G and d place the cursor absolutely, A to D move it by steps.
          b.moves += length;
        } else if (std::strchr("XKJ", final) != nullptr) {
          // X erases characters, K within the line, J within the screen.
          b.erases += length;
        } else if (final == 'r') {
          b.region += length;
        } else if (final == 'q' || (privateMode && (final == 'l' || final == 'h') &&
                                    f.compare(i, 6, "\x1b[?25") == 0)) {
          // Cursor shape (q) and showing or hiding it (?25h, ?25l). Other private modes, such as
          // ?7l for line wrap, fall through to other.
          b.cursor += length;
        } else {
          b.other += length;
        }
        i = end + 1;
      } else if (c == 0x1b) {
        // An escape without a bracket is taken as two bytes long and counted as a move, as ESC M
        // (reverse line feed) would be.
        b.moves += 2;
        i += 2;
      } else if (c == '\r' || c == '\n' || c == '\b') {
        b.moves += 1;
        ++i;
      } else if (c < 0x20) {
        b.other += 1;
        ++i;
      } else {
        // One per byte: a box-drawing character of three UTF-8 bytes adds 3.
        b.glyphs += 1;
        ++i;
      }
    }
  }
  return b;
}

// Typing at the menu: the keys up to it, then the entry.
std::vector<Key> atMenu(const std::vector<Key>& entry) { return passTitles() + entry; }

// The last frame's bytes of a run that types the keys from the menu on, under each drawing.
struct LastFrame {
  // Kept as bytes rather than a size so that a row can print the sequence in its note.
  std::string ours;
  std::size_t ncurses = 0;
  std::size_t lower = 0;
};

// Each drawing is given the whole run although only its last entry is used, because the cost of a
// frame depends on what the earlier ones left on the screen. The frames must not be empty, and
// with a single frame the ncurses figure would include its start-up.
LastFrame lastFrame(const std::vector<TextConsole>& frames) {
  LastFrame out;
  out.ours = rendererFrames(frames).back();
  out.ncurses = ncursesFrameBytes(frames).back();
  out.lower = lowerBounds(frames).back().total();
  return out;
}

}  // namespace

// Handles the options, then prints the table. --screens returns before anything is rendered;
// --dump and --breakdown return once the tour has been drawn every way; --frames prints its list
// and goes on to the table.
int run(int argc, char** argv) {
  const bool listFrames = argc > 1 && std::strcmp(argv[1], "--frames") == 0;
  if (argc > 1 && std::strcmp(argv[1], "--screens") == 0) {
    // Every frame of the tour as text, to check the script against the screens.
    const std::vector<Key> keys = tourKeys();
    const std::vector<TextConsole> shown = recordFrames(keys, true);
    for (std::size_t i = 0; i < shown.size(); ++i) {
      std::printf("=== frame %zu\n%s\n", i, screenText(shown[i]).c_str());
    }
    return 0;
  }
  // One recording feeds all the drawings, so index i means the same frame in each of the vectors
  // below.
  const std::vector<TextConsole> frames = recordFrames(tourKeys());
  const std::vector<std::string> oursBytes = rendererFrames(frames);
  const std::vector<std::size_t> ours = sizes(oursBytes);
  const std::vector<std::size_t> ncurses = ncursesFrameBytes(frames);
  const std::vector<std::size_t> naive = naiveFrameBytes(frames);
  const std::vector<LowerBound> bounds = lowerBounds(frames);
  std::vector<std::size_t> lower;
  std::size_t glyphsAlone = 0;
  for (const LowerBound& b : bounds) {
    lower.push_back(b.total());
    // Summed apart from the rest of the bound, for the note that shows what the new glyphs cost
    // alone.
    glyphsAlone += b.glyphs;
  }
  const std::size_t everyChangedCell = total(changedGlyphBytes(frames));

  if (argc > 2 && std::strcmp(argv[1], "--dump") == 0) {
    // One frame's bytes as our renderer writes them, escapes made visible.
    const std::size_t i = std::stoul(argv[2]);
    // at() throws for a frame number past the end and stoul for text that is no number; main
    // reports both and returns 1.
    std::printf("%s\n", visible(oursBytes.at(i)).c_str());
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "--breakdown") == 0) {
    const Breakdown b = breakdown(oursBytes);
    std::printf(
        "glyphs %zu  colours %zu  moves %zu  erases %zu  region %zu  cursor %zu  other %zu\n",
        b.glyphs, b.colours, b.moves, b.erases, b.region, b.cursor, b.other);
    return 0;
  }
  if (listFrames) {
    std::printf("%6s %8s %8s %8s %8s\n", "frame", "ours", "ncurses", "naive", "lower");
    for (std::size_t i = 0; i < frames.size(); ++i) {
      std::printf("%6zu %8zu %8zu %8zu %8zu%s\n", i, ours[i], ncurses[i], naive[i], lower[i],
                  ours[i] > ncurses[i] ? "  ours > ncurses" : "");
    }
    std::printf("\n");
  }

  const double oursTotal = static_cast<double>(total(ours));
  const std::string framesNote = " (" + std::to_string(frames.size()) + " frames)";
  // The verdict uses the unrounded totals, while the printed ratio has two decimals: against
  // 100000 bytes, 90001 prints as 0.90x and still misses the goal.
  printRow({"tour bytes vs ncurses" + framesNote, oursTotal, static_cast<double>(total(ncurses)),
            static_cast<double>(total(lower)), "<= 0.9x ncurses",
            oursTotal <= 0.9 * static_cast<double>(total(ncurses)), RatioOf::Reference, ""});
  // The reference column holds the naive repaint here, but both the ratio and the goal are
  // measured against the lower bound.
  printRow({"tour bytes vs lower bound", oursTotal, static_cast<double>(total(naive)),
            static_cast<double>(total(lower)), "<= 1.2x lower",
            oursTotal <= 1.2 * static_cast<double>(total(lower)), RatioOf::Lower,
            "ref = naive repaint; new glyphs alone " + std::to_string(glyphsAlone) +
                "; every changed cell's glyph " + std::to_string(everyChangedCell)});

  // The same tour on a terminal with 24-bit colour: each colour as its exact value.
  TerminalTraits exact{true, false};
  exact.exactColour = true;
  // Draws the frames recorded above again, so only the way colours are written differs from the
  // first two rows.
  const double exactTotal = static_cast<double>(total(sizes(rendererFrames(frames, exact))));
  std::size_t exactLower = 0;
  for (const LowerBound& b : lowerBounds(frames, true)) exactLower += b.total();
  const double exactNcurses = static_cast<double>(total(ncursesFrameBytes(frames, true)));
  printRow({"tour bytes vs ncurses, 24-bit colour", exactTotal, exactNcurses,
            static_cast<double>(exactLower), "<= 0.9x ncurses", exactTotal <= 0.9 * exactNcurses,
            RatioOf::Reference, ""});
  printRow({"tour bytes vs lower bound, 24-bit", exactTotal, static_cast<double>(total(naive)),
            static_cast<double>(exactLower), "<= 1.2x lower",
            exactTotal <= 1.2 * static_cast<double>(exactLower), RatioOf::Lower,
            "a colour change at least 13 bytes"});

  // A character typed at the menu's prompt.
  const LastFrame echo = lastFrame(recordFrames(atMenu({Key::character('1')}), true));
  // The goal is exactly one byte, the digit itself: any cursor move or colour change sent along
  // with it misses the goal.
  printRow({"echo at the menu: bytes", static_cast<double>(echo.ours.size()),
            static_cast<double>(echo.ncurses), static_cast<double>(echo.lower), "1 byte (ASCII)",
            echo.ours.size() == 1, RatioOf::Lower, "\"" + visible(echo.ours) + "\""});
  // The frames are kept this time because the renderer and ncurses both need them with exact
  // colours.
  const std::vector<TextConsole> echoFrames = recordFrames(atMenu({Key::character('1')}), true);
  const std::string echoExact = rendererFrames(echoFrames, exact).back();
  printRow({"echo at the menu, 24-bit: bytes", static_cast<double>(echoExact.size()),
            static_cast<double>(ncursesFrameBytes(echoFrames, true).back()),
            static_cast<double>(echo.lower), "1 byte (ASCII)", echoExact.size() == 1,
            RatioOf::Lower, "\"" + visible(echoExact) + "\""});

  // An insert in the middle of a 200-character entry: the rest of the entry moves right.
  std::vector<Key> entry;
  for (int i = 0; i < 200; ++i)
    entry.push_back(Key::character(static_cast<std::uint8_t>('A' + i % 26)));
  // A hundred steps back from the end of 200 characters put the cursor in the middle, with a
  // hundred characters still to its right.
  for (int i = 0; i < 100; ++i) entry.push_back(Key::named(KeyName::Left));
  entry.push_back(Key::named(KeyName::Insert));
  entry.push_back(Key::character('X'));
  // Only the frame after the X is measured; the typing, the steps left and the Insert key merely
  // lead up to it.
  const LastFrame insert = lastFrame(recordFrames(atMenu(entry), true));
  printRow({"insert mid 200-char entry: bytes", static_cast<double>(insert.ours.size()),
            static_cast<double>(insert.ncurses), static_cast<double>(insert.lower), "<= 1.2x lower",
            static_cast<double>(insert.ours.size()) <= 1.2 * static_cast<double>(insert.lower),
            RatioOf::Lower, ""});

  // One scroll of the viewport and the new row's text.
  const std::vector<TextConsole> scroll = scrollFrames();
  const std::string scrollOurs = rendererFrames(scroll).back();
  const std::size_t scrollNcurses = ncursesFrameBytes(scroll).back();
  // The text alone, 19 bytes, serves as the lower bound, so the goal below allows 19 + 24 = 43
  // bytes. It has to match the row that the last of scrollFrames brings in.
  const std::size_t newRow = std::strlen("ASKING PRICE 200000");
  printRow({"scroll 24-row viewport: bytes", static_cast<double>(scrollOurs.size()),
            static_cast<double>(scrollNcurses), static_cast<double>(newRow),
            "region+LF+row (<= row+24)", scrollOurs.size() <= newRow + 24, RatioOf::Lower,
            "\"" + visible(scrollOurs) + "\""});
  // A missed goal shows only in the table's verdict; the exit status stays 0.
  return 0;
}

int main(int argc, char** argv) {
  // Caught here so that the tour's temporary folder is removed on the way out.
  try {
    return run(argc, argv);
  } catch (const std::exception& error) {
    // Goes to stderr so that the message does not mix with table rows on stdout.
    std::fprintf(stderr, "output_bench: %s\n", error.what());
    return 1;
  }
}
