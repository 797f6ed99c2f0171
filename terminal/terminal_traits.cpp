#include "terminal/terminal_traits.h"

#include <cstring>
#include <string>

namespace domuscan {

namespace {

// A locale name of the UTF-8 character set ("C.UTF-8", "en_US.utf8"), in any case.
bool localeIsUtf8(const char* locale) {
  if (locale == nullptr) return false;
  std::string lower(locale);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

}  // namespace

TerminalTraits terminalTraits(const char* term, const char* lcAll, const char* lcCtype,
                              const char* lang) {
  // The first of the three that is set and not empty names the locale.
  const char* locale = nullptr;
  for (const char* candidate : {lcAll, lcCtype, lang}) {
    if (candidate != nullptr && *candidate != '\0') {
      locale = candidate;
      break;
    }
  }
  TerminalTraits traits;
  traits.utf8 = localeIsUtf8(locale);
  traits.linuxConsole = term != nullptr && std::strncmp(term, "linux", 5) == 0;
  return traits;
}

}  // namespace domuscan
