/* The start-up floor for a program that honours the terminal's terminfo entry: a C program that
   reads TERM's entry through the shared libtinfo (setupterm) and the capabilities the program
   asks for, then writes one 80x25 colour screen in one write and ends, as one_screen.c does. */
#include <string.h>
#include <term.h>
#include <unistd.h>

int main(void) {
  int error = 0;
  if (setupterm(NULL, -1, &error) != 0) return 1;
  static const char* const strings[] = {"cup", "ech", "hpa", "vpa", "csr", "Ss"};
  int found = 0;
  for (size_t i = 0; i < sizeof strings / sizeof strings[0]; ++i) {
    const char* value = tigetstr(strings[i]);
    found += value != NULL && value != (const char*)-1;
  }
  found += tigetflag("bce") > 0;
  found += tigetflag("Tc") > 0;
  found += tigetflag("RGB") > 0;
  found += tigetnum("colors") >= 8;
  if (found == 0) return 1;

  static char screen[8192];
  size_t length = 0;
  const char* start = "\x1b[?7l\x1b[0;97;44m\x1b[H\x1b[2J";
  memcpy(screen, start, strlen(start));
  length += strlen(start);
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      screen[length++] = (char)('A' + (row + column) % 26);
    }
    if (row < 24) {
      screen[length++] = '\r';
      screen[length++] = '\n';
    }
  }
  const char* end = "\x1b[?7h\x1b[0m";
  memcpy(screen + length, end, strlen(end));
  length += strlen(end);
  return write(STDOUT_FILENO, screen, length) == (ssize_t)length ? 0 : 1;
}
