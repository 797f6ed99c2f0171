#!/bin/sh
# Builds the benchmarks in a release folder and prints one table: figure, ours, reference, lower
# bound, ratio, goal, verdict. Usage: bench/run.sh [build folder]   (default build/bench)
# Needs valgrind (callgrind), libncurses-dev, python3 and /usr/bin/time; RUNS sets the
# repetitions of timed processes.
set -eu
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD=${1:-build/bench}
RUNS=${RUNS:-101}
FILE_RUNS=${FILE_RUNS:-41}

cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOMUSCAN_BENCH=ON -DDOMUSCAN_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target estate output_bench key_bench process_bench \
  one_screen terminfo_screen file_bench estate_static >/dev/null
BIN=$(cd "$BUILD" && pwd)
WORK=$(mktemp -d "$BIN/bench-work-XXXXXX")
trap 'rm -rf "$WORK"' EXIT

row() {  # figure ours reference lower goal-limit goal-text [ratio-of: ref|lower|none]
  awk -v f="$1" -v o="$2" -v r="$3" -v l="$4" -v lim="$5" -v g="$6" -v of="${7:-ref}" -v n="${8:-}" 'BEGIN {
    base = (of == "ref") ? r : (of == "lower") ? l : 0
    ratio = (base > 0) ? sprintf("%.2fx", o / base) : "-"
    value = (base > 0) ? o / base : o
    verdict = (lim == "-") ? "-" : (value <= lim) ? "met" : "MISSED"
    printf "%-36s %12s %12s %12s %8s  %-26s %-6s %s\n", f, o, r, l, ratio, g, verdict, n
  }'
}

printf '%-36s %12s %12s %12s %8s  %-26s %s\n' figure ours reference "lower bound" ratio goal verdict
printf '%s\n' "-------------------------------------------------------------------------------------------------------------------"

# 1, 5: bytes written to the terminal.
"$BIN/bench/output_bench"

# 2: instructions per key, from the bytes typed to the frame written: the difference of two runs
# that differ only in the number of keys, over that number.
instructions() {  # mode count
  out="$WORK/callgrind.$1.$2"
  valgrind --tool=callgrind --toggle-collect=typeAndShow --callgrind-out-file="$out" \
    "$BIN/bench/key_bench" "$1" "$2" >/dev/null 2>&1
  sed -n 's/^summary: //p' "$out"
}
perKey() {  # mode low high
  low=$(instructions "$1" "$2")
  high=$(instructions "$1" "$3")
  echo $(( (high - low) / ($3 - $2) ))
}
echo_cost=$(perKey echo 10 60)
insert_cost=$(perKey insert 5 45)
row "instructions/key: echo at the menu" "$echo_cost" - - 20000 "< 20000" none
row "instructions/key: insert mid 200" "$insert_cost" - - 20000 "< 20000" none

# 3: start-up under a pty, to the first escape byte, against a C program writing one screen,
# and against the floor for a program that reads terminfo: the same C program after setupterm.
cd "$WORK"
set -- $("$BIN/bench/process_bench" pty "$RUNS" "$BIN/bench/one_screen" \
  -- "$BIN/bench/terminfo_screen" -- "$BIN/estate" \
  -- "$BIN/bench/estate_static" | sed 's/[a-z_]*=//g')
ref_us=$1 floor_us=$4 ours_us=$7 ours_rss=$9 static_us=${10} static_rss=${12}
row "start-up to first frame (us)" "$ours_us" "$floor_us" - 1.1 "<= 1.1x C + setupterm" ref "median of $RUNS"
row "  same, vs C writing one screen" "$ours_us" "$ref_us" - - "(no terminfo read)" ref
row "  same, -static" "$static_us" "$floor_us" - - "(variant, not shipped)" ref
row "peak RSS at start-up (KiB)" "$ours_rss" - - 4096 "<= 4096" none "-static: $static_rss KiB"

# 4: the data file, as processes, against cat and dd conv=fsync of the same bytes.
"$BIN/bench/file_bench" make
set -- $("$BIN/bench/process_bench" run "$FILE_RUNS" "$BIN/bench/file_bench" load -- cat ESTATE \
  -- "$BIN/bench/file_bench" save -- dd if=ESTATE of=ESTATE.copy bs=1M conv=fsync | sed 's/[a-z_]*=//g')
size=$(wc -c < ESTATE)
row "load full table (us)" "$1" "$4" - 3 "<= 3x cat" ref "$size bytes, median of $FILE_RUNS"
row "save full table (us)" "$7" "${10}" - 3 "<= 3x dd conv=fsync" ref

# 5: the verbs on the largest files they take, against Python's csv module.
"$ROOT/bench/transfer_bench.sh" "$BIN/estate"
