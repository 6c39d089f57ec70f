# The panel lets the keyboard go: a click in the tree selects and prints the selection line; a
# number typed into the selected part's X field (CTRL+click) keeps its keys, J among them,
# from the scene; Return gives them back, so that J then switches the limits off; a click in
# the view after typing is not swallowed: it selects there (nothing under it: "none").
source "$(dirname "$0")/lib/common.sh"
: "${KARVEL_BINARY:?}" "${KARVEL_SOURCE_DIR:?}"
figure="$KARVEL_SOURCE_DIR/assets/mannequin/Karvel.xml"
cd "$work" || fail "no work folder $work"
rm -f run.out run.err

start_with_panel "$figure"
limits_lines() { grep -c '^IK off  limits o[nf]*  pins 0$' run.out; }
settled() {
  local count
  count=$(frames)
  sleep 0.5
  [ "$(frames)" -eq "$count" ]
}

# forearm_l in the tree, then its X field, in the 1024x768 client area.
xdotool mousemove $(at 875 164) click 1 || fail "xdotool click on the tree failed"
wait_for 20 "the tree's selection line (\"selection: \\\"elbow_ball_l\\\"\" in run.out)" \
  grep -q '^selection: "elbow_ball_l"$' run.out
xdotool mousemove $(at 762 229) keydown ctrl click 1 keyup ctrl || fail "xdotool CTRL+click failed"
wait_for 20 "the frames to settle after the CTRL+click" settled
xdotool type --delay 50 "j12" || fail "xdotool type failed"
xdotool key Return || fail "xdotool key Return failed"
sleep 0.5
[ "$(limits_lines)" -eq 0 ] || fail "a J typed into the field reached the scene: $(grep limits run.out)"
xdotool key j || fail "xdotool key j failed"
wait_for 20 "J after Return to switch the limits (\"IK off  limits off  pins 0\" in run.out)" \
  grep -q '^IK off  limits off  pins 0$' run.out

# Type again, then click the background of the view at once: the click selects there.
xdotool mousemove $(at 762 229) keydown ctrl click 1 keyup ctrl || fail "xdotool CTRL+click failed"
wait_for 20 "the frames to settle after the CTRL+click" settled
xdotool type --delay 50 "5" || fail "xdotool type failed"
xdotool mousemove $(at 200 600) click 1 || fail "xdotool click in the view failed"
wait_for 20 "the click in the view to select (\"selection: none\" in run.out)" \
  grep -q '^selection: none$' run.out
xdotool key j || fail "xdotool key j failed"
wait_for 20 "J after the click to switch the limits on again" \
  grep -q '^IK off  limits on  pins 0$' run.out

# Exactly the two presses of J in the view switched the limits; the one typed did not.
[ "$(limits_lines)" -eq 2 ] || fail "the limits switched $(limits_lines) times, not 2: $(grep limits run.out)"

status=0
close_and_wait || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after the close request, not 0"
echo "ok: the panel let the keyboard go"
