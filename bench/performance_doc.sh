#!/bin/sh
# Runs a benchmark and writes the table it prints into docs/performance.md, in place of the code
# block that follows the benchmark's marker line:
#   bench/performance_doc.sh [build folder]     bench/run.sh (default build/bench), after the line
#                                              "<!-- bench/run.sh: the table -->"
#   bench/performance_doc.sh --page [ARGS...]   node bench/web_page_bench.mjs ARGS (after make web,
#                                              the release build and npm ci), after the line
#                                              "<!-- bench/web_page_bench.mjs: the table -->"
set -eu
cd "$(dirname "$0")/.."
DOC=docs/performance.md
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
if [ "${1:-}" = --page ]; then
  shift
  marker='<!-- bench/web_page_bench.mjs: the table -->'
  node bench/web_page_bench.mjs "$@" > "$out/printed"
else
  marker='<!-- bench/run.sh: the table -->'
  bench/run.sh "${1:-build/bench}" > "$out/printed"
fi
grep -qxF "$marker" "$DOC" || { echo "$DOC has no line $marker" >&2; exit 1; }
sed 's/ *$//' "$out/printed" > "$out/table"
cat "$out/table"
awk -v table="$out/table" -v marker="$marker" '
  skip && /^```$/ { skip = 0; print "```"; while ((getline line < table) > 0) print line; print "```"; next }
  skip { next }
  marked && /^```$/ { marked = 0; skip = 1; next }
  { print }
  $0 == marker { marked = 1 }
' "$DOC" > "$out/doc"
cat "$out/doc" > "$DOC"
