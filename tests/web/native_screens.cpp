// The native program's screens for the browser page's tests: runs a named script of keys and
// pastes on the scripted front end, as the terminal and the page run the program, over a folder
// in memory as the page's is, and writes out as JSON the events that type the script, the
// screen at every answer's end (text as the glyphs, foreground, background, blink) and the
// ESTATE the run left. The page's tests type the same events into
// the page and compare its screens with these, cell for cell.
//
//   web_native_screens tour | save | reload | sample DEMO_ESTATE | break | missing | paste | help
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "codepage/cp437.h"
#include "codepage/utf8.h"
#include "console/text_console.h"
#include "testkit/keys.h"
#include "testkit/memory_folder.h"
#include "testkit/scripted_front_end.h"
#include "testkit/tour.h"

namespace domuscan::testing {
namespace {

struct NamedScript {
  std::string estate;  // empty: no ESTATE in the folder at the start
  std::vector<Key> keys;
  std::string paste = {};  // pasted after the keys when not empty
};

std::vector<Key> saveKeys() {
  std::vector<std::string> lines = {"", ""};
  lines.insert(lines.end(), alderAnswers().begin(), alderAnswers().end());
  lines.emplace_back("ESTATE");
  return answers(lines);
}

std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (const char c : bytes) {
    out += digits[static_cast<unsigned char>(c) >> 4];
    out += digits[static_cast<unsigned char>(c) & 15];
  }
  return out;
}

std::string jsonString(const std::string& utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The key event that types a key: the event's key value and its modifiers (1 Ctrl).
std::string eventOf(Key key) {
  switch (key.name) {
    case KeyName::Character: {
      std::string glyph;
      appendUtf8(glyph, kCp437ToUnicode[key.code]);
      return "[" + jsonString(glyph) + ",0]";
    }
    case KeyName::Enter: return "[\"Enter\",0]";
    case KeyName::Backspace: return "[\"Backspace\",0]";
    case KeyName::Escape: return "[\"Escape\",0]";
    case KeyName::Break: return "[\"c\",1]";
    default: throw std::runtime_error("no key event for this key in the scripts");
  }
}

// Where the page shows the cursor: in the line-full state it stays in column 80.
std::string cursorJson(const TextConsole& console) {
  if (!console.cursorShown()) return "null";
  return "[" + std::to_string(console.cursorRow()) + "," +
         std::to_string(std::min(console.cursorColumn(), TextConsole::kColumns)) + "," +
         (console.insertCursor() ? "\"block\"" : "\"underline\"") + "]";
}

std::string screenJson(const TextConsole& console) {
  std::string rows, fg, bg, blink;
  const char* hexDigits = "0123456789ABCDEF";
  for (int row = 1; row <= TextConsole::kRows; ++row) {
    std::string text, f, b, k;
    for (int column = 1; column <= TextConsole::kColumns; ++column) {
      const Cell& cell = console.cell(row, column);
      appendUtf8(text, kCp437ToUnicode[cell.code]);
      f += hexDigits[cell.attribute.foreground()];
      b += hexDigits[cell.attribute.background()];
      k += cell.attribute.blink() ? '1' : '0';
    }
    const char* comma = row > 1 ? "," : "";
    rows += comma + jsonString(text);
    fg += comma + jsonString(f);
    bg += comma + jsonString(b);
    blink += comma + jsonString(k);
  }
  return "{\"rows\":[" + rows + "],\"fg\":[" + fg + "],\"bg\":[" + bg + "],\"blink\":[" + blink +
         "],\"border\":" + std::to_string(console.border()) + ",\"cursor\":" + cursorJson(console) +
         "}";
}

struct Run {
  std::vector<TextConsole> frames;
  TextConsole last;
  bool ended = false;
  int status = -1;
  std::string saved;
};

Run run(const NamedScript& script) {
  MemoryFolder folder;
  if (!script.estate.empty()) folder.replace("ESTATE", script.estate);
  Run result;
  TextConsole console;
  ScriptedFrontEnd frontEnd(
      console, folder,
      script.paste.empty() ? Script(script.keys) : script.keys + Paste{script.paste});
  frontEnd.keepFrames();
  result.ended = frontEnd.run();
  result.status = frontEnd.exitStatus();
  result.frames = frontEnd.takeFrames();
  result.last = console;
  result.saved = folder.file("ESTATE");
  return result;
}

std::string readFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("cannot read ") + path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

NamedScript script(const std::string& name, int argc, char** argv) {
  const auto titles = [](std::vector<std::string> more) {
    more.insert(more.begin(), {"", ""});
    return answers(more);
  };
  if (name == "tour") return {tourEstate(), tourKeys()};
  if (name == "save") return {"", saveKeys()};
  if (name == "reload") return {run({"", saveKeys()}).saved, titles({"1", "ESTATE", "4", "ALDER"})};
  if (name == "sample" && argc > 2)
    return {readFile(argv[2]), titles({"1", "ESTATE", "4", "MORVANE"})};
  if (name == "break") return {"", passTitles() + Key::named(KeyName::Break) + Key::character('A')};
  if (name == "missing") return {"", titles({"1", "ESTATE"}) + Key::character('A')};
  if (name == "help") return {"", titles({"6", "1"})};
  // Four answers pasted at the main menu.
  if (name == "paste") return {"", passTitles(), "1\r\nESTATE\r\n4\r\nMORVANE\r\n"};
  throw std::runtime_error("unknown script " + name);
}

int writeScreens(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: web_native_screens tour|save|reload|sample "
                 "DEMO_ESTATE|break|missing|paste|help\n";
    return 2;
  }
  const NamedScript chosen = script(argv[1], argc, argv);
  const Run result = run(chosen);
  std::string events, checkpoints;
  // A paste is no key event (null): the page's test pastes the text itself.
  const std::size_t steps = chosen.keys.size() + (chosen.paste.empty() ? 0 : 1);
  for (std::size_t i = 0; i < steps; ++i) {
    const bool pasted = i == chosen.keys.size();
    events += (i ? "," : "") + (pasted ? std::string("null") : eventOf(chosen.keys[i]));
    // At each answer's end, and after the last step: the screen as the next step is awaited.
    const KeyName name = pasted ? KeyName::PasteStart : chosen.keys[i].name;
    const bool lineEnd = name == KeyName::Enter || name == KeyName::Break || i + 1 == steps;
    if (!lineEnd) continue;
    const TextConsole& screen = i + 1 < result.frames.size() ? result.frames[i + 1] : result.last;
    if (!checkpoints.empty()) checkpoints += ",";
    checkpoints +=
        "{\"typed\":" + std::to_string(i + 1) + ",\"screen\":" + screenJson(screen) + "}";
  }
  std::cout << "{\"estate\":" << (chosen.estate.empty() ? "null" : jsonString(hex(chosen.estate)))
            << ",\"events\":[" << events << "],\"checkpoints\":[" << checkpoints
            << "],\"ended\":" << (result.ended ? "true" : "false")
            << ",\"status\":" << result.status << ",\"saved\":" << jsonString(hex(result.saved))
            << "}\n";
  return 0;
}

}  // namespace
}  // namespace domuscan::testing

int main(int argc, char** argv) {
  try {
    return domuscan::testing::writeScreens(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << "web_native_screens: " << error.what() << "\n";
    return 1;
  }
}
