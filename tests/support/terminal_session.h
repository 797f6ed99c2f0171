#pragma once
// The program from its entry on the real keyboard over a pseudo-terminal, in this process:
// what the test types goes through the tty, the key decoder and the line editor as an
// operator's keys do, and every byte the program writes is kept for the model terminal.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/text_console.h"
#include "testkit/temporary_folder.h"

namespace domuscan::testing {

class TerminalSession {
 public:
  explicit TerminalSession(int rows = 25, int columns = 80) : rows_(rows), columns_(columns) {}

  void writeFile(const std::string& name, std::string_view contents) const {
    folder_.writeFile(name, contents);
  }
  std::string readFile(const std::string& name) const { return folder_.readFile(name); }
  const std::filesystem::path& folder() const { return folder_.path(); }

  // Runs the program, typing `pieces` one after another: each is sent once the program has
  // read everything before it and waits again, so each arrives in reads of its own. Ends when the
  // program ends (its status) or, everything typed, it waits for a key with no time limit: then the
  // terminal is hung up and nothing is returned.
  std::optional<int> run(const std::vector<std::string>& pieces);

  // A piece, or the end of one, that resizes the window to rows x columns (and sends
  // SIGWINCH) once the text before it in the piece is typed.
  static std::string resize(int rows, int columns);
  // A piece that waits until the program waits for a key with no time limit (no sequence or
  // paste pending) and types nothing.
  static std::string settled();

  // The console at the end, or as the last wait for a key showed it when the run was cut off.
  TextConsole& console() { return console_; }
  // Every byte the program wrote, from its first to its last.
  const std::string& output() const { return output_; }

 private:
  TemporaryFolder folder_{"domuscan-session"};
  TextConsole console_;
  int rows_;
  int columns_;
  std::string output_;
};

// The output as the model terminal (tests/terminal/vt_screen.h) takes it: without the start's
// scroll region reset and the line feeds that push the shell's lines up (which must be there),
// and without the resets of modes the program never sets.
std::string forTheModel(const std::string& output, int rows = 25);

}  // namespace domuscan::testing
