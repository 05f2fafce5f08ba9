#!/usr/bin/env bash
# Tours of the real program on an X server (DISPLAY set, e.g. by
# tools/with-xvfb): the window as a user meets it, checked through xdotool,
# the log file, the settings file and pixels of screenshots.
#   window_tour.sh <case> <path to pallmoor> [<path to journal_fixture>]
# With SHOT_DIR set, the screenshots are kept there.
set -uo pipefail
case_name=$1
bin=$2
fixture=${3:-}
here=$(cd "$(dirname "$0")" && pwd)

source "$here/tour_lib.sh"

geometry() { xdotool getwindowgeometry "$wid" | tr -d ' ' | sed -n 's/Position:\([0-9-]*\),\([0-9-]*\).*/\1 \2/p; s/Geometry:\(.*\)x\(.*\)/\1 \2/p' | tr '\n' ' '; }

# A screenshot; prints the colours of the window's body (between the header
# and the status line) as "count colour" lines.
window_colours() {
  read -r x y w h <<<"$(geometry)"
  shot "$1"
  convert "$T/$1.png" -crop "${w}x$((h - 89))+${x}+$((y + 61))" +repage -format %c histogram:info:- |
    sed -nE 's/^ *([0-9]+):.*#([0-9A-F]{6}).*/\1 \2/p'
}

# The first and last x of pixels of colour RRGGBB in window row Y of the
# last screenshot <name>; empty when there are none.
span_of() {
  read -r x y w _ <<<"$(geometry)"
  convert "$T/$1.png" -crop "${w}x1+${x}+$((y + $3))" +repage txt:- |
    awk -F'[,:]' -v c="#$2" 'index($0, c) {if (first == "") first = $1; last = $1} END {if (first != "") print first, last}'
}

# The status line of shot <name> reaches both bottom corners of a window of
# $2 x $3 (default 1280 x 720).
drawn_at() {
  local w=${2:-1280} h=${3:-720} l
  l=$(pixel "$1" 3 $((h - 4)))
  [[ $l != 000000 ]] && pixel_is "$1" $((w - 4)) $((h - 4)) "$l"
}
# The accent bar of shot <name> is drawn, and not where it started at $2.
accent_moved() { local a0; read -r a0 _ <<<"$(span_of "$1" 1F5FBF 15)"; [[ -n "${a0:-}" && $a0 != "$2" ]]; }
# The wheel changed the panel's part of shot <name> against shot $2.
panel_scrolled() {
  local x y
  read -r x y _ _ <<<"$(geometry)"
  [[ $(compare -metric AE "$T/$2.png[360x480+$((x + 20))+$((y + 70))]" \
    "$T/$1.png[360x480+$((x + 20))+$((y + 70))]" null: 2>&1) != 0* ]]
}

# The window's body is painted: its background shows around the panels (at
# least 3 % of it) and black, where nothing was painted, covers less than
# 1 % (text in the light theme is black too, but thin).
background_is() {
  local colours total bg black try
  # The first frames may still be on their way to the X server: look again
  # for a short while before calling it a fault.
  for try in 1 2 3 4 5 6 7 8 9 10; do
    colours=$(window_colours "$1")
    total=$(awk '{s += $1} END {print s}' <<<"$colours")
    bg=$(awk -v c="$2" '$2 == c {print $1}' <<<"$colours")
    black=$(awk '$2 == "000000" {print $1}' <<<"$colours")
    [[ ${bg:-0} -ge $((total * 3 / 100)) && ${black:-0} -lt $((total / 100)) ]] && return 0
    sleep 0.3
  done
  [[ ${bg:-0} -ge $((total * 3 / 100)) ]] ||
    fail "$1: background $2 hardly shows: $(sort -rn <<<"$colours" | head -n 3 | tr '\n' ' ')"
  [[ ${black:-0} -lt $((total / 100)) ]] || fail "$1: black inside the window"
  return 0
}

case $case_name in
  opens)
    # Under another file name, so the class cannot come from the name.
    cp "$bin" "$T/renamed" && bin=$T/renamed
    start
    check "geometry $(geometry)" [ "$(geometry)" == "410 179 1100 681 " ]
    check "WM_CLASS" grep -q '"pallmoor", "pallmoor"' <(xprop -id "$wid" WM_CLASS)
    check "title" [ "$(xdotool getwindowname "$wid")" == "Pallmoor" ]
    for line in "Pallmoor 1.0.0 (Build 1098, plain)" "Renderer zur Wahl: " "Video: x11, Renderer " "Grafik: Renderer "; do
      logged "$line" || fail "no log line '$line'"
    done
    background_is light ECECEC
    stop ctrl+q
    start QORB_THEME=dark SDL_RENDER_DRIVER=software
    logged "Renderer software (Software!)" || fail "software renderer not used"
    background_is dark 1E1E1E
    stop TERM
    ;;
  geometry-comes-back)
    start
    xdotool windowmove --sync "$wid" 200 150
    at_size 1300 800
    background_is resized ECECEC
    want="200 150 1300 800 "
    check "moved and resized: $(geometry)" [ "$(geometry)" == "$want" ]
    stop TERM
    start
    check "geometry after restart: $(geometry)" [ "$(geometry)" == "$want" ]
    stop INT
    ;;
  no-display)
    env -u DISPLAY ${preload:+LD_PRELOAD="$preload"} SDL_VIDEODRIVER=nonexistent "$bin" 2>"$T/stderr"
    rc=$?
    check "exit code $rc" [ $rc -eq 1 ]
    logged "SDL_Init: " || fail "no SDL_Init line"
    check "settings saved" [ -s "$XDG_CONFIG_HOME/Pallmoor/settings.dat" ]
    [[ $(tail -n 1 "$log" | cut -c 16-) == "Beendet" ]] || fail "last line: $(tail -n 1 "$log")"
    # A display that does not answer: X11 is tried first, then SDL's choice.
    env ${preload:+LD_PRELOAD="$preload"} DISPLAY=:9876 WAYLAND_DISPLAY=none "$bin" 2>"$T/stderr"
    rc=$?
    check "exit code $rc with a dead display" [ $rc -eq 1 ]
    logged "X11 nicht erreichbar (" || fail "no X11 warning"
    [[ $(tail -n 1 "$log" | cut -c 16-) == "Beendet" ]] || fail "last line: $(tail -n 1 "$log")"
    ;;
  keys-logged)
    start QORB_DEBUG_KEYS=1
    xdotool windowfocus --sync "$wid"
    xdotool key a F2 Escape
    xdotool type 'xy'
    xdotool key period
    wait_log "KEY 97 rep 0"
    wait_log "KEY 0 rep 0"        # F2: logged, reaches nothing
    wait_log "KEY 256 rep 0"
    wait_log "TEXT x"
    wait_log "TEXT y"
    wait_log "TEXT ."             # an unmapped key's text still arrives
    stop TERM
    ;;
  unmap)
    start QORB_PERF=1
    wait_log "Bildzeit nur GPU: Mittel " 20
    settings=$XDG_CONFIG_HOME/Pallmoor/settings.dat
    rm -f "$settings"
    # A resize schedules the debounced save; unmapped, only the frame step
    # runs, and it still saves.
    xdotool windowsize --sync "$wid" 1200 740
    xdotool windowunmap --sync "$wid"
    before=$(grep -c "Bildzeit" "$log")
    sleep 3
    after=$(grep -c "Bildzeit" "$log")
    check "frames composed while unmapped ($before -> $after)" [ "$after" -le $((before + 1)) ]
    check "debounced save ran while unmapped" [ -s "$settings" ]
    xdotool windowmap --sync "$wid"
    xdotool windowfocus --sync "$wid"
    for ((i = 0; i < 100; i++)); do
      [[ $(grep -c "Bildzeit" "$log") -gt $after ]] && break
      sleep 0.1
    done
    again=$(grep -c "Bildzeit" "$log")
    check "composing resumed ($after -> $again)" [ "$again" -gt "$after" ]
    background_is remapped ECECEC
    stop TERM
    ;;
  header)
    # The header band, the status line and the active tab's accent bar in
    # both themes and in a right-to-left language.
    for look in light dark rtl; do
      case $look in
        light) start ;;
        dark) start QORB_THEME=dark ;;
        rtl) start QORB_LANG=ar QORB_THEME=light ;;
      esac
      at_1280
      until_shot "header-$look" drawn_at "header-$look"
      band=F7F7F7 accent=1F5FBF
      [[ $look == dark ]] && band=2B2B2B accent=5B9BEA
      check "$look: header band $(pixel "header-$look" 4 4)" [ "$(pixel "header-$look" 4 4)" == "$band" ]
      check "$look: status line $(pixel "header-$look" 1276 716)" [ "$(pixel "header-$look" 1276 716)" == "$band" ]
      read -r a0 a1 <<<"$(span_of "header-$look" $accent 15)"
      check "$look: accent bar ${a0:-none}..${a1:-}" [ -n "${a0:-}" ] && check "$look: bar width" [ $((a1 - a0)) -ge 80 ]
      check "$look: title" [ "$(xdotool getwindowname "$wid")" == "Pallmoor" ]
      stop TERM
    done
    ;;
  keys)
    # Ctrl+Tab walks the tabs in their order (Shift makes no difference):
    # duplicates, rename, regex, jobs, search; the accent bar follows.
    start
    at_1280
    order=()
    a0=
    for step in start ctrl+Tab ctrl+shift+Tab ctrl+Tab ctrl+Tab; do
      [[ $step != start ]] && xdotool key --window "$wid" "$step"
      # Until the accent bar has left the tab it was under.
      prev=${a0:-}
      for ((try = 0; try < 20; try++)); do
        shot "keys-$step"
        read -r a0 _ <<<"$(span_of "keys-$step" 1F5FBF 15)"
        [[ -n "${a0:-}" && ${a0:-} != "$prev" ]] && break
      done
      [[ -n "${a0:-}" ]] || { fail "no accent bar after $step"; continue; }
      echo "$step: tab at $a0"
      order+=("$a0")
    done
    check "tab order ${order[*]}" [ "${#order[@]}" -eq 5 ] &&
      check "tabs walked left to right and back to the first: ${order[*]}" \
        [ "${order[0]}" -lt "${order[1]}" -a "${order[1]}" -lt "${order[2]}" -a "${order[2]}" -lt "${order[3]}" \
          -a "${order[4]}" -lt "${order[0]}" ]
    stop ctrl+q
    # Escape closes an open overlay (the empty history, dark): the shade
    # beside the dialog goes.
    start QORB_OPEN=journal QORB_THEME=dark
    at_1280
    wait_id jr.close
    shot keys-overlay
    shaded=$(pixel keys-overlay 100 400)
    xdotool key --window "$wid" Escape
    wait_gone jr.close
    shot keys-closed
    check "no shade after Escape: $shaded then $(pixel keys-closed 100 400)" [ "$(pixel keys-closed 100 400)" != "$shaded" ]
    stop ctrl+q
    ;;
  history)
    # Two real batches (a move, then a rename), undone through the history
    # overlay, then the history cleared.
    tree=$T/tree
    "$fixture" "$tree" >/dev/null || fail "journal fixture"
    check "fixture files" [ -f "$tree/moved/c.txt" -a -f "$tree/moved/b.txt" -a ! -e "$tree/a.txt" ]
    start
    at_1280
    click_id hdr.journal
    wait_id jr#1
    shot history-open
    check "history open: $(pixel history-open 100 400)" [ "$(pixel history-open 100 400)" != ECECEC ]
    click_id jr#0   # row 0 (the rename): Undo
    wait_log "Undo: 1 done"
    check "rename undone" [ -f "$tree/moved/a.txt" -a ! -e "$tree/moved/c.txt" ]
    wait_id msg.ok
    xdotool key --window "$wid" Escape   # the report's message
    wait_gone msg.ok
    click_id hdr.journal
    wait_id jr#1
    shot history-undone
    check "row 0 reads undone: no Undo button" no_id jr#0
    click_id jr#1   # row 1 (the move): Undo
    wait_log "Undo: 2 done"
    check "move undone" [ -f "$tree/a.txt" -a -f "$tree/b.txt" -a ! -e "$tree/moved/a.txt" ]
    check "one undo per batch" [ "$(grep -c 'Undo: ' "$log")" -eq 2 ]
    wait_id msg.ok
    xdotool key --window "$wid" Escape
    wait_gone msg.ok
    click_id hdr.journal
    wait_id jr.clear
    click_id jr.clear
    wait_gone jr.clear
    shot history-cleared
    check "journal cleared: $("$fixture" --count)" [ "$("$fixture" --count)" == 0 ]
    stop ctrl+q
    ;;
  conds)
    # The three demo cards with advanced options on, in both themes.
    for look in light dark; do
      if [[ $look == dark ]]; then start QORB_SHOT=conds QORB_THEME=dark; else start QORB_SHOT=conds; fi
      at_1280
      until_shot "conds-$look" drawn_at "conds-$look"
      # The cards lie below the fold: the wheel over the panel brings them up.
      mark_hits
      xdotool mousemove --window "$wid" 200 400 click --repeat 6 --delay 40 5
      wait_repaint
      shot "conds-$look-cards"
      read -r x y _ _ <<<"$(geometry)"
      moved=$(compare -metric AE "$T/conds-$look.png[360x480+$((x + 20))+$((y + 70))]" \
        "$T/conds-$look-cards.png[360x480+$((x + 20))+$((y + 70))]" null: 2>&1)
      check "$look: the panel scrolled ($moved pixels changed)" [ "${moved%% *}" != 0 ]
      check "$look: title" [ "$(xdotool getwindowname "$wid")" == "Pallmoor" ]
      stop TERM
    done
    ;;
  title)
    # While a (slowed) search runs the title says so; afterwards it is the
    # plain name again.
    tree=$T/tree
    # Nested, so the walk (slowed per folder) cannot run the folders side by side.
    d=$tree
    for i in 1 2 3 4 5 6 7 8; do d=$d/d$i; mkdir -p "$d"; echo "same $i" >"$d/a.txt"; echo "same $i" >"$d/b.txt"; done
    # 9 folders at 1.2 s: the walk outlasts reading the title (some 0.5 s)
    # twenty times over.
    # After the first frame: the window SDL maps first can be replaced when
    # the renderer is made, and a search before it may find the gone one.
    start QORB_SLOW_MS=1200 QORB_DIR="$tree" QORB_AUTOSTART=1 || exit 1
    wait_log "Duplikatsuche gestartet, "
    want="Searching … — Pallmoor"
    seen=$(xdotool getwindowname "$wid")
    for ((i = 0; i < 100; i++)); do [[ $seen == "$want" ]] && break; sleep 0.1; seen=$(xdotool getwindowname "$wid"); done
    check "title while searching: $seen" [ "$seen" == "$want" ]
    logged "Suche fertig: " && fail "the search ended before the title was read (too fast)"
    wait_log "Suche fertig: " 60
    for ((i = 0; i < 100; i++)); do [[ $seen == Pallmoor ]] && break; sleep 0.1; seen=$(xdotool getwindowname "$wid"); done
    check "title after the search: $seen" [ "$seen" == Pallmoor ]
    stop ctrl+q
    ;;
  panel)
    # Roots come from the folder dialog (QORB_FOLDER answers it); the same
    # folder twice adds it once.
    mkdir -p "$QORB_FOLDER"
    start
    at_1280
    click_id root.add
    wait_id root1.del
    shot panel-root
    click_id root.add   # moved down by the new row
    wait_log_times QORB_FOLDER 2
    shot panel-root-again
    check "the same folder added once" no_id root2.del
    # The new row's folder icon, and no second one where the button went.
    check "a root row added: $(pixel panel-root 52 212)" [ "$(pixel panel-root 52 212)" == 1F5FBF ]
    check "the same folder added once: $(pixel panel-root-again 52 248)" [ "$(pixel panel-root-again 52 248)" != 1F5FBF ]
    stop ctrl+q
    # An invalid expression ("(a" as a regular expression) in the extension
    # card: the card grows, and the start button starts nothing.
    # 1280 high at zoom 1 the whole panel fits, so nothing needs scrolling.
    start QORB_SHOT=conds
    xdotool windowmove --sync "$wid" 0 0
    at_size 1280 1040
    shot panel-tall
    check "the start button offers its click" has_id go
    click_id cond0.text   # the extension card's text
    xdotool key --window "$wid" ctrl+a
    xdotool type --window "$wid" '(a'
    mark_hits
    click_id cond0.re     # .*: as a regular expression
    wait_repaint          # the card grows by its error line
    shot panel-invalid
    # The red outline at the card's left edge, the cards below 18 lower.
    check "the size card moved down 18: $(pixel panel-tall 48 637) / $(pixel panel-invalid 48 655)" \
      [ "$(pixel panel-invalid 48 655)" == "$(pixel panel-tall 48 637)" ]
    # Scrolled into view, the start button offers no click, and nothing
    # starts a search.
    mark_hits
    xdotool mousemove --window "$wid" 200 400 click --repeat 10 --delay 20 5
    wait_repaint
    wait_settled
    check "the panel's foot in view" has_id hits#4
    check "the start button offers no click" no_id go
    logged "Duplikatsuche gestartet" && fail "an invalid expression started a search"
    stop ctrl+q
    ;;
  *)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac
[[ $failures -eq 0 ]] && echo "tour $case_name: ok"
exit $((failures > 0))
