/* The screen both start-up references write: one 80x25 colour screen in one buffer. */
#ifndef DOMUSCAN_BENCH_ONE_SCREEN_H
#define DOMUSCAN_BENCH_ONE_SCREEN_H

#include <string.h>
#include <unistd.h>

/* Writes the screen in one write; 0 when all of it was written. */
static int writeOneScreen(void) {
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

#endif
