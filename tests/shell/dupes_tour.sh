#!/usr/bin/env bash
# A tour of the duplicates screen in the real program on an X server
# (DISPLAY set, e.g. by tools/with-xvfb): a search started by QORB_AUTOSTART
# on a small tree made here, the result with its keepers and marks, the row
# menu's open-folder and copy-path, and a real move to the trash.
#   dupes_tour.sh <case> <path to pallmoor>   (case: result, scanning, move, perf, shots)
# perf: PERF_GROUPS groups (default 10,000) scrolled and hovered with the
# software renderer at 1280 x 720 and at 2560 x 1440 (XVFB_SCREEN must hold
# the larger window); prints the mean frame time of the scroll frames alone,
# taken from the running sums QORB_PERF logs before and after, and reports
# (never fails on) timings.
# shots: the result at 1280 x 720 in the light and dark theme and in Arabic.
# With SHOT_DIR set, the screenshots are kept there.
set -uo pipefail
case_name=$1
bin=$2
here=$(cd "$(dirname "$0")" && pwd)

source "$here/tour_lib.sh"

# Two groups (a pair, three copies; the newest known), a unique file and two
# empty folders, as the self-test's duplicate tree has them.
tree=$T/tree
dupes_tree "$tree"
mkdir -p "$tree/e1" "$tree/e2/inner"
printf unique >"$tree/u.txt"

if [[ $case_name == perf ]]; then
  python3 - "$tree" "${PERF_GROUPS:-10000}" <<'PY'
import os, sys
root = sys.argv[1]
for g in range(int(sys.argv[2])):
    d = os.path.join(root, "big", str(g // 100))
    for m in range(3):
        sub = os.path.join(d, "s%d" % m)
        os.makedirs(sub, exist_ok=True)
        with open(os.path.join(sub, "f%d.dat" % g), "w") as f:
            f.write("group %d\n" % g)
PY
  export SDL_RENDER_DRIVER=software QORB_PERF=1
fi
slow=
# The walk must outlast the steps up to the pause click (some 3 s) twenty
# times over; Escape ends it early.
[[ $case_name == scanning ]] && slow=7000
if [[ $case_name == shots ]]; then
  in_each_look result result_
  exit
fi
take_look
start ${slow:+QORB_SLOW_MS=$slow} QORB_DIR="$tree" QORB_AUTOSTART=1 || exit 1
at_1280
wait_log "Duplikatsuche gestartet, 1 Suchorte"
if [[ $case_name == perf ]]; then
  wait_log "Suche fertig: " 120
  for size in "1280 720" "2560 1440"; do
    read -r w h <<<"$size"
    xdotool windowsize --sync "$wid" "$w" "$h"
    sleep 1
    # Running mean and count of each frame kind now, then after scrolling:
    # the difference of the sums is the scroll frames' own time.
    declare -A n0 s0
    for kind in "nur GPU" "mit Cairo"; do
      read -r m n < <(grep "Bildzeit $kind" "$log" | tail -n 1 | sed -nE 's/.*Mittel ([0-9.]+) ms.*\(([0-9]+) Bilder.*/\1 \2/p')
      n0[$kind]=${n:-0}; s0[$kind]=$(awk -v m="${m:-0}" -v n="${n:-0}" 'BEGIN {print m * n}')
    done
    for ((i = 0; i < 300; i++)); do
      xdotool mousemove --window "$wid" $((w * 2 / 3)) $((h / 3 + (i % 40) * h / 100)) click 5
    done
    sleep 1
    logged_any=0
    for kind in "nur GPU" "mit Cairo"; do
      read -r m n < <(grep "Bildzeit $kind" "$log" | tail -n 1 | sed -nE 's/.*Mittel ([0-9.]+) ms.*\(([0-9]+) Bilder.*/\1 \2/p')
      [[ -n "$n" && $n -gt ${n0[$kind]} ]] || continue
      logged_any=1
      awk -v m="$m" -v n="$n" -v s0="${s0[$kind]}" -v n0="${n0[$kind]}" -v k="$kind" -v sz="${w}x${h}" \
        'BEGIN {printf "%s, %s: %d scroll frames, mean %.2f ms\n", sz, k, n - n0, (m * n - s0) / (n - n0)}'
    done
    [[ $logged_any == 1 ]] || fail "${w}x${h}: no frame times logged"
  done
  kill -TERM "$pid"; wait "$pid"; pid=
  exit "$failures"
fi
if [[ $case_name == scanning ]]; then
  # The slowed walk: the live ring and counters move; Escape cancels, and
  # the cancelled search is not shown as having found nothing.
  sleep 1
  shot scanning1
  sleep 0.8
  shot scanning2
  # Pixels that differ in the ring's part of the window (compare prints them).
  ring_moved() { compare -metric AE "$T/$1.png[400x460+1050+300]" "$T/$2.png[400x460+1050+300]" null: 2>&1; }
  [[ $(ring_moved scanning1 scanning2) != 0 ]] || fail "the scanning view stood still"
  # Paused, the ring, its sparks and the counters stand still.
  # An item in progress is finished first, so a loaded machine may take a
  # moment before everything stands.
  click_id pause
  for ((i = 0; i < 20; i++)); do
    sleep 0.6
    shot paused1
    sleep 0.8
    shot paused2
    moved=$(ring_moved paused1 paused2)
    [[ $moved == 0 ]] && break
  done
  [[ $moved == 0 ]] || fail "the paused scanning view moved ($moved pixels)"
  click_id pause
  xdotool key --window "$wid" Escape
  wait_log "Suche fertig: "
  wait_gone pause
  shot cancelled
  stop TERM
  [[ $failures -eq 0 ]] && echo "dupes tour scanning: ok"
  exit "$failures"
fi
wait_log "Suche fertig: 2 Gruppen, 2 leere Ordner, 0 nicht lesbar, "
wait_id act.go
shot "${SHOT_NAME:-result}"
end_shot_run
if [[ $case_name == move ]]; then
  # Move, into the folder QORB_FOLDER answers, keeping the subfolders.
  move_to_folder act#1 act.target act.go 3
  moved_below "$tree" "$T/target" a/note.txt c/big.bin "d/sub/big copy.bin"
  stop TERM
  [[ $failures -eq 0 ]] && echo "dupes tour move: ok"
  exit "$failures"
fi

# The row menu of "big copy.bin" (rows are live content without regions:
# its place in the list): open its folder, then copy its path.
row_menu() { xdotool mousemove --window "$wid" 537 360 click 3; wait_id popup#4; }
row_menu
shot menu
click_id popup#3
wait_log "Testlauf: nicht geoeffnet: file://$tree/d/sub"
wait_gone popup#0
row_menu
click_id popup#4
wait_gone popup#0
for ((i = 0; i < 50; i++)); do
  clip=$(xclip -o -selection clipboard 2>/dev/null)
  [[ $clip == "$tree/d/sub/big copy.bin" ]] && break
  sleep 0.2
done
[[ $clip == "$tree/d/sub/big copy.bin" ]] || fail "clipboard holds '$clip'"

# The three marked copies to the trash.
click_id act.go
wait_id cf.yes
shot confirm
click_id cf.yes
wait_log "Aktion gestartet: 3 Eintraege"
wait_log "Aktion fertig: 3 erledigt, "
for f in "big copy.bin" big.bin note.txt; do
  [[ -e "$HOME/.local/share/Trash/files/$f" ]] || fail "$f is not in the trash"
done
for f in a/note.txt c/big.bin "d/sub/big copy.bin"; do [[ -e "$tree/$f" ]] && fail "$f is still there"; done
for f in b/note.txt d/big.bin; do [[ -e "$tree/$f" ]] || fail "the kept $f is gone"; done
wait_id msg.ok
shot pruned
[[ -n "${TOUR_STOP:-}" ]] && { kill "$pid"; wait "$pid"; pid=; exit "$failures"; }

stop TERM
[[ $failures -eq 0 ]] && echo "dupes tour: ok"
exit "$failures"
