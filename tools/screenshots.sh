#!/bin/sh
# The README's quick start, shown by the real program. The tour below (the first screens, the
# sample loaded, MORVANE found, a listing added and saved, the end) is typed into the program
# running in a real terminal, xterm under Xvfb (xdotool types, ImageMagick takes each screen
# as a PNG into docs/quick-start/). The same tour replayed through tmux gives each screen as
# text beside its picture; tests/e2e/quick_start_test.cpp replays it again and fails when the
# program no longer shows those screens.
#
#   tools/screenshots.sh [PROGRAM]             the PNGs and the texts (installs, with apt-get,
#                                              xterm, xvfb, xdotool, imagemagick and
#                                              fonts-dejavu-core where missing)
#   tools/screenshots.sh --text OUT [PROGRAM]  only the texts, through tmux, into OUT
#
# PROGRAM is the built estate (default build/release/estate).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
docs=$root/docs/quick-start

# One step a line: `wait TEXT` (until the screen shows TEXT), `type TEXT` (typed, no Enter),
# `enter`, `answer TEXT` (typed, then Enter), `shot NAME` (the screen as NAME.png and NAME.txt).
tour() {
  cat <<'EOF'
wait press enter to continue?
shot 01-title
enter
wait PRESS ENTER TO CONTINUE:
shot 02-credits
enter
wait SELECT NUMBER 1 TO 7 ?
shot 03-menu
answer 1
type ESTATE
shot 04-load
enter
answer 4
answer MORVANE
shot 05-find
answer N
answer 1
answer 2
answer ALDERWOOD
answer CONVENTIONAL
answer 9 BIRCH ROAD
answer GORHAM
answer ME
answer 04038
answer 207
answer 555-0173
answer H
answer 4/2
answer 245000
answer FARMHOUSE ON TWO ACRES
answer 85
answer GORHAM HS
answer WELL. SEPTIC
shot 06-add
answer N
type ESTATE
shot 07-save
enter
answer 5
shot 08-leave
answer Y
EOF
}

# The program in a fresh folder holding the sample ESTATE.
scratch=$(mktemp -d)
cleanup() {
  [ -n "${tmux_socket:-}" ] && tmux -S "$tmux_socket" kill-server 2>/dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
mkdir "$scratch/office"
cp "$root/demo_data/ESTATE" "$scratch/office/ESTATE"

# --- through tmux: the texts -------------------------------------------------------------------
tmux_run() {
  out=$1
  program=$2
  tmux_socket=$scratch/tmux
  mkdir -p "$out"
  SHELL=/bin/sh tmux -S "$tmux_socket" -f /dev/null new-session -d -x 80 -y 25 \
    "cd '$scratch/office' && LANG=C.UTF-8 TERM=xterm-256color '$program'; sleep 5"
  tour | while read -r verb text; do
    case $verb in
      wait) wait_for "$text" ;;
      type) tmux -S "$tmux_socket" send-keys -l -- "$text"; settle ;;
      enter) tmux -S "$tmux_socket" send-keys Enter; settle ;;
      answer) tmux -S "$tmux_socket" send-keys -l -- "$text"
        tmux -S "$tmux_socket" send-keys Enter; settle ;;
      shot) screen > "$out/$text.txt" ;;
    esac
  done
}
screen() { tmux -S "$tmux_socket" capture-pane -p; }
wait_for() {
  for _ in $(seq 200); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  echo "screenshots: the screen never showed \"$1\":" >&2
  screen >&2
  exit 1
}
# Until the screen has stood still for a fifth of a second.
settle() {
  last=$(screen)
  for _ in $(seq 50); do
    sleep 0.2
    now=$(screen)
    [ "$now" = "$last" ] && return 0
    last=$now
  done
}

if [ "${1:-}" = "--text" ]; then
  tmux_run "$2" "${3:-$root/build/release/estate}"
  exit 0
fi
program=${1:-$root/build/release/estate}

# --- through xterm: the pictures ---------------------------------------------------------------
missing=""
for need in xterm:xterm Xvfb:xvfb xdotool:xdotool import:imagemagick tmux:tmux; do
  command -v "${need%%:*}" >/dev/null 2>&1 || missing="$missing ${need#*:}"
done
[ -e /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf ] || missing="$missing fonts-dejavu-core"
if [ -n "$missing" ]; then
  as_root=""
  [ "$(id -u)" = 0 ] || as_root=sudo
  echo "screenshots: installing$missing"
  # shellcheck disable=SC2086  # split into words on purpose
  $as_root env DEBIAN_FRONTEND=noninteractive DEBCONF_NOWARNINGS=yes \
    apt-get install -y -qq --no-install-recommends $missing >/dev/null
fi

display=:$((90 + $$ % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY="$display"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
xterm -geometry 80x25+0+0 -fa 'DejaVu Sans Mono' -fs 13 -bg black -fg grey90 -bc -b 0 \
  -xrm 'XTerm*cursorBlink: false' \
  -e sh -c "cd '$scratch/office' && LANG=C.UTF-8 exec '$program'" &
window=$(xdotool search --sync --class xterm | head -n 1)
xdotool mousemove --window "$window" 10 10
mkdir -p "$docs"
tour | while read -r verb text; do
  case $verb in
    wait) sleep 1.5 ;;
    type) xdotool type --delay 40 -- "$text"; sleep 0.3 ;;
    enter) xdotool key Return; sleep 0.3 ;;
    answer) xdotool type --delay 40 -- "$text"; xdotool key Return; sleep 0.3 ;;
    shot) sleep 0.7; import -window "$window" "png:$docs/$text.png" ;;
  esac
done
wait_xterm=0
while [ $wait_xterm -lt 50 ] && xdotool search --class xterm >/dev/null 2>&1; do
  sleep 0.1
  wait_xterm=$((wait_xterm + 1))
done

# The texts beside the pictures, from the same tour in a fresh folder.
cp "$root/demo_data/ESTATE" "$scratch/office/ESTATE"
tmux_run "$docs" "$program"
set -- "$docs"/*.png
echo "screenshots: $# screens in docs/quick-start/"
