# The set-up and helpers every tour of the real program shares; sourced by
# the tour scripts after they set $bin and $here. A throw-away home and
# configuration folder, the log, failures counted, screenshots and their
# pixels at window points (of the window $wid).

T=$(mktemp -d /tmp/pallmoor-tour.XXXXXX)
trap 'kill $pid 2>/dev/null; rm -rf "$T"' EXIT
pid=
export HOME=$T/home XDG_CONFIG_HOME=$T/cfg XDG_RUNTIME_DIR=$T/run TZ=UTC QORB_LANG=en \
       QORB_NO_BROWSER=1 QORB_NO_PORTAL=1 QORB_FOLDER=$T/target
export LSAN_OPTIONS=suppressions=$here/lsan_window.supp:print_suppressions=0
# The sanitizer build needs the libraries SDL loads kept loaded (see there).
preload=$("$here/../../tools/sanitizer-preload" "$bin")

mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$T/target" && chmod 700 "$XDG_RUNTIME_DIR"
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

# Screenshot of the screen as $T/<name>.png (kept in SHOT_DIR when set).
shot() {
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
