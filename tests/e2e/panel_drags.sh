# Numbers on the panel follow a drag, however quick: the press, the move and the release of
# each drag arrive before the next frame. Dragging the selected forearm's X field turns it
# (the pose printed at exit), dragging the light's intensity changes the picture of the view.
source "$(dirname "$0")/lib/common.sh"
: "${KARVEL_BINARY:?}" "${KARVEL_SOURCE_DIR:?}"
figure="$KARVEL_SOURCE_DIR/assets/mannequin/Karvel.xml"
cd "$work" || fail "no work folder $work"
rm -f run.out run.err view-*.png

start_with_panel --print-pose "$figure"
# The view's part of the screen (the panel's own numbers left out).
view_shot() { import -window root -crop 680x700+$left+$top +repage "$1" || fail "import failed"; }
settled() {
  local count
  count=$(frames)
  sleep 0.5
  [ "$(frames)" -eq "$count" ]
}

# forearm_l in the tree; J in the view switches the limits off (the forearm's X is limited).
xdotool mousemove $(at 875 164) click 1 || fail "xdotool click on the tree failed"
wait_for 20 "the tree's selection line" grep -q '^selection: "elbow_ball_l"$' run.out
xdotool mousemove $(at 200 600) key j || fail "xdotool key j failed"
wait_for 20 "J to switch the limits off" grep -q '^IK off  limits off  pins 0$' run.out
wait_for 20 "the frames to settle" settled
view_shot view-before.png

xdotool mousemove $(at 770 229) mousedown 1 mousemove_relative 40 0 mouseup 1 ||
  fail "xdotool drag of the X field failed"
wait_for 20 "the frames to settle after the drag of X" settled
view_shot view-turned.png
# The light's intensity slider, at the panel's foot.
xdotool mousemove $(at 830 660) mousedown 1 mousemove_relative 60 0 mouseup 1 ||
  fail "xdotool drag of the light slider failed"
wait_for 20 "the frames to settle after the drag of the light" settled
view_shot view-light.png

status=0
close_and_wait || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after the close request, not 0"
grep -q '^pose elbow_ball_l 1 0 0 0 0 1 0 0 0 0 1 0 ' run.out &&
  fail "the drag of X left the forearm at rest: $(grep '^pose elbow_ball_l' run.out)"
grep -q '^pose elbow_ball_l ' run.out || fail "no pose line for elbow_ball_l"
light=$(compare -metric AE view-turned.png view-light.png null: 2>&1)
[ "${light%% *}" -gt 1000 ] 2>/dev/null ||
  fail "the drag of the light's intensity changed $light pixels of the view, not more than 1000"
echo "ok: both drags acted (light: $light pixels)"
