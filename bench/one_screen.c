/* The start-up reference: a C program that writes one 80x25 colour screen in one write and
   ends, as the least any full-screen program must do before its first frame is seen. */
#include "bench/one_screen.h"

int main(void) { return writeOneScreen(); }
