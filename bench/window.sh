#!/usr/bin/env bash
# The window's start and frame times, side by side for the software and the
# default renderer at 1280x720 and 2560x1440, on a private Xvfb:
#   start to first frame (the log line), the "mit Cairo" (repaint + compose)
#   and "nur GPU" (compose only) frame times of QORB_PERF, and the CPU the
#   idle window takes over 10 s.
# Then the idle CPU of the screens where nothing but the header's logo
# sparks moves: the start screen and a finished duplicates search over a
# small tree of copies, focused, at 1280x720 and 2560x1440.
#   bench/window.sh [path to pallmoor]
set -uo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/pallmoor}
if [[ -z "${BENCH_INNER:-}" ]]; then
  BENCH_INNER=1 XVFB_SCREEN=2600x1500x24 exec tools/with-xvfb "$0" "$@"
fi

tick=$(getconf CLK_TCK)

# A throw-away home and configuration folder; the log is $log.
fresh_home() {
  T=$(mktemp -d /tmp/pallmoor-bench.XXXXXX)
  export HOME=$T/home XDG_CONFIG_HOME=$T/cfg XDG_RUNTIME_DIR=$T/run QORB_NO_BROWSER=1 QORB_NO_PORTAL=1
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  log=$XDG_CONFIG_HOME/Pallmoor/Pallmoor.log
}

# Starts the program with the renderer $renderer and the extra environment
# given; sets $pid and $wid once the first frame is logged.
run() {
  local renv=()
  [[ $renderer == software ]] && renv=(SDL_RENDER_DRIVER=software)
  rm -f "$log"
  env "${renv[@]}" "$@" QORB_PERF=1 "$bin" 2>/dev/null &
  pid=$!
  until grep -q "Erstes Bild nach" "$log" 2>/dev/null; do sleep 0.05; done
  wid=$(xdotool search --sync --limit 1 --name '^Pallmoor$')
}

# The CPU share of $pid over 10 s, in per cent of one core.
idle_cpu() {
  local u0 s0 u1 s1
  read -r u0 s0 < <(awk '{print $14, $15}' "/proc/$pid/stat")
  sleep 10
  read -r u1 s1 < <(awk '{print $14, $15}' "/proc/$pid/stat")
  awk -v d=$((u1 + s1 - u0 - s0)) -v t="$tick" 'BEGIN { printf "%.1f", d * 100 / t / 10 }'
}

printf '%-10s %-10s %10s %14s %14s %10s\n' renderer size "1. Bild ms" "mit Cairo ms" "nur GPU ms" "idle CPU %"
for renderer in software default; do
  for size in 1280x720 2560x1440; do
    fresh_home
    w=${size%x*} h=${size#*x}
    # A first run stores the size, so the measured run opens at it.
    run
    xdotool windowsize --sync "$wid" "$w" "$h"
    sleep 1.2
    kill "$pid"; wait "$pid"
    run
    first=$(sed -n 's/.*Erstes Bild nach \([0-9]*\) ms/\1/p' "$log")
    xdotool windowfocus --sync "$wid"
    # At least 120 repaints: the size alternates by one row, so each frame
    # repaints both layers.
    for ((i = 0; i < 110; i++)); do
      xdotool windowsize "$wid" "$w" $((h - 1)); sleep 0.03
      xdotool windowsize "$wid" "$w" "$h"; sleep 0.03
    done
    sleep 1
    # Idle: nothing moves, so only compose-only frames follow.
    cpu=$(idle_cpu)
    cairo=$(grep "Bildzeit mit Cairo" "$log" | tail -n 1 | sed -E 's/.*Mittel ([0-9.]+) ms, hoechstens ([0-9.]+) ms.*/\1 (max \2)/')
    gpu=$(grep "Bildzeit nur GPU" "$log" | tail -n 1 | sed -E 's/.*Mittel ([0-9.]+) ms, hoechstens ([0-9.]+) ms.*/\1 (max \2)/')
    kill "$pid"; wait "$pid"
    printf '%-10s %-10s %10s %14s %14s %10s\n' "$renderer" "$size" "$first" "${cairo:--}" "${gpu:--}" "$cpu"
    rm -rf "$T"
  done
done

echo
printf '%-10s %-10s %-8s %10s\n' renderer size screen "idle CPU %"
for renderer in software default; do
  for size in 1280x720 2560x1440; do
    for screen in start dupes; do
      fresh_home
      w=${size%x*} h=${size#*x}
      extra=(QORB_SHOT=idle)
      if [[ $screen == dupes ]]; then
        # Two groups of copies, a pair and a triple, and a unique file.
        tree=$T/tree
        mkdir -p "$tree/a" "$tree/b" "$tree/c/sub"
        printf hello >"$tree/a/note.txt"; printf hello >"$tree/b/note.txt"
        head -c 4000 /dev/zero | tr '\0' x >"$tree/a/big.bin"
        cp "$tree/a/big.bin" "$tree/b/big.bin"; cp "$tree/a/big.bin" "$tree/c/sub/big copy.bin"
        printf unique >"$tree/u.txt"
        extra+=(QORB_DIR="$tree" QORB_AUTOSTART=1)
      fi
      run "${extra[@]}"
      xdotool windowsize --sync "$wid" "$w" "$h"
      xdotool windowfocus --sync "$wid"
      if [[ $screen == dupes ]]; then
        until grep -q "Suche fertig: " "$log" 2>/dev/null; do sleep 0.1; done
      fi
      # Away from the window, so no hover changes a frame.
      xdotool mousemove 0 $((h + 40))
      sleep 1.5
      cpu=$(idle_cpu)
      kill "$pid"; wait "$pid"
      printf '%-10s %-10s %-8s %10s\n' "$renderer" "$size" "$screen" "$cpu"
      rm -rf "$T"
    done
  done
done
