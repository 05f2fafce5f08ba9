#!/usr/bin/env bash
# A tour of the regex tester in the real program on an X server (DISPLAY set,
# e.g. by tools/with-xvfb): the demo samples with their matches, an invalid
# expression, a cheat-sheet row, and a name sent over from the duplicates
# screen's row menu.
#   regex_tour.sh <case> <path to pallmoor>   (case: demo, invalid, cheat, dupes, shots)
# shots: the demo at 1280 x 720 in the light and dark theme and in Arabic,
# and the invalid expression. With SHOT_DIR set, the screenshots are kept there.
set -uo pipefail
case_name=$1
bin=$2
here=$(cd "$(dirname "$0")" && pwd)

source "$here/tour_lib.sh"
if [[ $case_name == shots ]]; then
  rc=0
  in_each_look demo demo_ || rc=1
  SHOT_NAME=invalid "$0" invalid "$bin" || rc=1
  exit "$rc"
fi
take_look
# The keep, warning and error colours of the theme.
if [[ ${QORB_THEME:-} == dark ]]; then
  keep=5dbb63; warning=e0a030; error=f0605a
else
  keep=2e7d32; warning=9a6700; error=c42b1c
fi

# Pixels of colour $6 (RRGGBB) in the window rectangle x $2, y $3, w $4, h $5
# of screenshot $1.
count_colour() {
  local wx wy
  read -r wx wy _ _ <<<"$(geometry)"
  convert "$T/$1.png" -crop "$4x$5+$((wx + $2))+$((wy + $3))" +repage \
    -fill black +opaque "#$6" -fill white -opaque "#$6" -format '%[fx:round(mean*w*h)]' info:-
}
has_colour() { [[ $(count_colour "$@") -gt 0 ]]; }
# "x y w h" as integers of region $1.
rect_of() { hit_rect "$1" | awk '{printf "%d %d %d %d\n", $1, $2, $3, $4}'; }
# The status line lies 34 below the flag chips, across the left column.
status_has() {
  local sx cy ax aw
  read -r sx _ _ _ <<<"$(rect_of rx.s0)"
  read -r _ cy _ _ <<<"$(rect_of rx.case)"
  read -r ax _ aw _ <<<"$(rect_of rx.addb)"
  has_colour "$1" "$sx" $((cy + 34)) $((ax + aw - sx)) 22 "$2"
}
# The result part of sample row $2 (between its field and its delete button).
result_has() {
  local fx fy fw dx
  read -r fx fy fw _ <<<"$(rect_of "rx.s$2")"
  read -r dx _ _ _ <<<"$(rect_of "rx.s$2.del")"
  has_colour "$1" $((fx + fw + 14)) $((fy - 4)) $((dx - fx - fw - 14)) 44 "$3"
}

if [[ $case_name == dupes ]]; then
  # A pair and three copies; "big copy.bin" is the row at (537, 360).
  tree=$T/tree
  dupes_tree "$tree"
  start QORB_DIR="$tree" QORB_AUTOSTART=1 || exit 1
  at_1280
  wait_log "Suche fertig: 2 Gruppen, "
  wait_id act.go
  xdotool mousemove --window "$wid" 537 360 click 3
  wait_id popup#5
  click_id popup#5
  wait_id rx.take
  # The name joined the six default samples.
  check "no seventh sample" has_id rx.s6
  check "an eighth sample" no_id rx.s7
  shot from_dupes
  stop TERM
  [[ $failures -eq 0 ]] && echo "regex tour dupes: ok"
  exit "$failures"
fi

start QORB_MODE=regex QORB_SHOT=regex || exit 1
at_1280
wait_id rx.take
case $case_name in
  demo)
    shot "${SHOT_NAME:-demo}"
    check "six sample rows" has_id rx.s5
    check "a seventh sample row" no_id rx.s6
    check "the count is not in the keep colour" status_has "${SHOT_NAME:-demo}" "$keep"
    # Rows 0, 2, 3 and 5 match and change; 1 (already fine) and 4 (the date
    # not at the start) show "no match" without green.
    for i in 0 2 3 5; do
      check "sample $i shows no new name in green" result_has "${SHOT_NAME:-demo}" "$i" "$keep"
    done
    for i in 1 4; do result_has "${SHOT_NAME:-demo}" "$i" "$keep" && fail "sample $i shows a result in green"; done
    ;;
  invalid)
    click_id rx.expr
    # The click selects the whole expression; typing replaces it.
    xdotool type --window "$wid" "(a"
    wait_gone rx.take
    shot "${SHOT_NAME:-invalid}"
    check "no error colour in the status line" status_has "${SHOT_NAME:-invalid}" "$error"
    for i in 0 2 3 5; do result_has "${SHOT_NAME:-invalid}" "$i" "$keep" && fail "sample $i still shows a result"; done
    ;;
  cheat)
    # A "^" after the expression leaves it valid but matching nothing: the
    # count turns to the warning colour and no sample shows a new name.
    click_id rx.sym0
    until_shot cheat status_has cheat "$warning" || fail "the count is not in the warning colour"
    for i in 0 2 3 5; do result_has cheat "$i" "$keep" && fail "sample $i still shows a new name"; done
    ;;
esac
end_shot_run
stop TERM
[[ $failures -eq 0 ]] && echo "regex tour $case_name: ok"
exit "$failures"
