#!/usr/bin/env bash
# A tour of the jobs screen in the real program on an X server (DISPLAY set,
# e.g. by tools/with-xvfb), on a small tree made here.
#   jobs_tour.sh <case> <path to pallmoor>   (case: asjob, two, names, shots)
# asjob: "start as job" on the find screen, its toast's link to the jobs, the
#   card done with its figures, and its result opened on the find screen.
# two: two slowed jobs over one tree, paused and cancelled each on its own; a
#   restart while one runs brings both back cancelled, without a result.
# names: the add button twice in one minute, a delete and one more, then the
#   names the jobs start under.
# shots: the screen with jobs in several states, light, dark and Arabic.
# With SHOT_DIR set, the screenshots are kept there.
set -uo pipefail
case_name=$1
bin=$2
here=$(cd "$(dirname "$0")" && pwd)

source "$here/tour_lib.sh"

# Three files of 10, 20 and 30 bytes (60 B), and with "wide" forty folders
# that make a slowed walk last.
tree=$T/tree
mkdir -p "$tree/a" "$tree/b/c"
head -c 10 /dev/zero >"$tree/a/one.txt"
head -c 20 /dev/zero >"$tree/b/two.txt"
head -c 30 /dev/zero >"$tree/b/c/one.txt"
wide() { local i; for ((i = 0; i < 40; i++)); do mkdir -p "$tree/w$i"; printf x >"$tree/w$i/f"; done; }

# The job ids of the cards painted, in list order.
job_ids() { awk '$2 ~ /^job[0-9]+\.del$/ {sub(/^job/, "", $2); sub(/\.del$/, "", $2); print $2}' "$hits" 2>/dev/null; }
# Waits until $1 cards are painted and sets ids to their ids.
has_cards() { [[ $(job_ids | wc -l) -eq $1 ]]; }
wait_cards() {
  poll 20 has_cards "$1" || { fail "not $1 job cards: $(job_ids | tr '\n' ' ')"; return 1; }
  mapfile -t ids < <(job_ids)
}

# On the find screen, scans slowed by $1 ms a listing: the search started
# as a job twice, then the jobs screen by the toast's link, with both cards.
two_jobs() {
  start QORB_SLOW_MS="$1" QORB_DIR="$tree" QORB_MODE=find || exit 1
  at_1280
  wait_id asjob && click_id asjob
  wait_log_times "Auftrag gestartet: " 1
  click_id asjob
  wait_log_times "Auftrag gestartet: " 2
  wait_id toast.link && click_id toast.link
  wait_cards 2 || exit 1
}

if [[ $case_name == shots ]]; then
  in_each_look shots jobs_
  exit
fi
take_look

case $case_name in
  asjob)
    start QORB_DIR="$tree" QORB_MODE=find || exit 1
    at_1280
    wait_id asjob && click_id asjob
    wait_log "Auftrag gestartet: File search "
    wait_id toast.link && click_id toast.link
    wait_cards 1 || exit 1
    id=${ids[0]}
    wait_log "Auftrag fertig: File search " 20
    wait_id "job$id.open"
    no_id "job$id.pause" || fail "a done job offers pause"
    logged ", 3 / 60, " || fail "figures are not 3 matches and 60 bytes: $(grep 'Auftrag fertig' "$log")"
    shot done
    click_id "job$id.open"
    wait_gone "job$id.del"
    wait_id asjob  # the find screen with its panel
    wait_id find.sel.all || fail "the find screen does not show the job's result"
    shot opened
    stop TERM
    ;;
  two)
    wide
    # Each listing 2 s: the walks outlast the clicks up to the pause and the
    # cancel many times over, and a cancel is noticed within one listing.
    two_jobs 2000
    a=${ids[0]} b=${ids[1]}
    wait_id "job$a.pause"; wait_id "job$b.pause"
    click_id "job$a.pause"
    shot paused
    click_id "job$b.cancel"
    wait_log "Auftrag fertig: " 20
    wait_id "job$b.start"
    has_id "job$a.pause" || fail "the paused job stopped with the other"
    no_id "job$a.start" || fail "the paused job ended with the other"
    shot one_cancelled
    # "Resume" and "Pause" differ in width: the button's region tells them.
    resume_at=$(hit_rect "job$a.pause")
    click_id "job$a.pause"
    moved() { [[ $(hit_rect "job$a.pause") != "$resume_at" ]]; }
    poll 10 moved || fail "the paused job does not resume"
    stop TERM
    start QORB_DIR="$tree" QORB_MODE=jobs || exit 1
    at_1280
    wait_cards 2 || exit 1
    for id in "$a" "$b"; do
      wait_id "job$id.start"
      no_id "job$id.open" || fail "job $id offers a result after the restart"
      no_id "job$id.pause" || fail "job $id runs after the restart"
    done
    shot restarted
    stop TERM
    ;;
  names)
    start QORB_DIR="$tree" QORB_MODE=jobs || exit 1
    at_1280
    wait_id jobs.addf
    click_id jobs.addf; wait_cards 1
    click_id jobs.addf; wait_cards 2
    second=${ids[1]}
    click_id "job$second.del"; wait_cards 1
    click_id jobs.addf; wait_cards 2
    logged "Auftrag gestartet" && fail "an added job started by itself"
    # The settings are sealed: the start lines name the jobs.
    click_id jobs.all
    wait_log_times "Auftrag gestartet: " 2
    stop TERM
    mapfile -t names < <(sed -nE 's/.*Auftrag gestartet: (.*) \([0-9]+ laufen.*/\1/p' "$log")
    [[ ${#names[@]} -eq 2 ]] || fail "not two jobs started: ${names[*]}"
    [[ ${names[0]:-} =~ ^File\ search\ [0-2][0-9]:[0-5][0-9]$ ]] || fail "the first name is not the time: ${names[0]:-}"
    [[ ${names[1]:-} == "${names[0]:-} (2)" ]] || fail "the second name is not the first with (2): ${names[*]}"
    ;;
  shots)
    wide
    two_jobs 400
    click_id "job${ids[1]}.pause"
    click_id jobs.addd; wait_cards 3
    click_id jobs.addr; wait_cards 4
    mapfile -t all < <(job_ids)
    click_id "job${all[3]}.start"
    wait_id "job${all[3]}.open" 20
    xdotool mousemove --window "$wid" 5 5
    shot "${SHOT_NAME:-jobs}"
    stop TERM
    ;;
  *) echo "unknown case $case_name" >&2; exit 2 ;;
esac
[[ $failures -eq 0 ]] || { echo "$failures failures" >&2; exit 1; }
