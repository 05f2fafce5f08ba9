#!/usr/bin/env bash
# Tours of the real program on an X server (DISPLAY set, e.g. by
# tools/with-xvfb): the window as a user meets it, checked through xdotool,
# the log file, the settings file and pixels of screenshots.
#   window_tour.sh <case> <path to pallmoor>
# With SHOT_DIR set, the screenshots are kept there.
set -uo pipefail
case_name=$1
bin=$2
here=$(cd "$(dirname "$0")" && pwd)

T=$(mktemp -d /tmp/pallmoor-tour.XXXXXX)
trap 'kill $pid 2>/dev/null; rm -rf "$T"' EXIT
pid=
export HOME=$T/home XDG_CONFIG_HOME=$T/cfg XDG_RUNTIME_DIR=$T/run TZ=UTC QORB_LANG=en \
       QORB_NO_BROWSER=1 QORB_NO_PORTAL=1 QORB_FOLDER=$T/target
export LSAN_OPTIONS=suppressions=$here/lsan_window.supp:print_suppressions=0
# The sanitizer build needs the libraries SDL loads kept loaded (see there).
preload=$("$here/../../tools/sanitizer-preload" "$bin")

mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
log=$XDG_CONFIG_HOME/Pallmoor/Pallmoor.log
failures=0

fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
check() { local what=$1; shift; "$@" || fail "$what"; }
logged() { grep -qF -- "$1" "$log" 2>/dev/null; }

# Waits up to $2 seconds (default 20) for a log line holding $1.
wait_log() {
  local i
  for ((i = 0; i < ${2:-20} * 10; i++)); do
    logged "$1" && return 0
    sleep 0.1
  done
  fail "no log line '$1'"
  return 1
}

start() {
  env ${preload:+LD_PRELOAD="$preload"} "$@" "$bin" 2>"$T/stderr" &
  pid=$!
  wait_log "Erstes Bild nach " 30 || { cat "$T/stderr" >&2; return 1; }
  wid=$(xdotool search --sync --limit 1 --name '^Pallmoor$')
}

# Ends the program with a signal or a key and checks an orderly exit 0.
stop() {
  if [[ $1 == ctrl+q ]]; then
    xdotool windowfocus --sync "$wid" key ctrl+q
  else
    kill "-$1" "$pid"
  fi
  wait "$pid"
  local rc=$?
  pid=
  [[ $rc -eq 0 ]] || { fail "exit code $rc after $1"; cat "$T/stderr" >&2; }
  [[ $(tail -n 1 "$log" | cut -c 16-) == "Beendet" ]] || fail "last log line is not Beendet: $(tail -n 1 "$log")"
}

geometry() { xdotool getwindowgeometry "$wid" | tr -d ' ' | sed -n 's/Position:\([0-9-]*\),\([0-9-]*\).*/\1 \2/p; s/Geometry:\(.*\)x\(.*\)/\1 \2/p' | tr '\n' ' '; }

# Screenshot of the screen; prints the colours inside the window as
# "count colour" lines.
window_colours() {
  local name=$1 shot=$T/$1.png
  read -r x y w h <<<"$(geometry)"
  import -window root "$shot"
  [[ -n "${SHOT_DIR:-}" ]] && mkdir -p "$SHOT_DIR" && cp "$shot" "$SHOT_DIR/"
  convert "$shot" -crop "${w}x${h}+${x}+${y}" +repage -format %c histogram:info:- |
    sed -nE 's/^ *([0-9]+):.*#([0-9A-F]{6}).*/\1 \2/p'
}

# The window shows its background (at least 99 % of it: the logo's sparks
# drift in a corner) and nothing black.
background_is() {
  local colours total top
  colours=$(window_colours "$1")
  total=$(awk '{s += $1} END {print s}' <<<"$colours")
  top=$(sort -rn <<<"$colours" | head -n 1)
  [[ $(cut -d' ' -f2 <<<"$top") == "$2" && $(cut -d' ' -f1 <<<"$top") -ge $((total * 99 / 100)) ]] ||
    fail "$1: background is not $2: $(sort -rn <<<"$colours" | head -n 3 | tr '\n' ' ')"
  grep -q ' 000000$' <<<"$colours" && fail "$1: black inside the window"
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
    xdotool windowsize --sync "$wid" 1300 800
    sleep 1.5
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
  keys-and-perf)
    start QORB_PERF=1 QORB_DEBUG_KEYS=1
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
    wait_log "Bildzeit nur GPU: Mittel " 20
    wait_log "(120 Bilder)"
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
  *)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac
[[ $failures -eq 0 ]] && echo "tour $case_name: ok"
exit $((failures > 0))
