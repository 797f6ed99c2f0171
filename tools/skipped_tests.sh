#!/bin/sh
# Lists the tests the last ctest run in each BUILD folder skipped, one line each with the reason
# the test gave (ctest itself names them without it). Prints nothing when none was skipped.
#
#   tools/skipped_tests.sh build/release build/sanitize
set -eu

for build in "$@"; do
  log=$build/Testing/Temporary/LastTest.log
  [ -f "$log" ] || continue
  # A test's block in the log starts "N/M Test: NAME"; a skip in its output is the line
  # "FILE:LINE: Skipped", the reason's lines, then "[  SKIPPED ] NAME (T ms)".
  awk -v where="$(basename "$build")" '
    /^[0-9]+\/[0-9]+ Test: / { name = substr($0, index($0, ": ") + 2); reading = 0; next }
    /: Skipped$/ { reading = 1; reason = ""; next }
    reading && /^\[  SKIPPED \] / {
      if (reason == "") reason = "(no reason given)"
      print "skipped in " where ": " name ": " reason
      reading = 0
      next
    }
    reading { reason = reason == "" ? $0 : reason " " $0 }
  ' "$log"
done
