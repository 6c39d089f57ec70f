# The interactive window draws only when its picture changes: started with --yes and no
# --frames it prints "frame N drawn" for each frame. Once the figure is shown, two seconds at
# rest draw nothing; the pointer moving over the window without a button draws nothing;
# F1 (help page 2) draws one frame; a status message draws when it comes and when it goes;
# an orbit with the middle button draws.
source "$(dirname "$0")/lib/common.sh"
: "${KARVEL_BINARY:?}" "${KARVEL_SOURCE_DIR:?}"
figure="$KARVEL_SOURCE_DIR/assets/mannequin/Karvel.xml"
cd "$work" || fail "no work folder $work"
rm -f run.out run.err screen.png help.png

"$KARVEL_BINARY" --yes "$figure" >run.out 2>run.err &
karvel_pid=$!
wait_for 30 "exactly one window titled \"Karvel 1.0\"" one_main_window
wait_for 30 "the first frame (\"frame 1 drawn\" in run.out)" drawn 1
find_main_window

# A frame drawn before the first update step has no outlines, and the step's frame follows:
# at most two frames, then the outlined figure is on the screen.
outlined() {
  import -window root -crop 1024x708+"$left"+$((top + 60)) +repage screen.png &&
    [ "$(convert screen.png txt:- | awk -F'[(),]' 'NR > 1 && $3 < 60 && $4 < 60 && $5 < 60 {n++}
         END {print n + 0}')" -gt 2000 ]
}
wait_for 30 "the outlined figure on the screen" outlined
start=$(frames)
[ "$start" -le 2 ] || fail "$start frames drawn to show the figure at rest, not 1 or 2"
# The rest is the test: whatever the time, no frame may follow.
sleep 2
[ "$(frames)" -eq "$start" ] || fail "$(($(frames) - start)) frames drawn in 2 s at rest, not 0"

# The pointer crosses the figure with no button down, then F1 shows help page 2. Once that
# page is on the screen every frame before it has been drawn: F1's must be the only one.
for point in "300 300" "450 330" "590 360" "700 400"; do
  xdotool mousemove $(at $point) || fail "xdotool mousemove failed"
done
# F1 is held until a step has seen it (its frame comes), as a press and release within one
# step would go unseen.
xdotool keydown F1 || fail "xdotool keydown F1 failed"
wait_for 20 "the frame of F1 (\"frame $((start + 1)) drawn\" in run.out)" drawn $((start + 1))
xdotool keyup F1 || fail "xdotool keyup F1 failed"
help_on_screen() {
  import -window root -crop 400x360+"$left"+"$top" +repage screen.png &&
    convert "$KARVEL_SOURCE_DIR/tests/e2e/reference/help_page_2.png" -crop 400x360+0+0 +repage \
      help.png &&
    "$(dirname "$KARVEL_BINARY")/image_compare" screen.png help.png 0.001
}
wait_for 20 "help page 2 on the screen (compared with reference/help_page_2.png)" help_on_screen
[ "$(frames)" -eq $((start + 1)) ] ||
  fail "$(($(frames) - start)) frames drawn for the pointer moves and F1, not 1"

# A status message draws a frame when it appears and one when it goes, four seconds later,
# and none between: the loop wakes once for its end. M with nothing selected says so.
xdotool keydown m || fail "xdotool keydown m failed"
wait_for 20 "the message \"mirror: no part selected\" in run.out" \
  grep -q '^mirror: no part selected$' run.out
xdotool keyup m || fail "xdotool keyup m failed"
wait_for 20 "the frame of the message (\"frame $((start + 2)) drawn\" in run.out)" drawn $((start + 2))
wait_for 30 "the frame of the message going (\"frame $((start + 3)) drawn\" in run.out)" \
  drawn $((start + 3))
sleep 1
[ "$(frames)" -eq $((start + 3)) ] ||
  fail "$(($(frames) - start - 1)) frames drawn for the message, not 2 (it came and went)"
start=$((start + 2))

# An orbit, a drag with the middle button, changes the view: frames again. The drag is paced
# like a hand's; under a heavy load its events may all fall into one update step, which sees no
# motion, so it is tried again until a frame comes.
orbit() {
  xdotool mousemove $(at 500 380) mousedown 2 || return 1
  for x in 520 540 560 580 600; do
    xdotool sleep 0.03 mousemove $(at $x 380) || return 1
  done
  xdotool mouseup 2
  drawn $((start + 2))
}
wait_for 30 "a frame of the orbit (\"frame $((start + 2)) drawn\" in run.out)" orbit

status=0
close_and_wait || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after the close request, not 0"
last=$(frames)
grep -q "^frames drawn: $last$" run.out || fail "the count at exit is not the $last frames logged"
echo "ok: $last frames, none at rest or for the pointer alone"
