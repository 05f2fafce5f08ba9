# The set-up and helpers every tour of the real program shares; sourced by
# the tour scripts after they set $bin and $here. A throw-away home and
# configuration folder, the log, failures counted, starting and stopping the
# program, clicks by hit id, waits on state, screenshots and their pixels at
# window points (of the window $wid).

T=$(mktemp -d /tmp/pallmoor-tour.XXXXXX)
# A program that does not end on SIGTERM within 5 s is killed, so that a hung
# run fails this tour instead of holding the test runner's pipe until its
# timeout.
end_program() {
  [[ -n $pid ]] || return 0
  kill "$pid" 2>/dev/null
  local i
  for ((i = 0; i < 50; i++)); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  echo "program $pid did not end on SIGTERM; killed" >&2
  kill -9 "$pid" 2>/dev/null
}
trap 'end_program; rm -rf "$T"' EXIT
pid=
# The program writes the hit regions of each painting there.
hits=$T/hits
export HOME=$T/home XDG_CONFIG_HOME=$T/cfg XDG_RUNTIME_DIR=$T/run TZ=UTC QORB_LANG=en \
       QORB_NO_BROWSER=1 QORB_NO_PORTAL=1 QORB_FOLDER=$T/target QORB_DEBUG_HITS=$hits
# A fresh configuration opens the safety notice at start; the tours begin
# past it (any QORB_SHOT keeps the start-up notices away), and a tour of the
# notices starts with QORB_SHOT= .
export QORB_SHOT=tour
export LSAN_OPTIONS=suppressions=$here/lsan_window.supp:print_suppressions=0
# The sanitizer build needs the libraries SDL loads kept loaded (see there).
preload=$("$here/../../tools/sanitizer-preload" "$bin")

mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$T/target" && chmod 700 "$XDG_RUNTIME_DIR"
log=$XDG_CONFIG_HOME/Pallmoor/Pallmoor.log
failures=0

fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
check() { local what=$1; shift; "$@" || fail "$what"; }
logged() { grep -qF -- "$1" "$log" 2>/dev/null; }

# Runs "$@" every 0.05 s until it succeeds or $1 seconds have passed.
poll() {
  local secs=$1 i
  shift
  for ((i = 0; i < secs * 20; i++)); do
    "$@" && return 0
    sleep 0.05
  done
  "$@"
}

# Waits up to $2 seconds (default 20) for a log line holding $1.
wait_log() { poll "${2:-20}" logged "$1" || { fail "no log line '$1'"; return 1; }; }
# Waits up to $3 seconds (default 20) for $2 log lines holding $1.
logged_times() { [[ $(grep -cF -- "$1" "$log" 2>/dev/null) -ge $2 ]]; }
wait_log_times() { poll "${3:-20}" logged_times "$1" "$2" || { fail "not $2 log lines '$1'"; return 1; }; }

# What a program that showed no first frame was doing: its stderr, its log
# and, while it still runs, its threads' stacks.
no_first_frame() {
  cat "$T/stderr" >&2
  tail -n 20 "$log" >&2 2>/dev/null
  if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null && command -v gdb >/dev/null; then
    gdb -p "$pid" -batch -ex "thread apply all bt 12" 2>/dev/null | grep -E '^(Thread|#)' | head -n 120 >&2
  fi
}

# Starts the program with the environment "$@" and waits for its first frame
# and its window ($wid).
start() {
  # The program empties its log at start; until it does, the last run's
  # "Erstes Bild" line would answer the wait below.
  rm -f "$log" "$hits"
  env ${preload:+LD_PRELOAD="$preload"} "$@" "$bin" 2>"$T/stderr" &
  pid=$!
  wait_log "Erstes Bild nach " 30 || { no_first_frame; return 1; }
  wid=$(window_of "$pid") || { fail "no window of program $pid"; return 1; }
}

# The window of the program with pid $1, waited for up to 20 s. By class:
# the title may already name a running search, and xdotool's name search
# cannot read a UTF-8 title. By pid too: a window of the run before may not
# be gone from a busy X server yet.
window_of() { timeout 20 xdotool search --sync --all --limit 1 --pid "$1" --class pallmoor; }

# Ends the program with a signal or a key and checks an orderly exit 0.
stop() {
  if [[ $1 == ctrl+q ]]; then
    # Bounded: focusing a window that is gone waits for ever.
    timeout 10 xdotool windowfocus --sync "$wid" key ctrl+q ||
      { fail "ctrl+q did not reach window $wid"; kill -TERM "$pid"; }
  else
    kill "-$1" "$pid"
  fi
  wait "$pid"
  local rc=$?
  pid=
  [[ $rc -eq 0 ]] || { fail "exit code $rc after $1"; cat "$T/stderr" >&2; }
  [[ $(tail -n 1 "$log" | cut -c 16-) == "Beendet" ]] || fail "last log line is not Beendet: $(tail -n 1 "$log")"
}

# --- The hit regions of the last painting ($hits): a line "zoom K W H" (device
# pixels per logical unit, the logical canvas), then "layer id x y w h" per
# region in logical units, the overlay's after the base's, each layer bottom
# to top. The program replaces the file whole after each repaint.

# "x y w h" of the topmost region with id $1; false when none is painted.
hit_rect() {
  awk -v id="$1" '$2 == id {r = $3 " " $4 " " $5 " " $6} END {if (r == "") exit 1; print r}' "$hits" 2>/dev/null
}
has_id() { hit_rect "$1" >/dev/null; }
no_id() { [[ -s $hits ]] && ! has_id "$1"; }

# Waits up to $2 seconds (default 20) until a painting has / has no region $1.
wait_id() { poll "${2:-20}" has_id "$1" || { fail "no region '$1' painted"; return 1; }; }
wait_gone() { poll "${2:-20}" no_id "$1" || { fail "region '$1' still painted"; return 1; }; }

# A click with button $2 (default 1) on the centre of region $1, in window
# pixels (logical units times the zoom); a failure when it is not painted.
click_id() {
  local r x y
  r=$(hit_rect "$1") || { fail "no region '$1' to click"; return 1; }
  read -r x y < <(awk -v r="$r" 'NR == 1 {split(r, a, " "); printf "%d %d\n", (a[1] + a[3] / 2) * $2, (a[2] + a[4] / 2) * $2}' "$hits")
  xdotool mousemove --window "$wid" "$x" "$y" click "${2:-1}"
}

# The text of the last painting's regions, to tell a later painting from it.
mark_hits() { marked=$(cat "$hits" 2>/dev/null); }
repainted() { [[ $(cat "$hits" 2>/dev/null) != "$marked" ]]; }
# Waits up to $1 seconds (default 20) for regions other than at mark_hits.
wait_repaint() { poll "${1:-20}" repainted || { fail "no repaint"; return 1; }; }

# Waits up to 10 s until the regions have stood still for 0.3 s (a scroll
# or a resize has settled; the last painting is on the screen).
wait_settled() {
  local i before now
  before=$(cat "$hits" 2>/dev/null)
  for ((i = 0; i < 33; i++)); do
    sleep 0.3
    now=$(cat "$hits" 2>/dev/null)
    [[ -n $now && $now == "$before" ]] && return 0
    before=$now
  done
}

# True when the last painting was made for a window of $1 x $2 pixels.
painted_at() {
  # Within one logical unit: the canvas is the window's size over the zoom, rounded up.
  awk -v w="$1" -v h="$2" 'NR == 1 {d = $2 * $3 - w; e = $2 * $4 - h; k = $2 * $2; exit !(d * d < k && e * e < k)}' "$hits" 2>/dev/null
}

# The window at $1 x $2 (default 1280 x 720; at 1280 x 720 the zoom is 1 and
# logical units are window pixels), focused and painted at that size.
at_size() {
  local w=${1:-1280} h=${2:-720}
  xdotool windowsize --sync "$wid" "$w" "$h"
  xdotool windowfocus --sync "$wid"
  poll 20 painted_at "$w" "$h" || fail "not painted at $w x $h: $(head -n 1 "$hits" 2>/dev/null)"
}
at_1280() { at_size 1280 720; }

# Screenshot of the screen as $T/<name>.png (kept in SHOT_DIR when set),
# once the window has settled.
shot() {
  wait_settled
  import -window root "$T/$1.png"
  [[ -n "${SHOT_DIR:-}" ]] && mkdir -p "$SHOT_DIR" && cp "$T/$1.png" "$SHOT_DIR/"
  return 0
}

# "X Y W H " of the window $wid.
geometry() { xdotool getwindowgeometry "$wid" | tr -d ' ' | sed -n 's/Position:\([0-9-]*\),\([0-9-]*\).*/\1 \2/p; s/Geometry:\(.*\)x\(.*\)/\1 \2/p' | tr '\n' ' '; }

# The colour (RRGGBB) of the last screenshot <name> at window point (X, Y).
pixel() {
  read -r x y _ _ <<<"$(geometry)"
  convert "$T/$1.png" -crop "1x1+$((x + $2))+$((y + $3))" +repage -format '%[hex:p{0,0}]' info:- | cut -c 1-6
}
pixel_is() { [[ "$(pixel "$1" "$2" "$3")" == "$4" ]]; }
pixel_not() { [[ "$(pixel "$1" "$2" "$3")" != "$4" ]]; }

# Screenshot <name> again until the command after it, which reads that shot,
# holds; false after 10 s. A fixed pause before looking would fail on a busy
# machine that repaints late.
until_shot() {
  local name=$1 i
  shift
  for ((i = 0; i < 50; i++)); do
    shot "$name"
    "$@" && return 0
    sleep 0.2
  done
  return 1
}

# --- Screenshots in each look: a tour's case "shots" runs the tour again as
# case "<case>-light", "<case>-dark" and "<case>-ar".

# Runs this tour as case "$1-<look>" with SHOT_NAME=$2<look> for each look;
# false when any run failed.
in_each_look() {
  local look rc=0
  for look in light dark ar; do SHOT_NAME=$2$look "$0" "$1-$look" "$bin" || rc=1; done
  return "$rc"
}
# A look's case puts on its theme or language and leaves case_name <case>;
# any other case stays as it is.
take_look() {
  case $case_name in
    *-light) ;;
    *-dark) export QORB_THEME=dark ;;
    *-ar) export QORB_LANG=ar ;;
    *) return 0 ;;
  esac
  case_name=${case_name%-*}
}
# A run for a look's screenshot (SHOT_NAME set) ends here, the shot taken.
end_shot_run() {
  [[ -n "${SHOT_NAME:-}" ]] || return 0
  kill "$pid"; wait "$pid"; pid=
  exit "$failures"
}

# --- Trees and file actions the screens' tours share.

# Two groups of duplicates below $1: a pair of small text files and three
# copies of a 4000-byte file, the newest copy of each known.
dupes_tree() {
  mkdir -p "$1/a" "$1/b" "$1/c" "$1/d/sub"
  printf hello >"$1/a/note.txt"; printf hello >"$1/b/note.txt"
  head -c 4000 /dev/zero | tr '\0' x >"$1/c/big.bin"
  cp "$1/c/big.bin" "$1/d/big.bin"; cp "$1/c/big.bin" "$1/d/sub/big copy.bin"
  touch -d @1600000000 "$1/a/note.txt"; touch -d @1700000000 "$1/b/note.txt"
  touch -d @1500000000 "$1/c/big.bin"; touch -d @1700000000 "$1/d/big.bin"
  touch -d @1600000000 "$1/d/sub/big copy.bin"
}

# A move by the screen's action bar: the action chip $1, the target button
# $2 (QORB_FOLDER answers it), the go button $3 and its confirmation (shot
# move_confirm); then waits for the report of $4 entries done.
move_to_folder() {
  click_id "$1"
  wait_id "$2"
  click_id "$2"
  wait_log "QORB_FOLDER"
  click_id "$3"
  wait_id cf.yes
  shot move_confirm
  click_id cf.yes
  wait_log "Aktion fertig: $4 erledigt, "
}
# A failure for each of the paths "$@" that is not below folder $2 or is
# still below folder $1.
moved_below() {
  local from=$1 to=$2 f
  shift 2
  for f; do
    [[ -e $to/$f ]] || fail "$f is not below $to"
    [[ -e $from/$f ]] && fail "$f is still below $from"
  done
  return 0
}
