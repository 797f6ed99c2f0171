#!/bin/sh
# The verbs on the largest files they take, against Python's csv module on the same files: an
# import of a 13 MB CSV (200 listings of 64 KB comments, a fifth of their characters outside
# ASCII) over an ESTATE of the same listings, its export and its check; and the check of a 50 MB
# data file with a note on every text against its export. Time: the best of five runs; peak RSS:
# the most of those runs, from /usr/bin/time. Prints rows of bench/run.sh's table.
# Usage: bench/transfer_bench.sh [estate binary]   (needs python3 and /usr/bin/time)
set -eu
ESTATE=${1:-build/release/estate}
ESTATE=$(cd "$(dirname "$ESTATE")" && pwd)/$(basename "$ESTATE")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

# A data file of about 50 MB (200 listings of 20 KB texts full of blanks that a load drops, so
# that the check has a note for each): the check should cost about what the export does, not
# more with every line.
awk 'BEGIN {
  text = ""; for (i = 0; i < 2300; i++) text = text "WORD WORD "
  for (n = 1; n <= 200; n++) {
    line = "OWNER" n
    for (f = 2; f <= 12; f++) line = line ",  " text
    printf "%s, 123456789  12 \r\n", line
  }
  printf "END-OF-FILE,END,END,END,END,END,END,END,END,END,END,END,END,O ; O "
}' > BLANKS

awk 'BEGIN {
  word = "CAF\303\211 \303\226L PE\303\221A YARD "
  text = ""; while (length(text) < 65000) text = text word
  printf "\357\273\277owner_last_name,loan_type,street_address,city,state,zip_code,area_code,"
  printf "phone_number,property_type,bedrooms_baths,comments,schools,asking_price,age_years\r\n"
  for (n = 1; n <= 200; n++) {
    printf "OWNER%d,VA,14 HARBOR LANE,WESTBROOK,ME,04092,207,555-0148,H,3/2,%s,WESTBROOK HS,%d,42\r\n", n, text, 100000 + n
  }
}' > listings.csv
"$ESTATE" import listings.csv > /dev/null
cp ESTATE ESTATE.old
csv_size=$(wc -c < listings.csv)
estate_size=$(wc -c < ESTATE)

# measure COMMAND: "seconds kib", the best time and the highest peak of five runs; ESTATE is put
# back before each.
measure() {
  best=""
  peak=0
  for _ in 1 2 3 4 5; do
    cp ESTATE.old ESTATE
    /usr/bin/time -f '%e %M' -o time.txt sh -c "$1" > /dev/null 2>&1
    set -- "$1" $(cat time.txt)
    best=$(echo "$2 ${best:-1e9}" | awk '{ print ($1 < $2) ? $1 : $2 }')
    [ "$3" -gt "$peak" ] && peak=$3
  done
  echo "$best $peak"
}
# Python's reference: read every row (and for the export, write them again).
cat > parse.py <<'PY'
import csv, io, sys
rows = list(csv.reader(open(sys.argv[1], newline="", encoding="utf-8-sig")))
if len(sys.argv) > 2:
    out = io.StringIO(); csv.writer(out).writerows(rows)
    open(sys.argv[2], "w", encoding="utf-8", newline="").write(out.getvalue())
PY
PY=$(command -v python3)
set -- $(measure "'$ESTATE' import listings.csv")
import_s=$1 import_kib=$2
set -- $(measure "'$PY' parse.py listings.csv")
py_read_s=$1
set -- $(measure "'$ESTATE' export -o out.csv")
export_s=$1 export_kib=$2
set -- $(measure "'$PY' parse.py listings.csv py.csv")
py_copy_s=$1
set -- $(measure "'$ESTATE' check")
check_s=$1 check_kib=$2

set -- $(measure "'$ESTATE' check BLANKS")
blanks_check_s=$1
set -- $(measure "'$ESTATE' export BLANKS")
blanks_export_s=$1

row() {  # figure ours reference ratio-limit goal note
  awk -v f="$1" -v o="$2" -v r="$3" -v lim="$4" -v g="$5" -v n="$6" 'BEGIN {
    ratio = o / r
    printf "%-36s %12s %12s %12s %8s  %-26s %-6s %s\n", f, o, r, "-", sprintf("%.2fx", ratio), g, (ratio <= lim) ? "met" : "MISSED", n
  }'
}
row "import 13 MB CSV (s)" "$import_s" "$py_read_s" 1 "<= 1x Python csv read" "$csv_size bytes"
row "export 13 MB ESTATE (s)" "$export_s" "$py_copy_s" 1 "<= 1x Python csv copy" "$estate_size bytes"
row "check 13 MB ESTATE (s)" "$check_s" "$py_read_s" 1 "<= 1x Python csv read" ""
row "check 50 MB data file, notes (s)" "$blanks_check_s" "$blanks_export_s" 3 "<= 3x export" "$(wc -c < BLANKS) bytes"
# Peak RSS against the input's size: the goal is the input and 4 MiB (the run-time's own 2.5 MiB
# among them).
memory() {  # figure kib input-bytes note
  awk -v f="$1" -v o="$2" -v s="$3" -v n="$4" 'BEGIN {
    r = int(s / 1024)
    printf "%-36s %12s %12s %12s %8s  %-26s %-6s %s\n", f, o, r, "-", sprintf("%.2fx", o / r), "<= input + 4 MiB", (o <= r + 4096) ? "met" : "MISSED", n
  }'
}
memory "import: peak RSS (KiB) vs CSV" "$import_kib" "$csv_size" "over an ESTATE of $estate_size bytes"
memory "export: peak RSS (KiB) vs ESTATE" "$export_kib" "$estate_size" ""
memory "check: peak RSS (KiB) vs ESTATE" "$check_kib" "$estate_size" ""
