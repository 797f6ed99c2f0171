#!/bin/sh
# Puts in place, on a Debian machine, every tool that building and testing DOMUSCAN use, where
# missing: with apt-get as root, through sudo otherwise. Before it installs, it says what and how
# much; where it can do neither, it stops with one line naming the packages to install. The
# program alone needs only g++ and CMake.
#
#   tools/setup.sh        the tools of `make test`
#   tools/setup.sh --ci   also those of .ci/run: clang, its formatter, its static checks and
#                         its fuzzing run-time, and LibreOffice's Calc and pandas for the
#                         spreadsheet round trips
#
# SETUP_CALLER names the command to run again after installing by hand (`make test` sets it).
set -eu

missing=""
# need PACKAGE CHECK...: PACKAGE is missing unless one CHECK holds; a CHECK is a command name,
# or a path (glob patterns allowed) when it starts with a slash.
need() {
  package=$1
  shift
  for check in "$@"; do
    case $check in
      /*) for path in $check; do [ -e "$path" ] && return 0; done ;;
      *) command -v "$check" >/dev/null 2>&1 && return 0 ;;
    esac
  done
  missing="$missing $package"
}

need cmake cmake
need g++ g++
need make make
# The presets' generator (without it the Makefile builds with Makefiles).
need ninja-build ninja
need git git
need libgtest-dev /usr/include/gtest/gtest.h
need nlohmann-json3-dev /usr/include/nlohmann/json.hpp
# curses and terminfo (libtinfo) headers and libraries: the benchmarks and the terminal tests.
need libncurses-dev /usr/include/term.h
need tmux tmux
# Faults injected into the save (the file fault tests).
need strace strace
# Access control lists on a shared folder (the tests of shared folders).
need acl setfacl
need screen screen
need valgrind valgrind
# The transfer benchmark: Python's csv module as its reference, /usr/bin/time for peak RSS.
need python3 python3
need time /usr/bin/time
need groff-base groff
need dpkg-dev dpkg-shlibdeps
need lintian lintian
need xz-utils xz
need binutils readelf objcopy
# The browser page (make web) and its tests: Emscripten, Chromium, and Node.js with npm for
# puppeteer-core (package-lock.json), which npm puts into node_modules/ below.
need emscripten emcc
need chromium chromium
# Chromium run as an ordinary user needs its setuid sandbox ("No usable sandbox!" otherwise).
need chromium-sandbox /usr/lib/chromium/chrome-sandbox
# The page's two other engines: Firefox ESR (puppeteer-core drives it) and WebKitGTK (its
# WebDriver and MiniBrowser, under Xvfb).
need firefox-esr firefox-esr
need webkit2gtk-driver WebKitWebDriver
need xvfb Xvfb
need nodejs node
need npm npm
# The office's web server of the page's office tests: Apache httpd with WebDAV.
need apache2 /usr/sbin/apache2
if [ "${1:-}" = "--ci" ]; then
  need clang clang++
  need clang-format clang-format-14 clang-format
  need clang-tidy run-clang-tidy-14 run-clang-tidy
  need libclang-rt-14-dev '/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a'
  # The spreadsheet round trips (tests/e2e/spreadsheet_test.cpp): too large for every machine.
  need libreoffice-calc-nogui /usr/lib/libreoffice/program/libsclo.so
  need python3-pandas /usr/lib/python3/dist-packages/pandas
fi

caller=${SETUP_CALLER:-tools/setup.sh${1:+ $1}}

# The npm packages of the browser tests, as package-lock.json names them. A failure (no network,
# a registry that refuses) leaves only the page's tests without them: they skip, saying so, and
# every other test runs.
npm_packages() {
  [ -d node_modules/puppeteer-core ] && return 0
  out=$(npm ci --no-audit --no-fund 2>&1) || {
    echo "$out" | sed '/^$/d' | tail -n 5 >&2
    echo "note: npm ci failed: the browser page's tests skip (run npm ci to have them)" >&2
  }
}
cd "$(dirname "$0")/.."

if [ -z "$missing" ]; then
  npm_packages
  exit 0
fi

if [ "$(id -u)" = 0 ]; then
  as_root=""
elif command -v sudo >/dev/null 2>&1; then
  as_root="sudo"
else
  as_root="none"
fi
if [ "$as_root" = none ] || ! command -v apt-get >/dev/null 2>&1; then
  echo "setup: install these packages first (apt-get install$missing), then run $caller again" >&2
  exit 1
fi
# apt's and debconf's notes (debconf's "delaying package configuration" among them, on standard
# error) are shown only when the installation fails.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
failed() {
  cat "$log" >&2
  echo "setup: could not install$missing; install them (apt-get install$missing), then run" \
    "$caller again" >&2
  exit 1
}
# shellcheck disable=SC2086  # $as_root and $missing are split into words on purpose
apt() { $as_root env LC_ALL=C DEBIAN_FRONTEND=noninteractive DEBCONF_NOWARNINGS=yes \
  apt-get -o DPkg::Lock::Timeout=600 "$@"; }
apt update -qq >"$log" 2>&1 || failed
# How much, in apt's own figures, from a run that stops before it changes anything.
# shellcheck disable=SC2086
plan=$(apt install --assume-no $missing 2>&1 || true)
count=$(echo "$plan" | sed -n 's/.* \([0-9]*\) newly installed.*/\1/p')
download=$(echo "$plan" | sed -n 's/^Need to get \([0-9.,]* [kMG]*B\).*/\1/p')
disk=$(echo "$plan" | sed -n 's/^After this operation, \([0-9.,]* [kMG]*B\) of additional.*/\1/p')
size=""
if [ -n "$count" ] && [ -n "$download" ] && [ -n "$disk" ]; then
  [ "$count" = 1 ] && packages=package || packages=packages
  size=" ($count $packages in all: $download to download, $disk on disk)"
fi
echo "setup: installing$missing$size"
# shellcheck disable=SC2086
apt install -y -qq $missing >>"$log" 2>&1 || failed
npm_packages
case $caller in
  tools/setup.sh* | "make setup") echo "setup: done" ;;
  *) echo "setup: done; $caller goes on" ;;
esac
