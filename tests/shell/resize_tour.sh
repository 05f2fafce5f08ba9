#!/usr/bin/env bash
# The window follows resizes from its first frame on, in the real program on
# an X server (DISPLAY set, e.g. by tools/with-xvfb): a search started by
# QORB_AUTOSTART over copies of one file under names that are hard to show
# (200 bytes, invalid UTF-8, controls, ESC, a newline, a tab, Arabic,
# Chinese, emoji), resized right after the first frame and then to twenty
# sizes in turn. After each, the header band and the status line must reach
# the new right and bottom edges: content left at an old size shows black,
# stale pixels or the body there.
#   resize_tour.sh <case> <path to pallmoor>   (case: opengl, software)
# With SHOT_DIR set, the screenshots are kept there.
set -uo pipefail
case_name=$1
bin=$2
here=$(cd "$(dirname "$0")" && pwd)

source "$here/tour_lib.sh"

case $case_name in
  opengl) ;;
  software) export SDL_RENDER_DRIVER=software ;;
  *) echo "unknown case: $case_name" >&2; exit 2 ;;
esac

tree=$T/tree
python3 - "$tree" <<'PY'
import os, sys
root = os.fsencode(sys.argv[1])
data = bytes((i * 37 + 11) % 251 for i in range(8700))
names = [b"n" * 200, b"bad-\xff\xfe-\xc2", b"c0-\x01\x02\x1f", b"esc-\x1b[31m-\x1b]0;t\x07", b"new\nline",
         b"tab\there", "عربي".encode(), "中文名字".encode(), "emoji-😀🎉".encode()]
for i, name in enumerate(names):
    sub = os.path.join(root, b"sub%d" % i)
    os.makedirs(sub, exist_ok=True)
    with open(os.path.join(sub, name), "wb") as f:
        f.write(data)
PY

rm -f "$log"
env ${preload:+LD_PRELOAD="$preload"} QORB_DIR="$tree" QORB_AUTOSTART=1 "$bin" 2>"$T/stderr" &
pid=$!
# Polled often, so the first resize comes as soon after the first frame as
# a user's would.
for ((i = 0; i < 3000; i++)); do
  logged "Erstes Bild nach " && break
  sleep 0.01
done
logged "Erstes Bild nach " || { fail "no first frame"; no_first_frame; exit 1; }
wid=$(window_of "$pid") || { fail "no window of program $pid"; exit 1; }

# The colours (RRGGBB) of screenshot <name> at window points "X,Y ...".
pixels() {
  local name=$1 p out=""
  shift
  for p in "$@"; do out+="$(pixel "$name" "${p%,*}" "${p#*,}") "; done
  echo "$out"
}

# The window at W x H with its header band (top right corner) and status
# line (both bottom corners) at the edges; a few screenshots are allowed
# while the frames reach the X server.
band=F7F7F7
follows() {
  local w=$1 h=$2 want seen try
  want="$band $band $band "
  for ((try = 0; try < 25; try++)); do
    if [[ $(geometry) == *" $w $h " ]]; then
      shot "size-${w}x$h"
      seen=$(pixels "size-${w}x$h" "$((w - 3)),3" "$((w - 3)),$((h - 3))" "3,$((h - 3))")
      [[ $seen == "$want" ]] && return 0
    fi
    sleep 0.2
  done
  fail "${w}x$h: window $(geometry), corners (top right, bottom right, bottom left) ${seen:-not looked at}"
  return 1
}

# Within the screen from the window's place (410, 179): at most 1510 x 861.
sizes=(1280x720 1000x600 1510x861 1100x681 1001x601 1333x777 1200x650 1440x810 1024x768 1500x600
       1000x860 1280x800 1366x768 1152x648 1400x700 1050x620 1480x840 1260x700 1120x630 1280x720)
stuck=0
for size in "${sizes[@]}"; do
  w=${size%x*} h=${size#*x}
  xdotool windowsize "$wid" "$w" "$h"
  follows "$w" "$h" || stuck=$((stuck + 1))
  [[ $stuck -ge 3 ]] && break
done
# A burst without waiting: only the last size counts.
for size in 1000x600 1500x850 1050x650 1300x760; do xdotool windowsize "$wid" "${size%x*}" "${size#*x}"; done
follows 1300 760

logged "Suche fertig: 1 Gruppen, " || fail "the search did not end with its group"
stop TERM
[[ $failures -eq 0 ]] && echo "resize tour $case_name: ok"
exit "$failures"
