#!/usr/bin/env bash
# A tour of the find screen in the real program on an X server (DISPLAY set,
# e.g. by tools/with-xvfb): a search started by QORB_AUTOSTART on a small
# tree made here (nested folders, one holding a symbolic link to a folder
# outside the tree), the result's cards, title, order and status line,
# sorting by a column title, the filter with marks kept, the mark buttons,
# a double click that opens the folder and the row menu's copy-path.
#   find_tour.sh <case> <path to pallmoor>   (case: result, shots)
# shots: the result at 1280 x 720 in the light and dark theme and in Arabic.
# With SHOT_DIR set, the screenshots are kept there.
set -uo pipefail
case_name=$1
bin=$2
here=$(cd "$(dirname "$0")" && pwd)

source "$here/tour_lib.sh"

tree=$T/tree
mkdir -p "$tree/Foto/2020" "$tree/docs/old" "$tree/music" "$tree/links" "$T/outside/deep"
put() { head -c "$2" /dev/zero | tr '\0' x >"$tree/$1"; }
put a.txt 10
put "Foto/urlaub1.jpg" 3000
put "Foto/urlaub2.jpg" 1000
put "Foto/urlaub10.jpg" 2000
put "Foto/2020/FOTO strand.png" 4000
put docs/report.pdf 5000
put docs/old/notes.md 50
put "docs/old/draft #1.txt" 20
put music/song.mp3 8000
put links/readme.txt 5
printf x >"$T/outside/deep/not-mine.txt"
ln -s "$T/outside" "$tree/links/out"
hits_total=10

if [[ $case_name == shots ]]; then
  rc=0
  for look in light dark ar; do
    SHOT_NAME=find_$look "$0" "result-$look" "$bin" || rc=1
  done
  exit "$rc"
fi
case $case_name in
  result-dark) export QORB_THEME=dark; case_name=result ;;
  result-ar) export QORB_LANG=ar; case_name=result ;;
  result-light) case_name=result ;;
esac
start QORB_MODE=find QORB_DIR="$tree" QORB_AUTOSTART=1 || exit 1
at_1280
wait_log "Dateisuche gestartet, 1 Suchorte"
wait_log "Dateisuche fertig: $hits_total Treffer, "
wait_id find.sel.all
shot "${SHOT_NAME:-result}"
[[ -n "${SHOT_NAME:-}" ]] && { kill "$pid"; wait "$pid"; pid=; exit "$failures"; }
stop TERM
exit "$failures"
