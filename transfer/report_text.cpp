// Text from a file made safe to show in the verbs' messages.
#include "transfer/report_text.h"

#include <cstdio>

#include "codepage/utf8.h"

namespace domuscan {

namespace {

void appendEscaped(std::string& out, unsigned char byte) {
  char escaped[8];
  std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
  out += escaped;
}

// The embeddings, overrides and isolates that turn the order of the text after them around on a
// terminal or a page, so that a message could show another file name or line than it holds.
bool isDirectionControl(char32_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string reportText(std::string_view text, std::size_t longest) {
  std::string out;
  std::size_t characters = 0;
  for (std::size_t at = 0; at < text.size();) {
    if (characters == longest) {
      out += "\u2026";
      break;
    }
    ++characters;
    const Utf8Character decoded = decodeUtf8(text.substr(at));
    if (decoded.status != Utf8Character::Status::Complete) {
      appendEscaped(out, static_cast<unsigned char>(text[at]));
      ++at;
      continue;
    }
    const char32_t c = decoded.character;
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
      appendEscaped(out, static_cast<unsigned char>(c < 0x80 ? c : text[at + 1]));
    } else if (isDirectionControl(c)) {
      char escaped[16];
      std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(c));
      out += escaped;
    } else if (c == '\\') {
      out += "\\\\";
    } else {
      out.append(text.substr(at, decoded.length));
    }
    at += decoded.length;
  }
  return out;
}

std::string quotedReport(std::string_view text, std::size_t longest) {
  return "\"" + reportText(text, longest) + "\"";
}

}  // namespace domuscan
