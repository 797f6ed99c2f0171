#pragma once
// Beside tmux_run.h: a command of the test's choosing started in a TmuxRun's window from a folder
// of its own, and the colours of the window's cells as capture-pane -e reports them.
#include <map>
#include <set>
#include <string>

#include "tests/support/tmux_run.h"

namespace domuscan::testing {

// A folder for one run, removed at the end.
class RunFolder {
 public:
  RunFolder() {
    std::string pattern = (fs::temp_directory_path() / "domuscan-pane-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~RunFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Starts `command` (a shell command line) in the folder in a window of the size given, in the
// UTF-8 locale; the window stays open after it ends.
inline bool startCommand(const TmuxRun& run, const RunFolder& folder, const std::string& command,
                         int rows = 25, int columns = 80) {
  std::ofstream script(folder.path() / "run.sh");
  script << "cd '" << folder.path().string() << "'\n" << command << "\nexec sleep 600\n";
  script.close();
  return run.tmux("new-session -d -s e2e -x " + std::to_string(columns) + " -y " +
                  std::to_string(rows) + " 'LANG=C.UTF-8 sh " +
                  (folder.path() / "run.sh").string() + "'") == 0;
}

// A background set as 48;2;r;g;b, as paneColours counts it.
inline constexpr int kExactBackground = 1 << 24;

// The window's cells counted by background colour (-1 the default, 0-255 the palette's, exact
// ones kExactBackground | 0xRRGGBB), and every SGR code seen.
struct PaneColours {
  std::map<int, int> backgrounds;
  std::set<int> codes;
};

inline PaneColours paneColours(const TmuxRun& run, const RunFolder& folder) {
  const fs::path file = folder.path() / "capture";
  run.tmux("capture-pane -e -N -t e2e -b colours");
  run.tmux("save-buffer -b colours '" + file.string() + "'");
  const std::string text = readFile(file);
  PaneColours colours;
  int background = -1;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == 0x1B && i + 1 < text.size() && text[i + 1] == '[') {
      const std::size_t end =
          text.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", i + 2);
      if (end == std::string::npos) break;
      if (text[end] == 'm') {
        std::vector<int> codes;
        std::istringstream parameters(text.substr(i + 2, end - i - 2));
        for (std::string code; std::getline(parameters, code, ';');) {
          codes.push_back(code.empty() ? 0 : std::atoi(code.c_str()));
        }
        if (codes.empty()) codes.push_back(0);
        for (std::size_t k = 0; k < codes.size(); ++k) {
          const int code = codes[k];
          colours.codes.insert(code);
          if (code == 0 || code == 49) background = -1;
          if (code >= 40 && code <= 47) background = code - 40;
          if (code >= 100 && code <= 107) background = code - 100 + 8;
          if ((code == 38 || code == 48) && k + 2 < codes.size() && codes[k + 1] == 5) {
            if (code == 48) background = codes[k + 2];
            k += 2;
          } else if ((code == 38 || code == 48) && k + 4 < codes.size() && codes[k + 1] == 2) {
            // An exact colour: kExactBackground | 0xRRGGBB.
            if (code == 48) {
              background = kExactBackground | codes[k + 2] << 16 | codes[k + 3] << 8 | codes[k + 4];
            }
            k += 4;
          }
        }
      }
      i = end + 1;
      continue;
    }
    // One cell for each character; a newline ends the row.
    if (c != '\n' && (c & 0xC0) != 0x80) ++colours.backgrounds[background];
    ++i;
  }
  return colours;
}

}  // namespace domuscan::testing
