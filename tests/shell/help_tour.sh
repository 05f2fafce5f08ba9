#!/usr/bin/env bash
# Tours of the help and the start-up notices in the real program on an X
# server (DISPLAY set, e.g. by tools/with-xvfb).
#   help_tour.sh <case> <path to pallmoor>
# help: F1 on the regex tester opens its topic with the symbols and examples,
#   the next-topic link and the navigation, "Use as rule", and a "?" mark of
#   the search panel opening its topic.
# safety: the notice on a fresh configuration, "Got it" remembered across a
#   restart, and "More in the help" on another fresh one.
# perm: the sandbox notice under QORB_SIM_SNAP=1: the command copied exactly
#   as shown (a SNAP_NAME that is no snap name is not used), check again,
#   close.
# shots: the help, the safety and the permission notice at 1280 x 720 in the
#   light and the dark theme and in Arabic. With SHOT_DIR set, the
#   screenshots are kept there.
set -uo pipefail
case_name=$1
bin=$2
here=$(cd "$(dirname "$0")" && pwd)

source "$here/tour_lib.sh"

# The light accent, filling the navigation row of the topic shown.
accent=1F5FBF

# True when the centre-left of region $1 in shot $2 has colour $3.
row_is() {
  local r
  r=$(hit_rect "$1") || return 1
  read -r rx ry _ rh <<<"$r"
  pixel_is "$2" "$((${rx%.*} + 3))" "$((${ry%.*} + ${rh%.*} / 2))" "$3"
}
# The help's text view scrolled down until region $1 shows (12 notches at
# a time, at most 4 times), and settled: a busy program may still be taking
# the last notches when the region first shows.
scroll_to() {
  local i r x y
  r=$(hit_rect help.nav0) || return 1
  read -r x y _ _ <<<"$r"
  xdotool mousemove --window "$wid" "$((${x%.*} + 500))" "$((${y%.*} + 200))"
  for ((i = 0; i < 4; i++)); do
    has_id "$1" && break
    xdotool click --repeat 12 --delay 5 5
    poll 2 has_id "$1" && break
  done
  wait_settled
  has_id "$1"
}

case $case_name in
  help)
    # Past the start-up notices (tour_lib.sh).
    start QORB_MODE=regex || exit 1
    at_1280
    xdotool key F1
    wait_id help.nav9 || exit 1
    # The regex tester's topic: its example buttons are there to scroll to.
    check "topic 5 has its examples" scroll_to help.take3
    check "a topic before the last links to the next" has_id help.next
    until_shot help-regex row_is help.nav5 help-regex "$accent" || fail "row 5 is not the one shown"
    mark_hits
    click_id help.next
    wait_repaint
    until_shot help-jobs row_is help.nav6 help-jobs "$accent" || fail "the next link did not show topic 6"
    click_id help.nav9
    wait_gone help.next
    until_shot help-keys row_is help.nav9 help-keys "$accent" || fail "row 9 is not the one shown"
    # Back to the examples: "Use as rule" adds the rule and goes to the
    # rename tab, the help closed, the new rule on a card of its own.
    click_id help.nav5
    scroll_to help.take3 || fail "no example button after going back"
    click_id help.take3
    wait_gone help.nav0 || fail "Use as rule left the help open"
    wait_id rule0.on || fail "no card of the new rule on the rename tab"
    # A "?" mark of the search panel of the search tab opens the help.
    click_id mode3
    wait_gone rule0.on
    poll 10 bash -c "grep -q ' help.mark' '$hits'" || fail "no help mark painted"
    mark=$(awk '$2 ~ /^help\.mark/ {print $2; exit}' "$hits")
    click_id "$mark"
    wait_id help.nav0
    stop TERM
    ;;
  safety)
    start QORB_SHOT= || exit 1
    at_1280
    wait_id safety.ok || exit 1
    check "the notice has its help button" has_id safety.more
    shot safety
    click_id safety.ok
    wait_gone safety.ok
    stop TERM
    start QORB_SHOT= || exit 1
    at_1280
    wait_settled
    check "the acknowledged notice stays away after a restart" no_id safety.ok
    stop TERM
    # "More in the help" on a fresh configuration goes to the safety topic.
    rm -rf "$XDG_CONFIG_HOME"
    start QORB_SHOT= || exit 1
    at_1280
    wait_id safety.more || exit 1
    click_id safety.more
    wait_id help.nav8
    check "the safety notice gave way to the help" no_id safety.ok
    until_shot help-safety row_is help.nav8 help-safety "$accent" || fail "the help is not on the safety topic"
    stop TERM
    ;;
  perm)
    want="sudo sh -c 'for i in removable-media hardware-observe; do snap connect pallmoor:\$i; done'"
    start QORB_SHOT= QORB_SIM_SNAP=1 'SNAP_NAME=x; rm -rf ~' || exit 1
    at_1280
    wait_id safety.ok || exit 1
    click_id safety.ok
    # Acknowledged, with both plugs missing: the permission notice follows.
    wait_id perm.copy || exit 1
    check "the notice has its command box" has_id perm.field
    shot perm
    click_id perm.copy
    poll 10 bash -c '[[ $(xclip -o -selection clipboard 2>/dev/null) == "$0" ]]' "$want" ||
      fail "clipboard holds '$(xclip -o -selection clipboard 2>/dev/null)', not the command"
    click_id perm.recheck
    wait_settled
    check "the notice stays while plugs are missing" has_id perm.recheck
    click_id perm.skip
    wait_gone perm.copy
    stop TERM
    # A proper snap name is used as it is.
    start QORB_SIM_SNAP=1 QORB_OPEN=perm SNAP_NAME=pallmoor-beta || exit 1
    at_1280
    wait_id perm.field || exit 1
    click_id perm.field
    poll 10 bash -c '[[ $(xclip -o -selection clipboard 2>/dev/null) == *" pallmoor-beta:\$i; done'"'"'" ]]' ||
      fail "the snap name was not taken: '$(xclip -o -selection clipboard 2>/dev/null)'"
    stop TERM
    ;;
  shots)
    for look in light dark ar; do
      envs=(QORB_SHOT= QORB_SIM_SNAP=1)
      [[ $look == dark ]] && envs+=(QORB_THEME=dark)
      [[ $look == ar ]] && envs+=(QORB_LANG=ar)
      rm -rf "$XDG_CONFIG_HOME"
      start "${envs[@]}" || exit 1
      at_1280
      wait_id safety.ok || exit 1
      shot "safety-$look"
      click_id safety.ok
      wait_id perm.copy || exit 1
      shot "perm-$look"
      click_id perm.skip
      wait_gone perm.copy
      xdotool key F1
      wait_id help.nav0 || exit 1
      click_id help.nav0
      shot "help-start-$look"
      click_id help.nav5
      shot "help-regex-$look"
      scroll_to help.take3
      shot "help-regex-extras-$look"
      click_id help.nav2
      shot "help-dupes-$look"
      stop TERM
    done
    ;;
  *)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac
exit $((failures > 0))
