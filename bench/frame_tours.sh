#!/usr/bin/env bash
# Frame times of the real window at 1280 x 720 on a private Xvfb, as
# QORB_PERF logs them (mean and maximum of 120 frames of a kind):
#   rest   composing alone while nothing but the logo's sparks moves
#          (the default renderer);
#   hover  hovering from tab to tab, every move a repaint, and composing
#          alone in the same run (software renderer);
#   panel  20 condition cards (the 3 demo cards and 17 name cards added
#          through the menu), hovering over the panel and the header, then
#          typing into the last card (software renderer).
# Prints the figures; fails only when a run logs none or a step cannot be
# done.
#   bench/frame_tours.sh [path to pallmoor]
set -uo pipefail
cd "$(dirname "$0")/.."
if [[ -z "${BENCH_INNER:-}" ]]; then
  BENCH_INNER=1 exec tools/with-xvfb "$0" "$@"
fi
bin=$(realpath "${1:-build/pallmoor}")
here=$(pwd)/tests/shell
source "$here/tour_lib.sh"

# The figures of the first line of kind $1 ("mit Cairo", "nur GPU") after
# line $2 of that kind.
figures() { grep "Bildzeit $1" "$log" | sed -n "$(($2 + 1))p" | sed -E 's/.*(Mittel.*)/\1/'; }
timed() { grep -c "Bildzeit mit Cairo" "$log"; }

echo "== rest"
start QORB_PERF=1
wait_log "Bildzeit nur GPU: Mittel " 30
echo "composing alone: $(figures "nur GPU" 0)"
stop TERM

echo "== hover over the tabs"
start QORB_PERF=1 SDL_RENDER_DRIVER=software
at_1280
# Moves that fall into one frame make one repaint, so the moves go on until
# 120 repaints are timed.
read -r x0 y0 _ <<<"$(hit_rect mode0)"
read -r x1 _ <<<"$(hit_rect mode2)"
for ((i = 0; i < 1200 && $(timed) == 0; i++)); do
  xdotool mousemove --window "$wid" $(((i % 2) ? ${x1%.*} + 20 : ${x0%.*} + 20)) $((${y0%.*} + 20))
  sleep 0.03
done
wait_log "Bildzeit mit Cairo: Mittel " 10
wait_log "Bildzeit nur GPU: Mittel " 20
echo "repaint: $(figures "mit Cairo" 0)"
echo "composing alone: $(figures "nur GPU" 0)"
stop TERM

echo "== 20 condition cards"
start QORB_SHOT=conds QORB_PERF=1 SDL_RENDER_DRIVER=software
at_1280
# Each card joins at the panel's foot: scrolled to the end, the menu's first
# entry (Name) adds it.
for ((n = 3; n < 20; n++)); do
  xdotool mousemove --window "$wid" 200 400 click --repeat 40 --delay 5 5
  wait_settled
  click_id cond.add || break
  wait_id popup#0 || break
  click_id popup#0
  wait_id "cond$n.on" || break
done
xdotool mousemove --window "$wid" 200 400 click --repeat 40 --delay 5 5
wait_settled
before=$(timed)
for ((i = 0; i < 1200 && $(timed) == before; i++)); do
  if ((i % 2)); then xdotool mousemove --window "$wid" $((60 + (i % 4) * 90)) $((100 + (i % 7) * 60))
  else xdotool mousemove --window "$wid" $((340 + (i % 5) * 150)) 36; fi
  sleep 0.03
done
hover=$(figures "mit Cairo" "$before")
click_id cond19.text
before=$(timed)
for ((i = 0; i < 300 && $(timed) == before; i++)); do
  xdotool type --window "$wid" --delay 20 ab
  xdotool key --window "$wid" BackSpace BackSpace
done
typing=$(figures "mit Cairo" "$before")
stop TERM
[[ -n $hover ]] || fail "no hover repaints timed"
[[ -n $typing ]] || fail "no typing repaints timed"
echo "hover over panel and header: $hover"
echo "typing into a card: $typing"
exit $((failures > 0))
