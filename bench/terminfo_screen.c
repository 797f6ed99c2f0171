/* The start-up floor for a program that honours the terminal's terminfo entry: a C program that
   reads TERM's entry through the shared libtinfo (setupterm) and the capabilities the program
   asks for, then writes one 80x25 colour screen in one write and ends, as one_screen.c does. */
#include <stddef.h>
#include <term.h>

#include "bench/one_screen.h"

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
  return writeOneScreen();
}
