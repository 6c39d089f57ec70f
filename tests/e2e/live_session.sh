# The real window driven from outside, as a user drives it: no --yes, no --play. xdotool
# presses the loading window's OK, clicks the left forearm, drags it, presses F1 and the
# window is closed the way a window manager closes it. The program must end with status 0
# and print a pose in which only the forearm and its hand moved; the session's --record file
# replayed with --play must give that same pose (and, recorded again, the same steps).
# Each action is followed by a wait until an update step has seen it: the recording is written
# line by line, so the script polls it instead of hoping a sleep was long enough.
source "$(dirname "$0")/lib/common.sh"
: "${KARVEL_BINARY:?}" "${KARVEL_SOURCE_DIR:?}"
figure="$KARVEL_SOURCE_DIR/assets/mannequin/Karvel.xml"
rec="$work/live.rec"
cd "$work" || fail "no work folder $work"
rm -f live.out live.err live.rec replay.out replay.err replayed.rec rest.out rest.err screen.png \
  help.png

"$KARVEL_BINARY" --record "$rec" --print-pose "$figure" >live.out 2>live.err &
karvel_pid=$!

# The loading window: its OK button is disabled until loading ends, so it is clicked until
# the window goes away.
dismiss_loading_window ok
wait_for 30 "exactly one window titled \"Karvel 1.0\"" one_main_window
find_main_window
wait_for 10 "the recording's header in $rec" grep -q '^karvel-input 2$' "$rec"

# act DESCRIPTION PATTERN COMMAND...: runs the xdotool command, then waits until a recording
# line written after it matches PATTERN (a step has seen the change).
mark=0
seen_since_mark() { tail -n +$((mark + 1)) "$rec" | grep -Eq "$1"; }
act() {
  local what="$1" pattern="$2"
  shift 2
  mark=$(wc -l <"$rec")
  "$@" || fail "xdotool failed: $*"
  wait_for 10 "an update step to see $what (a line matching '$pattern' in $rec)" \
    seen_since_mark "$pattern"
}

# Click the forearm: selected.
act "the pointer on the forearm" ' x=590 y=360( |$)' xdotool mousemove $(at 590 360)
act "the press of the click" ' left=1' xdotool mousedown 1
act "the release of the click" ' left=0' xdotool mouseup 1
# Drag its end out to the side and up.
act "the press of the drag" ' left=1' xdotool mousedown 1
for point in "610 355" "640 350" "670 345" "700 340"; do
  set -- $point
  act "the pointer at $1,$2" " x=$1 y=$2( |$)" xdotool mousemove $(at "$1" "$2")
done
act "the release of the drag" ' left=0' xdotool mouseup 1
# F1: help page 2.
act "F1 down" ' f1=1' xdotool keydown F1
act "F1 up" ' f1=0' xdotool keyup F1

# The help text as the screen shows it: the top-left corner of help page 2, away from the
# dragged arm, matches the reference picture of that page.
help_on_screen() {
  import -window root -crop 400x360+"$left"+"$top" +repage screen.png &&
    convert "$KARVEL_SOURCE_DIR/tests/e2e/reference/help_page_2.png" -crop 400x360+0+0 +repage \
      help.png &&
    "$(dirname "$KARVEL_BINARY")/image_compare" screen.png help.png 0.001
}
wait_for 10 "help page 2 on the screen (compared with reference/help_page_2.png)" help_on_screen

status=0
close_and_wait || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after the close request, not 0"
grep -q '^pose ' live.out || fail "no pose printed at exit"
grep '^[0-9]' "$rec" | tail -1 | grep -Eq '^[0-9]+$' || fail "the recording does not end with its last step"

# Only the forearm and its hand moved.
rest_pose_run rest.out rest.err "$figure" || fail "the run for the rest pose failed"
python3 "$here/compare_pose.py" rest.out live.out "changed:$(left_arm_below_elbow)" ||
  fail "the pose printed at exit"

# The session replayed gives the same pose, and recording the replay gives the same steps.
run_karvel replay.out replay.err --play "$rec" --record replayed.rec "$figure" ||
  fail "the replay of $rec failed"
python3 "$here/compare_pose.py" live.out replay.out same || fail "the replayed pose"
diff <(grep -v '^#' "$rec") <(grep -v '^#' replayed.rec) >/dev/null ||
  fail "recording the replay of $rec gave other steps (replayed.rec)"

# A recording that cannot be played is refused before any window opens.
printf 'karvel-input 1\n3 left=maybe\n' >bad.rec
status=0
"$KARVEL_BINARY" --yes --play bad.rec "$figure" >bad.out 2>bad.err || status=$?
[ "$status" -eq 2 ] || fail "a bad recording gave exit status $status, not 2"
grep -q '^karvel: bad.rec:2: field "left" needs 0 or 1, not "maybe"$' bad.err ||
  fail "no clear message for the bad recording"
echo "ok: live session, its replay and a refused recording"
