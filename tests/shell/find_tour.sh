#!/usr/bin/env bash
# A tour of the find screen in the real program on an X server (DISPLAY set,
# e.g. by tools/with-xvfb): a search started by QORB_AUTOSTART on a small
# tree made here (nested folders, one holding a symbolic link to a folder
# outside the tree), the result's cards, title, order and status line,
# sorting by a column title, the filter with marks kept, the mark buttons,
# a double click that opens the folder and the row menu's copy-path.
#   find_tour.sh <case> <path to pallmoor>   (case: result, actions, shots)
# actions: two marked files moved below their subfolders, then undone.
# shots: the result at 1280 x 720 in the light and dark theme and in Arabic.
# With SHOT_DIR set, the screenshots are kept there.
set -uo pipefail
case_name=$1
bin=$2
here=$(cd "$(dirname "$0")" && pwd)

source "$here/tour_lib.sh"

tree=$T/tree
mkdir -p "$tree/Foto/2020" "$tree/docs/Alt #1" "$tree/music" "$tree/links" "$T/outside/deep"
put() { head -c "$2" /dev/zero | tr '\0' x >"$tree/$1"; }
put a.txt 10
put "Foto/urlaub1.jpg" 3000
put "Foto/urlaub2.jpg" 1000
put "Foto/urlaub10.jpg" 2000
put "Foto/2020/FOTO strand.png" 4000
put docs/report.pdf 5000
put "docs/Alt #1/notes.md" 50
put "docs/Alt #1/draft.txt" 20
put music/song.mp3 8000
put links/readme.txt 5
printf x >"$T/outside/deep/not-mine.txt"
ln -s "$T/outside" "$tree/links/out"
hits_total=10

if [[ $case_name == shots ]]; then
  in_each_look result find_
  exit
fi
take_look
start QORB_MODE=find QORB_DIR="$tree" QORB_AUTOSTART=1 || exit 1
at_1280
wait_log "Dateisuche gestartet, 1 Suchorte"
wait_log "Dateisuche fertig: $hits_total Treffer, "
wait_id find.sel.all
shot "${SHOT_NAME:-result}"
end_shot_run

# At 1280 x 720 the content area starts at x 416, the list at (422, 224);
# rows are 32 high, the column titles lie 22 above the list.
list_x=422 list_y=224
row_y() { echo $((list_y + 32 * $1 + 16)); }

# Two marked files moved into the folder QORB_FOLDER answers, below their
# subfolders; the list pruned, the history lists the batch, undo brings
# them back.
if [[ $case_name == actions ]]; then
  # By name: a.txt, draft.txt, FOTO strand.png, notes.md, ...
  for row in 1 3; do xdotool mousemove --window "$wid" 1000 "$(row_y "$row")" click 1; done
  move_to_folder find.act#1 find.target find.go 2
  moved_below "$tree" "$T/target" "docs/Alt #1/draft.txt" "docs/Alt #1/notes.md"
  wait_id msg.ok
  shot moved
  click_id msg.ok
  wait_gone msg.ok
  click_id hdr.journal
  wait_id jr#0
  shot history
  click_id jr#0
  wait_log "Undo: 2 done"
  moved_below "$T/target" "$tree" "docs/Alt #1/draft.txt" "docs/Alt #1/notes.md"
  stop TERM
  [[ $failures -eq 0 ]] && echo "find tour actions: ok"
  exit "$failures"
fi
head_y=$((list_y - 12))
mark_colour=c2410c
[[ -n "${QORB_THEME:-}" ]] && mark_colour=f0804a

# The full path of row $1, through the row menu's "Copy path".
copied() { [[ $(xclip -o -selection clipboard 2>/dev/null) == "$1" ]]; }
row_path_is() {
  xdotool mousemove --window "$wid" 1000 "$(row_y "$1")" click 3
  wait_id popup#1 || return 1
  click_id popup#1
  wait_gone popup#0
  poll 10 copied "$2" || fail "row $1 is '$(xclip -o -selection clipboard 2>/dev/null)', not '$2'"
}
# The check box of row $1 in the mark colour (true) in a fresh shot.
marked_in() { pixel "$1" $((list_x + 15)) $(($(row_y "$2") - 5)); }
row_marked() { local c; c=$(marked_in m "$1"); [[ ${c,,} == "$mark_colour" ]]; }
row_unmarked() { ! row_marked "$1"; }
expect_marks() {
  local what=$1 i
  shift
  local want=("$@")
  settled_marks() {
    for i in "${!want[@]}"; do
      if [[ ${want[$i]} == 1 ]]; then row_marked "$i" || return 1; else row_unmarked "$i" || return 1; fi
    done
  }
  until_shot m settled_marks || fail "$what: marks of the first rows are not ${want[*]}"
}
set_filter() {
  click_id find.filter
  xdotool key --window "$wid" ctrl+a BackSpace
  [[ -n $1 ]] && xdotool type --window "$wid" --delay 30 "$1"
  sleep 0.3
}

# By name, natural order, case ignored.
row_path_is 0 "$tree/a.txt"
row_path_is 2 "$tree/Foto/2020/FOTO strand.png"
row_path_is 9 "$tree/Foto/urlaub10.jpg"
# A click on "Size" sorts the largest first, a second the smallest first.
xdotool mousemove --window "$wid" 1020 "$head_y" click 1
row_path_is 0 "$tree/music/song.mp3"
xdotool mousemove --window "$wid" 1020 "$head_y" click 1
row_path_is 0 "$tree/links/readme.txt"
xdotool mousemove --window "$wid" $((list_x + 80)) "$head_y" click 1
row_path_is 0 "$tree/a.txt"

# Marks belong to entries: a.txt marked stays marked under a filter that
# hides it; "Mark all" and "Invert" touch the shown rows only, "None" every
# mark.
xdotool mousemove --window "$wid" 1000 "$(row_y 0)" click 1
expect_marks "a.txt clicked" 1 0 0
set_filter foto
row_path_is 0 "$tree/Foto/2020/FOTO strand.png"
row_path_is 3 "$tree/Foto/urlaub10.jpg"
shot filtered
click_id find.sel.all
expect_marks "mark all under the filter" 1 1 1 1
set_filter ""
# a.txt, draft.txt, FOTO strand.png, notes.md, readme.txt
expect_marks "filter emptied" 1 0 1 0 0
set_filter foto
click_id find.sel.invert
expect_marks "inverted under the filter" 0 0 0 0
set_filter ""
expect_marks "filter emptied after invert" 1 0 0 0 0
set_filter foto
click_id find.sel.none
set_filter ""
expect_marks "none under the filter" 0 0 0 0 0

# A double click opens the row's folder, percent-encoded, and leaves its mark.
xdotool mousemove --window "$wid" 1000 "$(row_y 1)" click --repeat 2 --delay 60 1
wait_log "Testlauf: nicht geoeffnet: file://$tree/docs/Alt%20%231"
shot opened
stop TERM
[[ $failures -eq 0 ]] && echo "find tour: ok"
exit "$failures"
