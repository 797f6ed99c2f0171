#!/bin/sh
# Lists the tests the last ctest run in each BUILD folder skipped, one line each with the reason
# the test gave (ctest itself names them without it). It reads the run's JUnit report,
# BUILD/Testing/junit.xml (`ctest --output-junit Testing/junit.xml`); prints nothing when none
# was skipped.
#
#   tools/skipped_tests.sh build/release build/sanitize
set -eu

for build in "$@"; do
  report=$build/Testing/junit.xml
  [ -f "$report" ] || continue
  # A skipped test is a <testcase name="NAME" ...> holding <skipped .../>. Its reason: in a
  # GoogleTest program's output, the lines between "FILE:LINE: Skipped" and "[  SKIPPED ]";
  # in another program's, its first line (a leading "skipped: " left out).
  awk -v where="$(basename "$build")" '
    function unescaped(text) {
      gsub(/&lt;/, "<", text); gsub(/&gt;/, ">", text); gsub(/&quot;/, "\"", text)
      gsub(/&apos;/, "'"'"'", text); gsub(/&amp;/, "\\&", text)
      return text
    }
    function report() {
      if (skipped) {
        reason = gtestSkip ? gtest : first
        sub(/^skipped: /, "", reason)
        if (reason == "") reason = "(no reason given)"
        print "skipped in " where ": " name ": " unescaped(reason)
      }
      skipped = 0
    }
    /<testcase name="/ {
      report()
      name = $0
      sub(/.*<testcase name="/, "", name)
      sub(/".*/, "", name)
      output = 0; lines = 0; first = ""; gtest = ""; gtestSkip = 0; reading = 0
      next
    }
    /<skipped / { skipped = 1; next }
    /<system-out>/ { output = 1; sub(/.*<system-out>/, "") }
    output {
      if (sub(/<\/system-out>.*/, "")) output = 0
      if (++lines == 1) first = $0
      if (reading && /^\[  SKIPPED \] /) { reading = 0; next }
      if (reading) gtest = gtest == "" ? $0 : gtest " " $0
      if (/: Skipped$/) { reading = 1; gtestSkip = 1; gtest = "" }
    }
    END { report() }
  ' "$report"
done
