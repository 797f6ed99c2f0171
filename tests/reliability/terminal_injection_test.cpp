// Texts of the data file that hold terminal controls (ESC [2J, OSC title and clipboard
// sequences, BEL, CR, backspaces, a C1 CSI) reach the terminal only as glyphs. Checked twice: the
// renderer's frames of a whole run fed to a strict terminal model, and the raw bytes the real
// program writes to a pseudo-terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "codepage/cp437.h"
#include "console/text_console.h"
#include "store/posix_folder.h"
#include "terminal/renderer.h"
#include "testkit/scripted_front_end.h"
#include "tests/support/program_run.h"
#include "tests/support/pty_program.h"
#include "tests/terminal/vt_screen.h"

namespace domuscan::testing {
namespace {

namespace fs = std::filesystem;

// One listing of the owner EVIL whose other texts are attacks on the terminal. The CR needs
// quotes to stay inside its item.
const std::string kHostileFile =
    "EVIL,\x1b]0;PWNED\x07,\x1b]52;c;SGVsbG8=\x07,\"A\rB\",\b\b,\x1b[2J,\x1b[31m,\x9b"
    "2J,"
    "\x1bP1$qm\x1b\\,\x07\x07\x07,\x1b[6n,\x1b_APC\x1b\\, 1  2 \r\n" +
    kEndMarker;

// The texts above as the screen must show them: every control as its code page 437 glyph.
std::vector<std::string> expectedGlyphTexts() {
  return {cp437ToUtf8("\x1b]0;PWNED\x07"),
          cp437ToUtf8("\x1b]52;c;SGVsbG8=\x07"),
          cp437ToUtf8("A\rB"),
          cp437ToUtf8("\x1b[2J"),
          cp437ToUtf8("\x9b"
                      "2J"),
          cp437ToUtf8("\x1b[6n")};
}

std::vector<Key> showTheListingAndTheCard() {
  return passTitles() + answers({"1", "ESTATE", "4", "EVIL", "N", "1", "3", "EVIL"});
}

// The frames shown before every key, rendered as the real keyboard renders them, in one recording.
std::string rendered(std::vector<TextConsole> frames) {
  Renderer renderer;
  std::string recording;
  for (TextConsole& frame : frames) renderer.render(frame, recording);
  return recording;
}

TEST(TerminalInjection, RenderedFramesHoldOnlyGlyphsOfTheData) {
  ProgramRun run;
  run.writeFile("ESTATE", kHostileFile);
  const std::vector<Key> keys = showTheListingAndTheCard();
  ScriptedFrontEnd frontEnd(run.console(), currentFolder(), keys);
  frontEnd.keepFrames();
  EXPECT_FALSE(frontEnd.run());
  const std::string recording = rendered(frontEnd.takeFrames());
  const std::string screen = screenText(run.console());
  ASSERT_NE(screen.find("look for another property"), std::string::npos) << screen;

  // The strict model fails the test on any sequence or control byte a renderer never sends.
  VtScreen terminal(TextConsole::kRows, TextConsole::kColumns);
  terminal.feed(recording);
  EXPECT_EQ(terminal.bells(), 0);
  for (int row = 1; row <= TextConsole::kRows; ++row) {
    EXPECT_EQ(terminal.text(row), rows(run.console(), row, row)) << "row " << row;
  }
  for (const std::string& text : expectedGlyphTexts()) {
    EXPECT_NE(recording.find(text), std::string::npos) << text;
  }
  for (const char* introducer : {"\x1b]", "\x1bP", "\x1b_", "\x1b^", "\x1bX", "\x07"}) {
    EXPECT_EQ(recording.find(introducer), std::string::npos)
        << "byte " << static_cast<int>(introducer[0]) << " " << static_cast<int>(introducer[1]);
  }
}

// The real program on a pseudo-terminal of 80 x 25: every byte it writes is kept.
TEST(TerminalInjection, RealProgramWritesNoControlOfTheDataToItsTerminal) {
  ASSERT_TRUE(fs::exists(DOMUSCAN_ESTATE_BINARY)) << "build the estate target first";
  const TemporaryFolder folder("domuscan-injection");
  folder.writeFile("ESTATE", kHostileFile);
  PtyProgram run(folder.path());
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.readUntil("press enter to continue")) << run.output;
  // Keys typed ahead are taken in order, so the whole script goes in one write.
  run.type("\r\r1\rESTATE\r4\rEVIL\rN\r1\r3\rEVIL\r");
  ASSERT_TRUE(run.readUntil("look for another property")) << run.output;
  ::kill(run.pid(), SIGTERM);
  const std::optional<int> status = run.waitEnd();
  // The terminal given back, the signal ends the program as it would have without a handler.
  ASSERT_TRUE(status && WIFSIGNALED(*status)) << status.value_or(-1);
  EXPECT_EQ(WTERMSIG(*status), SIGTERM);

  const std::string& out = run.output;
  for (const std::string& text : expectedGlyphTexts()) {
    EXPECT_NE(out.find(text), std::string::npos) << text;
  }
  // No string sequence (OSC, DCS, APC, PM, SOS) at all, no bell, no status request.
  for (const char* introducer : {"\x1b]", "\x1bP", "\x1b_", "\x1b^", "\x1bX", "\x07", "\x1b[6n"}) {
    EXPECT_EQ(out.find(introducer), std::string::npos)
        << "found " << static_cast<int>(introducer[0]) << " " << static_cast<int>(introducer[1]);
  }
  // In UTF-8 the C1 CSI byte 0x9B never stands alone.
  for (std::size_t at = 0; at < out.size(); ++at) {
    const auto byte = static_cast<unsigned char>(out[at]);
    if (byte >= 0x80 && byte < 0xA0) {
      const auto lead = at > 0 ? static_cast<unsigned char>(out[at - 1]) : 0;
      EXPECT_TRUE(lead >= 0x80) << "a lone C1 byte " << int{byte} << " at " << at;
    }
  }
}

}  // namespace
}  // namespace domuscan::testing
