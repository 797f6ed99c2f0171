#pragma once
// Every byte sequence the program sends to the terminal, in one list:
//   ESC[r;cH  ESC[rH  ESC[H   cursor to row r, column c (CUP)
//   ESC[nG  ESC[nd            cursor to column n / to row n (CHA, VPA)
//   ESC[nA ESC[nB ESC[nC ESC[nD  cursor up, down, right, left (CUU, CUD, CUF, CUB)
//   CR  LF  BS  ESC M         column 1, down one, left one, up one
//   ESC 7  ESC 8              save / restore the cursor (DECSC, DECRC)
//   ESC[t;br  ESC[r           scroll region rows t to b / the whole window (DECSTBM)
//   ESC[...m                  attributes: 0 reset, 30-37 and 90-97 foreground, 40-47 and
//                             100-107 background, 38;2;r;g;b and 48;2;r;g;b the same as exact
//                             colours, 5 blink, 25 blink off (SGR)
//   ESC[nX                    erase n cells from the cursor, in the background in force (ECH)
//   ESC[K  ESC[J  ESC[2J      erase to the end of the row / of the window / all of it
//   ESC[?7l  ESC[?7h          autowrap off / on (DECAWM)
//   ESC[?25l  ESC[?25h        cursor hidden / shown (DECTCEM)
//   ESC[3 q  ESC[1 q  ESC[0 q cursor underline / block / the terminal's default (DECSCUSR)
//   ESC[?2c  ESC[?4c  ESC[?0c the same on the Linux console (underline, half block, default)
//   ESC(B SI  ESC[4l  ESC[?1l ESC[?5l ESC[?6l  ESC[?1000l ...  modes reset (kModesReset)
//   ESC[?2004h  ESC[?2004l    bracketed paste on / off: a paste arrives between ESC[200~ and
//                             ESC[201~, as text
//   BEL                       the bell
//   CAN                       ends an escape sequence a cut frame left open
// The fixed ones are the constants below; those with numbers are built by the functions at the
// end, through EscapeSequence.
#include "terminal/escape_sequence.h"

namespace domuscan {

inline constexpr char kCarriageReturn = '\r';
inline constexpr char kLineFeed = '\n';
inline constexpr char kBackspace = '\b';
inline constexpr char kBell = '\a';
inline constexpr char kCancel[] = "\x18";
inline constexpr char kReverseLineFeed[] = "\x1bM";

inline constexpr char kHome[] = "\x1b[H";
inline constexpr char kWholeWindowRegion[] = "\x1b[r";
// The scroll region back to the whole window with the cursor where it was (DECSTBM homes it).
inline constexpr char kWholeWindowRegionInPlace[] =
    "\x1b"
    "7"
    "\x1b[r"
    "\x1b"
    "8";

inline constexpr char kAttributesReset[] = "\x1b[0m";
inline constexpr char kEraseToRowEnd[] = "\x1b[K";
inline constexpr char kEraseToWindowEnd[] = "\x1b[J";
inline constexpr char kEraseWindow[] = "\x1b[2J";

inline constexpr char kAutowrapOff[] = "\x1b[?7l";
inline constexpr char kAutowrapOn[] = "\x1b[?7h";
inline constexpr char kCursorHidden[] = "\x1b[?25l";
inline constexpr char kCursorShown[] = "\x1b[?25h";
inline constexpr char kCursorUnderline[] = "\x1b[3 q";
inline constexpr char kCursorBlock[] = "\x1b[1 q";
inline constexpr char kCursorDefaultShape[] = "\x1b[0 q";
inline constexpr char kLinuxCursorUnderline[] = "\x1b[?2c";
inline constexpr char kLinuxCursorBlock[] = "\x1b[?4c";
inline constexpr char kLinuxCursorDefaultShape[] = "\x1b[?0c";

// Modes another program may have left set that would change what the screens look like or what
// the keys send: G0 as ASCII and shifted in (a line-drawing set garbles the help pages), insert
// mode off, the cursor keys in normal mode, normal video, origin mode off, no mouse reporting of
// any kind (a click would type its report into the entry). Each is reset on its own, without a
// full reset, which would clear the scrollback. The program never sets them, so they stay reset.
inline constexpr char kModesReset[] =
    "\x1b(B\x0f"
    "\x1b[4l"
    "\x1b[?1l\x1b[?5l\x1b[?6l"
    "\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1005l\x1b[?1006l\x1b[?1015l";

inline constexpr char kBracketedPasteOn[] = "\x1b[?2004h";
inline constexpr char kBracketedPasteOff[] = "\x1b[?2004l";

// What gives an xterm back before the renderer knows the window: attributes, scroll region,
// autowrap, cursor and its shape, and a new line.
inline constexpr char kDefaultClosing[] = "\x1b[0m\x1b[r\x1b[?7h\x1b[?25h\x1b[0 q\r\n";

namespace sequence {

// CSI n <final> with n left out where it is 1.
inline EscapeSequence cursorUp(int n) { return EscapeSequence::csiOrDefault(n, 'A'); }
inline EscapeSequence cursorDown(int n) { return EscapeSequence::csiOrDefault(n, 'B'); }
inline EscapeSequence cursorRight(int n) { return EscapeSequence::csiOrDefault(n, 'C'); }
inline EscapeSequence cursorLeft(int n) { return EscapeSequence::csiOrDefault(n, 'D'); }
inline EscapeSequence toColumn(int n) { return EscapeSequence::csiOrDefault(n, 'G'); }
inline EscapeSequence toRow(int n) { return EscapeSequence::csiOrDefault(n, 'd'); }
inline EscapeSequence eraseCells(int n) { return EscapeSequence::csiOrDefault(n, 'X'); }
inline EscapeSequence cursorPosition(int row, int column) {
  return EscapeSequence::cursorPosition(row, column);
}
inline EscapeSequence scrollRegion(int top, int bottom) {
  return EscapeSequence::csi({top, bottom}, 'r');
}
// ESC [ and the attributes' parameters follow, then 'm'.
inline EscapeSequence attributes() { return EscapeSequence::csi(); }

}  // namespace sequence

}  // namespace domuscan
