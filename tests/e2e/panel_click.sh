# A quick click on the tool panel acts at once, as a person clicks: the panel was drawn in one
# frame only (frames come on demand) and the pointer reached it without a frame, yet the
# click must go to the panel, not to the scene, and its release must be seen without another
# event. The Mirror button with nothing selected says so on standard output.
source "$(dirname "$0")/lib/common.sh"
: "${KARVEL_BINARY:?}" "${KARVEL_SOURCE_DIR:?}"
figure="$KARVEL_SOURCE_DIR/assets/mannequin/Karvel.xml"
cd "$work" || fail "no work folder $work"
rm -f run.out run.err

start_with_panel "$figure"

# The Mirror button of the panel's Pose section, in the 1024x768 client area.
xdotool mousemove $(at 957 298) || fail "xdotool mousemove failed"
xdotool click 1 || fail "xdotool click failed"
wait_for 20 "the panel's Mirror button to answer (\"mirror: no part selected\" in run.out)" \
  grep -q '^mirror: no part selected$' run.out
! grep -q '^selection: ' run.out || fail "the click on the panel reached the scene: $(grep '^selection: ' run.out)"

status=0
close_and_wait || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after the close request, not 0"
echo "ok: the panel took the click"
