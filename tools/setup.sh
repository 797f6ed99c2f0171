#!/bin/sh
# Puts in place, on a Debian machine, every tool that building and testing DOMUSCAN use, where
# missing: with apt-get as root, through sudo otherwise. Where neither can, it stops with one
# line naming the packages to install. The program alone needs only g++ and CMake.
#
#   tools/setup.sh        the tools of `make test`
#   tools/setup.sh --ci   also those of .ci/run: clang, its formatter, its static checks and
#                         its fuzzing run-time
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
need groff-base groff
need dpkg-dev dpkg-shlibdeps
need lintian lintian
need xz-utils xz
need binutils readelf objcopy
# The browser page (make web) and its tests: Emscripten, Chromium, and Node.js with npm for
# puppeteer-core (package-lock.json), which npm puts into node_modules/ below.
need emscripten emcc
need chromium chromium
need nodejs node
need npm npm
if [ "${1:-}" = "--ci" ]; then
  need clang clang++
  need clang-format clang-format-14 clang-format
  need clang-tidy run-clang-tidy-14 run-clang-tidy
  need libclang-rt-14-dev '/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a'
fi

# The npm packages of the browser tests, as package-lock.json names them; npm's own notes only
# on a failure.
npm_packages() {
  [ -d node_modules/puppeteer-core ] && return 0
  out=$(npm ci --no-audit --no-fund 2>&1) || {
    echo "$out" >&2
    echo "setup: npm ci failed (the browser page's tests need puppeteer-core)" >&2
    exit 1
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
  echo "setup: install these packages first (apt-get install$missing), then run this again" >&2
  exit 1
fi
echo "setup: installing$missing"
# apt's and debconf's notes (debconf's "delaying package configuration" among them, on standard
# error) are shown only when the installation fails.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# shellcheck disable=SC2086  # $as_root and $missing are split into words on purpose
if ! $as_root apt-get update -qq >"$log" 2>&1 ||
  ! $as_root env DEBIAN_FRONTEND=noninteractive DEBCONF_NOWARNINGS=yes \
    apt-get install -y -qq $missing >>"$log" 2>&1; then
  cat "$log" >&2
  echo "setup: could not install$missing (apt-get install$missing)" >&2
  exit 1
fi
npm_packages
