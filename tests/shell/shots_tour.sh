#!/usr/bin/env bash
# The finished program, screen by screen, for looking at: every tab with its
# work done on a fixture tree, then every overlay and notice, in one theme,
# language and window size. Fails only when the program does not start, a
# screen does not paint or the exit is not orderly; the pictures are for eyes.
#   shots_tour.sh <light|dark> <language> <W>x<H> <path to pallmoor>
# The screenshots (of the window alone) are kept in SHOT_DIR, named
# <theme>-<language>-<W>x<H>-<what>.png.
set -uo pipefail
theme=$1 lang=$2 size=$3 bin=$4
here=$(cd "$(dirname "$0")" && pwd)
source "$here/tour_lib.sh"
w=${size%x*} h=${size#*x}
tag=$theme-$lang-$size
export QORB_LANG=$lang
[[ $theme == dark ]] && export QORB_THEME=dark

# Photos with duplicates below nested folders, a long name, documents, a
# folder holding a link that points outside the tree, names that collide
# once renamed.
tree=$T/tree
python3 - "$tree" "$T/outside" <<'PY'
import os, sys
root, outside = sys.argv[1], sys.argv[2]
def put(rel, data):
    p = os.path.join(root, rel)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    with open(p, "wb") as f:
        f.write(data)
for i in range(1, 7):
    body = bytes((i * 31 + k) % 251 for k in range(20000 * i))
    put("Fotos/Urlaub 2024/IMG_%04d.jpg" % i, body)
    if i <= 3:
        put("Fotos/Backup/Urlaub 2024/IMG_%04d.jpg" % i, body)
put("Dokumente/Bericht final.pdf", b"%PDF-1.4 report" * 300)
put("Dokumente/Bericht final (Kopie).pdf", b"%PDF-1.4 report" * 300)
put("Dokumente/Notizen.txt", b"notes\n" * 40)
put("Downloads/Ein sehr langer Dateiname fuer die Praesentation beim Jahrestreffen der Arbeitsgruppe final v2.pdf", b"x" * 5000)
put("Musik/song.mp3", b"ID3" + b"m" * 9000)
os.makedirs(outside, exist_ok=True)
with open(os.path.join(outside, "kept.txt"), "w") as f:
    f.write("outside the tree\n")
os.makedirs(os.path.join(root, "Links"), exist_ok=True)
os.symlink(outside, os.path.join(root, "Links", "nach-aussen"))
os.makedirs(os.path.join(root, "Leer", "innen"), exist_ok=True)
PY

# The window at the tour's size, its top left corner at the screen's.
place() {
  xdotool windowmove --sync "$wid" 0 0
  at_size "$w" "$h"
}
window_shot() {
  # The pointer off the window, so no row shows its hover.
  xdotool mousemove 1919 1079
  wait_settled
  [[ -n "${SHOT_DIR:-}" ]] && mkdir -p "$SHOT_DIR" && import -window "$wid" "$SHOT_DIR/$tag-$1.png"
  return 0
}

# Every tab with its work started on the tree, each in a run of its own.
for mode in find dupes rename regex jobs; do
  shot_env=()
  [[ $mode == regex || $mode == rename ]] && shot_env=(QORB_SHOT=$mode)
  start QORB_MODE=$mode QORB_DIR="$tree" QORB_AUTOSTART=1 "${shot_env[@]}" || exit 1
  place
  case $mode in
    find) wait_log "Dateisuche fertig: " 30 ;;
    dupes) wait_log "Suche fertig: " 30 ;;
    rename) wait_log "Eintraege geladen" 30 ;;
    # Three jobs over the tree, all run: their cards with results.
    jobs)
      for add in jobs.addf jobs.addd jobs.addr; do
        mark_hits
        click_id "$add"
        wait_repaint
      done
      click_id jobs.all
      wait_log_times "Auftrag fertig: " 3 30
      ;;
  esac
  window_shot "$mode"
  stop TERM
done

# The overlays and notices of a fresh start, each opened as a user would.
for open in settings journal safety perm; do
  extra=()
  [[ $open == perm ]] && extra=(QORB_SIM_SNAP=1)
  start QORB_OPEN=$open QORB_DIR="$tree" "${extra[@]}" || exit 1
  place
  window_shot "$open"
  stop TERM
done
# The language list and the licences, opened from the settings.
start QORB_OPEN=settings QORB_DIR="$tree" || exit 1
place
click_id lang
wait_id lang#0
window_shot languages
xdotool key Escape
wait_gone lang#0
click_id lnk.lic
wait_id lic#0
window_shot licenses
stop TERM
# The crash banner of a report the last run left.
mkdir -p "$XDG_CONFIG_HOME/Pallmoor"
printf '=== Pallmoor crash report ===\nVersion: 1.0.0 (Build 1098)\nSignal: SIGSEGV (Segmentation fault)\n\n=== end of report ===\n' \
  >"$XDG_CONFIG_HOME/Pallmoor/crash_report.txt"
start QORB_DIR="$tree" || exit 1
place
wait_id crash.send
window_shot crash
stop TERM
start QORB_MODE=regex QORB_SHOT=regex || exit 1
place
mark_hits
xdotool windowfocus --sync "$wid" key F1
wait_repaint
window_shot help
stop TERM

[[ $failures -eq 0 ]] && echo "shots tour $tag: ok"
exit "$failures"
