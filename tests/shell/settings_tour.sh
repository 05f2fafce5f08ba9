#!/usr/bin/env bash
# Tours of the settings, the language list, the licences and the crash
# banner in the real program on an X server (DISPLAY set, e.g. by
# tools/with-xvfb), checked through the hit regions, the log, the
# configuration folder and screenshots.
#   settings_tour.sh <case> <path to pallmoor>
# With SHOT_DIR set, the screenshots are kept there.
set -uo pipefail
case_name=$1
bin=$2
here=$(cd "$(dirname "$0")" && pwd)

source "$here/tour_lib.sh"

# The width of region $1 in the last painting.
width_of() { hit_rect "$1" | awk '{print $3}'; }
# Scrolls the open list down until region $1 is painted.
scroll_to() {
  local i
  for ((i = 0; i < 40; i++)); do
    has_id "$1" && return 0
    mark_hits
    xdotool mousemove --window "$wid" 500 400 click 5
    wait_repaint 5 || return 1
  done
  has_id "$1"
}

report=$XDG_CONFIG_HOME/Pallmoor/crash_report.txt
place_report() {
  mkdir -p "$XDG_CONFIG_HOME/Pallmoor"
  printf '=== Pallmoor crash report ===\nVersion: 1.0.0 (Build 1098)\nSignal: SIGSEGV (Segmentation fault)\n\nBacktrace:\n%s/bin/pallmoor(+0x1c2f)[0x55d1c2f]\n\nLog (written up to the crash):\n  %s\n\n=== end of report ===\n' \
    "$HOME" "$log" >"$report"
}

case $case_name in
  settings)
    # Theme, advanced options and the about column's links.
    start QORB_OPEN=settings
    wait_id set.close
    at_1280
    shot settings-light
    light=$(pixel settings-light 640 30)
    click_id theme#0
    click_id set.adv
    check "dark palette" until_shot settings-dark pixel_not settings-dark 640 30 "$light"
    click_id theme#1
    check "light palette again" until_shot settings-light2 pixel_is settings-light2 640 30 "$light"
    click_id lnk.web
    wait_log "Testlauf: nicht geoeffnet: https://pallmoor.app"
    click_id lnk.mail
    wait_log "Testlauf: nicht geoeffnet: mailto:support@pallmoor.app"
    click_id set.close
    wait_gone set.close
    stop TERM
    ;;
  languages)
    # Every language by its own name; a pick switches the texts at once and
    # comes back after a restart.
    start QORB_OPEN=settings
    wait_id set.close
    at_1280
    close_en=$(width_of set.close)
    click_id lang
    wait_id lang#0
    shot languages-top
    scroll_to lang#47 || fail "the list does not scroll to its last row"
    shot languages-end
    # Back to the top, where German is.
    for ((i = 0; i < 30; i++)); do xdotool mousemove --window "$wid" 500 400 click 4; done
    wait_id lang#0
    # German ("Deutsch") is the table's eighth language, after "Automatic".
    scroll_to lang#8 || fail "no row lang#8"
    # The wheel's scroll eases, and notches may still be on their way: the
    # row's place is the settled one.
    wait_settled
    click_id lang#8
    wait_gone lang#0
    wait_id set.close
    close_de=$(width_of set.close)
    check "texts switched at once" [ "$close_de" != "$close_en" ]
    shot settings-picked
    stop TERM
    start QORB_OPEN=settings
    wait_id set.close
    check "the language survives a restart" [ "$(width_of set.close)" == "$close_de" ]
    stop TERM
    ;;
  rtl)
    # Arabic in the dark: the settings and the list right to left, and
    # English picked from there.
    start QORB_OPEN=settings QORB_LANG=ar QORB_THEME=dark
    wait_id set.close
    at_1280
    close_ar=$(width_of set.close)
    shot settings-ar
    click_id lang
    wait_id lang#0
    shot languages-ar
    # English is the table's tenth language.
    click_id lang#10
    wait_gone lang#0
    wait_id set.close
    check "English picked" [ "$(width_of set.close)" != "$close_ar" ]
    stop TERM
    ;;
  licenses)
    start QORB_OPEN=settings
    wait_id lnk.lic
    at_1280
    click_id lnk.lic
    wait_id lic.close
    shot licenses
    click_id lic#0
    wait_log "Testlauf: nicht geoeffnet: https://github.com/libsdl-org/SDL"
    scroll_to lic#10 || fail "the licences do not scroll to their last row"
    shot licenses-end
    click_id lic.close
    wait_id set.close
    check "the texts ship beside the program" [ -s "$(dirname "$bin")/THIRD_PARTY_LICENSES.txt" ]
    stop TERM
    ;;
  crash)
    # Send: the mail address logged with the home folder as ~, the report gone.
    place_report
    start
    wait_id crash.send
    at_1280
    shot crash-banner
    click_id crash.send
    wait_log "Testlauf: nicht geoeffnet: mailto:support@pallmoor.app?subject=Pallmoor%20crash%201098&body=%3D%3D%3D%20Pallmoor%20crash%20report"
    check "home written as ~" logged "Backtrace%3A%0A~%2Fbin%2Fpallmoor%28%2B0x1c2f%29"
    check "no home in the mail" [ "$(grep -c "${HOME//\//%2F}" "$log")" == 0 ]
    wait_gone crash.send
    check "sent report deleted" [ ! -e "$report" ]
    stop TERM
    # Discard: no mail, the report gone; a run without a click keeps it.
    place_report
    start
    wait_id crash.discard
    stop TERM
    check "an unanswered report stays" [ -e "$report" ]
    start
    wait_id crash.discard
    click_id crash.discard
    wait_gone crash.discard
    check "discarded report deleted" [ ! -e "$report" ]
    check "no mail on discard" [ "$(grep -c 'nicht geoeffnet: mailto' "$log")" == 0 ]
    stop TERM
    ;;
  *)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac

[[ $failures -eq 0 ]] || { echo "$failures failure(s) in $case_name" >&2; exit 1; }
echo "settings tour $case_name passed"
