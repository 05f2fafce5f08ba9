#!/usr/bin/env bash
# A tour of the rename screen in the real program on an X server (DISPLAY
# set, e.g. by tools/with-xvfb): the files of a small tree made here loaded
# by QORB_AUTOSTART and previewed through the demo rules (QORB_SHOT=rename),
# a row left out by a click, the rename confirmed and checked on disk with
# the list loaded anew, and the undo that brings the old names back.
#   rename_tour.sh <case> <path to pallmoor>   (case: rename, shots)
# shots: the preview at 1280 x 720 in the light and dark theme and in
# Arabic. With SHOT_DIR set, the screenshots are kept there.
set -uo pipefail
case_name=$1
bin=$2
here=$(cd "$(dirname "$0")" && pwd)

source "$here/tour_lib.sh"
if [[ $case_name == shots ]]; then
  in_each_look shot rename_
  exit
fi
take_look

# photos: three camera files with their capture time in the EXIF header;
# trip: one whose new name a folder holds already (folders are not loaded);
# zz: two names that tidy up to the same name. Modification times decide
# the dates the demo rules put in front.
tree=$T/tree
python3 - "$tree" <<'PY'
import os, struct, sys
root = sys.argv[1]

def jpeg(taken):
    # SOI, an APP1 Exif segment (little-endian TIFF: IFD0 points to the Exif
    # IFD, which holds DateTimeOriginal), EOI.
    date = taken.encode() + b"\0"
    ifd0 = struct.pack("<H", 1) + struct.pack("<HHII", 0x8769, 4, 1, 26) + struct.pack("<I", 0)
    exif = struct.pack("<H", 1) + struct.pack("<HHII", 0x9003, 2, len(date), 44) + struct.pack("<I", 0)
    tiff = b"II*\0" + struct.pack("<I", 8) + ifd0 + exif + date
    body = b"Exif\0\0" + tiff
    return b"\xff\xd8\xff\xe1" + struct.pack(">H", len(body) + 2) + body + b"\xff\xd9"

def put(rel, data, mtime):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    os.utime(path, (mtime, mtime))

day = {"14": 1720951200, "15": 1721037600, "01": 1722506400}  # 2024-07-14, -07-15, -08-01 10:00 UTC
for n in ("0001", "0002", "0010"):
    put("photos/IMG_%s.jpg" % n, jpeg("2023:05:0%d 09:30:00" % (int(n) % 9 + 1)), day["14"])
put("trip/IMG_0003.jpg", jpeg("2023:06:01 12:00:00"), day["01"])
os.makedirs(os.path.join(root, "trip", "2024-08-01_Holiday_0003.jpg"))
put("zz/a b.txt", b"one", day["15"])
put("zz/a_b.txt", b"two", day["15"])
PY
names() { (cd "$tree" && find . -type f | sort | tr '\n' ' '); }
before=$(names)

start QORB_MODE=rename QORB_DIR="$tree" QORB_AUTOSTART=1 QORB_SHOT=rename || exit 1
at_1280
wait_log "Umbenennen: 6 Eintraege geladen"
wait_id ren.filter
if [[ $case_name == shot ]]; then
  shot "${SHOT_NAME:-rename}"
  stop TERM
  exit $((failures > 0))
fi

# The rows start 70 below the preview area's top, which lies 10 above the
# filter field; row 0 is photos/IMG_0001.jpg.
read -r fx fy _ _ <<<"$(hit_rect ren.filter)"
row_y() { awk -v y="$fy" -v i="$1" 'BEGIN {printf "%d", y - 10 + 70 + 30 * i + 15}'; }
shot loaded
mark_hits
xdotool mousemove --window "$wid" "$(awk -v x="$fx" 'BEGIN {printf "%d", x - 400}')" "$(row_y 0)" click 1
wait_settled
shot excluded

click_id ren.go
wait_id cf.yes
shot confirm
click_id cf.yes
renamed="./photos/2024-07-14_Holiday_0002.jpg ./photos/2024-07-14_Holiday_0010.jpg ./photos/IMG_0001.jpg ./trip/IMG_0003.jpg ./zz/a b.txt ./zz/a_b.txt "
on_disk() { [[ $(names) == "$1" ]]; }
poll 20 on_disk "$renamed" || fail "after the rename: $(names)"
wait_log_times "Eintraege geladen" 2
# The report of the run; the list behind it is loaded anew.
wait_id msg.ok
shot report
click_id msg.ok
wait_gone msg.ok

click_id ren.undo
wait_id cf.yes
click_id cf.yes
poll 20 on_disk "$before" || fail "after the undo: $(names)"
wait_log_times "Eintraege geladen" 3
wait_id msg.ok
click_id msg.ok
wait_gone msg.ok
shot undone
stop TERM
exit $((failures > 0))
