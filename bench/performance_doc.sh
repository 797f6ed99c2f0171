#!/bin/sh
# Runs the benchmarks (bench/run.sh) and writes the table they print into docs/performance.md, in
# place of the code block that follows its line "<!-- bench/run.sh: the table -->".
#   bench/performance_doc.sh [build folder]   (default build/bench)
set -eu
cd "$(dirname "$0")/.."
DOC=docs/performance.md
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
bench/run.sh "${1:-build/bench}" > "$out/printed"
sed 's/ *$//' "$out/printed" > "$out/table"
cat "$out/table"
awk -v table="$out/table" '
  skip && /^```$/ { skip = 0; print "```"; while ((getline line < table) > 0) print line; print "```"; next }
  skip { next }
  marked && /^```$/ { marked = 0; skip = 1; next }
  { print }
  /^<!-- bench\/run.sh: the table -->$/ { marked = 1 }
' "$DOC" > "$out/doc"
cat "$out/doc" > "$DOC"
