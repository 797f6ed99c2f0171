// What is pasted is text in the entry, never answers: the program on the real keyboard over a
// pseudo-terminal, its screens compared with the console and shown on the model terminal.
// Also what the keyboard does while the window is too small to show the screen.
#include <filesystem>
#include <string>
#include <vector>

#include "testkit/tour.h"
#include "tests/support/menu_screen.h"
#include "tests/support/program_run.h"
#include "tests/support/terminal_session.h"
#include "tests/terminal/shows_console.h"

namespace domuscan::testing {
namespace {

namespace fs = std::filesystem;

const std::string kPasteStart = "\x1b[200~";
const std::string kPasteEnd = "\x1b[201~";
const std::string kToTheMenu = "\r\r";
const std::string kLoad = "1\rESTATE\r";

std::string pasted(const std::string& text) { return kPasteStart + text + kPasteEnd; }

// The model terminal shows what the console holds, with bracketed paste on as it was left.
::testing::AssertionResult modelShowsTheConsole(TerminalSession& session, bool pasteOn = true) {
  VtScreen screen(TextConsole::kRows, TextConsole::kColumns);
  screen.feed(forTheModel(session.output()));
  if (screen.bracketedPaste() != pasteOn) {
    return ::testing::AssertionFailure() << "bracketed paste " << screen.bracketedPaste();
  }
  return showsConsole(screen, session.console());
}

// Seven lines that, typed, would delete a MORVANE listing and save: pasted, they are one entry
// at the menu's prompt, for the operator to read, and nothing is changed.
TEST(Paste, SevenLinesAtTheMenuAreOneEntryAndChangeNothing) {
  TerminalSession session;
  session.writeFile("ESTATE", tourEstate());
  EXPECT_FALSE(session.run({kToTheMenu + kLoad, pasted("4\rMORVANE\rN\r2\r\rY\rESTATE\r")}));
  const std::string entry = "4 MORVANE N 2  Y ESTATE ";
  EXPECT_TRUE(screenIs(session.console(), kMenu + entry,
                       kMenuColourRows + std::string(27 + entry.size(), 'E') + "F"));
  EXPECT_TRUE(modelShowsTheConsole(session));
  EXPECT_EQ(session.readFile("ESTATE"), tourEstate());
  EXPECT_EQ(std::distance(fs::directory_iterator(session.folder()), fs::directory_iterator()), 1);
  EXPECT_EQ(session.console().bellCount(), 0u);
}

// An address pasted as three lines fills the one entry it is pasted into; the next question
// comes only with the operator's Enter.
TEST(Paste, AnAddressIsOneAddEntry) {
  TerminalSession session;
  EXPECT_FALSE(
      session.run({kToTheMenu + "2\rSMITH\rVA\r", pasted("12 OAK ST\r\nWESTBROOK\r\nME"), "\r"}));
  EXPECT_TRUE(screenIs(session.console(), kMenuRows + menuChoiceRow("2") +
                                              "LAST NAME OF OWNER OR MORTAGE HOLDER\n"
                                              "? SMITH\n"
                                              "TYPE OF LOAN - VA, FHA, OWNER FINANCE, ETC.\n"
                                              "? VA\n"
                                              "STREET ADDRESS\n"
                                              "? 12 OAK ST WESTBROOK ME\n"
                                              "CITY\n"
                                              "? "));
  EXPECT_TRUE(modelShowsTheConsole(session));
}

// What goes in is what typing would put there: code page 437 characters from UTF-8, insert or
// overwrite as the editor stands, every kind of line end and a tab one blank, controls and
// escape sequences inside the paste dropped (a Ctrl+C in it is no break) — also with the paste
// cut into reads anywhere, inside a character, a line end and the end marker.
TEST(Paste, IsTextWhereverTheReadsCutIt) {
  const std::string text =
      "A\r\nB\rC\nD\tE\x03\x1b[DF\x7f"
      "\xc3\xa9\xe2\x96\x91";
  const std::string entry = "XA B C D EFé░";
  for (std::size_t cut = 0; cut <= kPasteStart.size() + text.size() + kPasteEnd.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    const std::string bytes = pasted(text);
    std::vector<std::string> pieces = {kToTheMenu + "XY\x1d"};  // Ctrl+]: Left, onto the Y
    if (cut == 0) {
      pieces.push_back(bytes);
    } else {
      pieces.push_back(bytes.substr(0, cut));
      pieces.push_back(bytes.substr(cut));
    }
    TerminalSession session;
    EXPECT_FALSE(session.run(pieces));
    EXPECT_TRUE(screenIs(session.console(), kMenu + entry));
    EXPECT_EQ(session.console().bellCount(), 0u);
    if (cut % 7 == 0) {
      EXPECT_TRUE(modelShowsTheConsole(session));
    }
  }
}

// An entry holds 255 characters: of a longer paste the rest is dropped, with one bell for the
// whole paste, however long it is (a megabyte here, read as it comes).
TEST(Paste, PastTheEntrysLimitRingsOnceAndIsDropped) {
  for (const std::size_t length : {std::size_t{256}, std::size_t{300}, std::size_t{1} << 20}) {
    SCOPED_TRACE(length);
    TerminalSession session;
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('A' + i % 26);
    EXPECT_FALSE(session.run(
        {kToTheMenu + "12", pasted(text), "\x1b[D\x1b[D", pasted("\xe2\x82\xac"), "Z"}));
    // Typed after it, the paste's place is the entry's end: "12" and 253 pasted, two Left, the
    // euro sign that has no code rings (a paste of its own), Z overwrites.
    const std::string want = "12" + text.substr(0, 251) + "Z" + text.substr(252, 1);
    std::string shown = rows(session.console(), 16, 19);
    std::erase(shown, '\n');
    EXPECT_EQ(shown.substr(kMenuPrompt.size()), want);
    EXPECT_EQ(session.console().bellCount(), 2u);
    EXPECT_TRUE(modelShowsTheConsole(session));
  }
}

// A paste whose end never comes (its start typed by hand, or its end lost) ends after a pause
// in it: the keys after the pause are keys again.
TEST(Paste, WithoutItsEndItEndsAfterAPause) {
  TerminalSession session;
  EXPECT_FALSE(session.run({kToTheMenu, kPasteStart + "12A", TerminalSession::settled(), "\r"}));
  EXPECT_EQ(rows(session.console(), 16, 19),
            "    SELECT NUMBER 1 TO 7 ? 12A\n"
            "\n"
            "Redo from start\n"
            "?");
}

// Bracketed paste is on from the first frame to the end, and off with the closing bytes.
TEST(Paste, BracketedPasteOnWhileTheProgramRunsOffAtItsEnd) {
  TerminalSession session;
  EXPECT_EQ(session.run({kToTheMenu + "5\rY\r"}), 0);
  const std::string& out = session.output();
  const std::size_t on = out.find("\x1b[?2004h");
  const std::size_t firstFrame = out.find("\x1b[?7l");
  EXPECT_LT(on, firstFrame);
  EXPECT_EQ(out.rfind("\x1b[?2004h"), on);
  EXPECT_NE(out.find("\x1b[?2004l", out.find("Are you sure")), std::string::npos);
  VtScreen screen(TextConsole::kRows, TextConsole::kColumns);
  screen.feed(forTheModel(out));
  EXPECT_FALSE(screen.bracketedPaste());
}

// While the window is too small for the screen, the notice says so and the operator cannot see
// what a key would answer: each key typed then is dropped with the bell (a paste is one key);
// keys typed before the window shrank are kept for when it is large again.
TEST(WindowTooSmall, KeysTypedAtTheNoticeAreDroppedWithABell) {
  TerminalSession session;
  session.writeFile("ESTATE", tourEstate());
  EXPECT_FALSE(
      session.run({kToTheMenu, TerminalSession::resize(15, 58), "1", "\r", pasted("4\rMORVANE\r"),
                   "ESTATE\r", TerminalSession::resize(25, 80), "2"}));
  EXPECT_TRUE(screenIs(session.console(), kMenu + "2"));
  EXPECT_EQ(session.console().bellCount(), 10u);
  EXPECT_NE(session.output().find("DOMUSCAN needs a window"), std::string::npos);
  EXPECT_TRUE(modelShowsTheConsole(session));  // repainted once large enough
}

TEST(WindowTooSmall, KeysTypedBeforeItShrankAreKept) {
  TerminalSession session;
  // Both in one piece: the keys arrive before the program sees the window shrink, or with it.
  EXPECT_FALSE(session.run(
      {kToTheMenu, "7" + TerminalSession::resize(15, 58), TerminalSession::resize(25, 80)}));
  EXPECT_TRUE(screenIs(session.console(), kMenu + "7"));
  EXPECT_EQ(session.console().bellCount(), 0u);
}

}  // namespace
}  // namespace domuscan::testing
