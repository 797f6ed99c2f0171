#!/bin/sh
# Style checks: layout (clang-format, and every source opening with one line saying what it
# holds), static checks (clang-tidy through compile_commands.json) and the manual page (groff
# warnings). Exits non-zero when any check finds something.
#
#   tools/check_style.sh              all checks
#   tools/check_style.sh format       clang-format and the opening lines only
#   tools/check_style.sh tidy [DIR]   clang-tidy only, with DIR/compile_commands.json
#                                     (default build/tidy, configured here when missing);
#                                     TIDY_FOLDERS="app|console" checks only those folders
#   tools/check_style.sh man          the manual page only
#   tools/check_style.sh fix          rewrite every source file in the formatter's layout
set -eu
cd "$(dirname "$0")/.."

what=${1:-all}
tidy_build=${2:-build/tidy}

# clang 14 is the pinned version: its formatter and checks are what the settings were chosen for.
pick() {
  for candidate in "$@"; do
    if command -v "$candidate" >/dev/null 2>&1; then
      echo "$candidate"
      return
    fi
  done
  echo "check_style: none of $* is installed" >&2
  exit 1
}

sources() {
  git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' \
    | grep -v '^build/' | while read -r file; do [ -f "$file" ] && echo "$file"; done
}

check_format() {
  format=$(pick clang-format-14 clang-format)
  echo "== $format --dry-run -Werror"
  sources | xargs "$format" --dry-run -Werror
  check_openings
}

# A source's first line (a header's first after #pragma once) is a comment saying what it holds.
check_openings() {
  echo "== the opening line of every source"
  missing=$(sources | while read -r file; do
    awk 'NR == 1 && $0 == "#pragma once" { next } { if ($0 !~ /^(\/\/|\/\*) /) print FILENAME; exit }' \
      "$file"
  done)
  if [ -n "$missing" ]; then
    echo "$missing" | sed 's/$/: the first line does not say what the file holds/'
    return 1
  fi
}

fix_format() {
  format=$(pick clang-format-14 clang-format)
  sources | xargs "$format" -i
}

check_tidy() {
  tidy=$(pick run-clang-tidy-14 run-clang-tidy)
  if [ ! -f "$tidy_build/compile_commands.json" ]; then
    cmake -S . -B "$tidy_build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
      >/dev/null
  fi
  echo "== $tidy -p $tidy_build"
  # run-clang-tidy exits non-zero when a check fires (.clang-tidy makes warnings errors).
  "$tidy" -p "$tidy_build" -j "$(nproc)" -quiet \
    "^$(pwd)/(${TIDY_FOLDERS:-app|console|codepage|store|dialogs|calendar|terminal|web|transfer|tests|fuzz|bench})/"
}

check_man() {
  echo "== groff -man -ww -z man/estate.1"
  out=$(groff -man -ww -z man/estate.1 2>&1)
  if [ -n "$out" ]; then
    echo "$out"
    return 1
  fi
}

case $what in
  format) check_format ;;
  fix) fix_format ;;
  tidy) check_tidy ;;
  man) check_man ;;
  all)
    status=0
    check_format || status=1
    check_tidy || status=1
    check_man || status=1
    exit $status
    ;;
  *)
    sed -n '2,10p' "$0" >&2
    exit 2
    ;;
esac
