#!/bin/sh
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in
# build/fuzz and runs each for the given seconds (30 by default) from its seed corpus.
#   fuzz/run.sh [seconds] [target...]     FUZZ_BUILD=<folder> picks another build folder
# Exits non-zero when a target finds a fault; the input that shows it is kept in the work folder
# and named in the output.
set -eu
seconds=${1:-30}
[ $# -gt 0 ] && shift
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD:-$source_dir/build/fuzz}

CC=${CC:-clang} CXX=${CXX:-clang++} cmake -S "$source_dir" -B "$build" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOMUSCAN_FUZZ=ON -DDOMUSCAN_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target domuscan_fuzz >/dev/null

targets=${*:-$(cd "$source_dir/fuzz" && ls *_fuzz.cpp | sed 's/\.cpp$//')}
status=0
for target in $targets; do
  work="$build/fuzz/work/$target"
  mkdir -p "$work/corpus"
  echo "== $target: $seconds s"
  # New inputs go to the work corpus; the seeds in the source tree are only read.
  if "$build/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
       -rss_limit_mb=2048 -artifact_prefix="$work/" "$work/corpus" \
       "$source_dir/fuzz/corpus/$target" >"$work/log" 2>&1; then
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$work/log" || true
  else
    status=1
    grep -E 'ERROR|SUMMARY|formatNumber|table reader|saved table|csv reader|Test unit written|^artifact' \
      "$work/log" | head -20 || true
    echo "!! $target found a fault (whole log: $work/log)"
  fi
done
exit $status
