# The panel's buttons draw their change at once: after the forearm was turned by a drag of
# its X field, the panel's Undo shows the forearm back at rest in the frames that follow the
# click, with no other event: the settled picture equals the one a forced redraw (a move of
# the mouse over the view) gives.
source "$(dirname "$0")/lib/common.sh"
: "${KARVEL_BINARY:?}" "${KARVEL_SOURCE_DIR:?}"
figure="$KARVEL_SOURCE_DIR/assets/mannequin/Karvel.xml"
cd "$work" || fail "no work folder $work"
rm -f run.out run.err view-*.png

start_with_panel "$figure"
view_shot() { import -window root -crop 680x700+$left+$top +repage "$1" || fail "import failed"; }
settled() {
  local count
  count=$(frames)
  sleep 0.5
  [ "$(frames)" -eq "$count" ]
}
differing() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }

xdotool mousemove $(at 875 164) click 1 || fail "xdotool click on the tree failed"
wait_for 20 "the tree's selection line" grep -q '^selection: "elbow_ball_l"$' run.out
xdotool mousemove $(at 200 600) key j || fail "xdotool key j failed"
wait_for 20 "J to switch the limits off" grep -q '^IK off  limits off  pins 0$' run.out
wait_for 20 "the frames to settle" settled
view_shot view-rest.png
xdotool mousemove $(at 770 229) mousedown 1 mousemove_relative 40 0 mouseup 1 ||
  fail "xdotool drag of the X field failed"
wait_for 20 "the frames to settle after the drag" settled
view_shot view-turned.png
[ "$(differing view-rest.png view-turned.png)" -gt 500 ] || fail "the drag of X did not turn the forearm"

# The panel's Undo; the pointer stays on the button.
xdotool mousemove $(at 801 274) click 1 || fail "xdotool click on Undo failed"
wait_for 20 "the frames to settle after Undo" settled
view_shot view-undone.png
xdotool mousemove $(at 200 600) || fail "xdotool mousemove failed"
wait_for 20 "the frames to settle after the mouse move" settled
view_shot view-redrawn.png

status=0
close_and_wait || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after the close request, not 0"
stale=$(differing view-undone.png view-redrawn.png)
[ "$stale" -eq 0 ] || fail "after Undo the view differs from a forced redraw in $stale pixels"
[ "$(differing view-rest.png view-undone.png)" -lt 100 ] || fail "Undo did not bring the rest pose back"
echo "ok: Undo drew at once"
