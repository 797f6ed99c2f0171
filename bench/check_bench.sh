#!/bin/sh
# estate check against estate export on one data file of about 50 MB (200 listings of long
# texts): the check reads the file and notes what a load changes, and should cost about what the
# export does, not more with every line. Usage: bench/check_bench.sh [estate binary]
set -eu
ESTATE=${1:-build/release/estate}
ESTATE=$(cd "$(dirname "$ESTATE")" && pwd)/$(basename "$ESTATE")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

# 200 listings, each text about 20 KB, every text full of blanks that a load drops (so the check
# has a note for each) and line ends inside quotes.
awk 'BEGIN {
  text = ""; for (i = 0; i < 2300; i++) text = text "WORD WORD "
  for (n = 1; n <= 200; n++) {
    line = "OWNER" n
    for (f = 2; f <= 12; f++) line = line ",  " text
    printf "%s, 123456789  12 \r\n", line
  }
  printf "END-OF-FILE,END,END,END,END,END,END,END,END,END,END,END,END,O ; O "
}' > ESTATE
size=$(wc -c < ESTATE)

best() {  # command: the best of five runs, in seconds
  b=""
  for _ in 1 2 3 4 5; do
    s=$(date +%s.%N)
    sh -c "$1" > /dev/null
    e=$(date +%s.%N)
    b=$(echo "$s $e ${b:-1e9}" | awk '{ t = $2 - $1; print (t < $3) ? t : $3 }')
  done
  echo "$b"
}
check=$(best "'$ESTATE' check ESTATE")
export=$(best "'$ESTATE' export ESTATE")
awk -v c="$check" -v e="$export" -v s="$size" 'BEGIN {
  printf "data file %.1f MB: check %.3f s, export %.3f s, check / export %.2fx\n", s / 1e6, c, e, c / e
}'
