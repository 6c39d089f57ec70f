# Pose files end to end: CTRL+S writes Karvel.pose beside the figure; a new run with --pose
# prints the same pose; CTRL+L reads it back over another drag; a broken pose file is
# reported on standard error, leaves the rest pose and ends with status 1.
source "$(dirname "$0")/lib/common.sh"
: "${KARVEL_BINARY:?}" "${KARVEL_SOURCE_DIR:?}"
recordings="$KARVEL_SOURCE_DIR/tests/e2e/recordings"
cd "$work" || fail "no work folder $work"
rm -rf figure ./*.out ./*.err
mkdir figure
cp "$KARVEL_SOURCE_DIR/assets/mannequin/Karvel.xml" "$KARVEL_SOURCE_DIR/assets/mannequin/mannequin.obj" figure/
pose_lines() { awk '$1 == "pose" && NF == 18' "$1"; }

run_karvel saved.out saved.err --play "$recordings/drag_then_save.rec" figure/Karvel.xml ||
  fail "the run that saves ended with status $?"
grep -qx "pose written to \"figure/Karvel.pose\"" saved.out || fail "no line names the pose file"
[ "$(head -n 1 figure/Karvel.pose)" = "karvel-pose 1" ] || fail "figure/Karvel.pose has no header"
[ "$(tail -n 1 figure/Karvel.pose)" = "end" ] || fail "figure/Karvel.pose has no end line"
echo "saved: $(grep -c '^node ' figure/Karvel.pose) node lines"

rest_pose_run rest.out rest.err figure/Karvel.xml || fail "the rest run failed"
python3 "$here/compare_pose.py" rest.out saved.out "changed:$(left_arm_below_elbow)" ||
  fail "the saved run's pose is not the drag"

run_karvel posed.out posed.err --pose figure/Karvel.pose --play quiet.rec figure/Karvel.xml ||
  fail "the --pose run ended with status $?"
grep -qx "pose read from \"figure/Karvel.pose\"" posed.out || fail "no line says the pose was read"
diff <(pose_lines saved.out) <(pose_lines posed.out) >pose.diff ||
  fail "--pose printed another pose than the run that saved it (pose.diff)"
echo "--pose: the same printed pose"

run_karvel reloaded.out reloaded.err --play "$recordings/drag_then_reload.rec" figure/Karvel.xml ||
  fail "the run that reloads ended with status $?"
diff <(pose_lines saved.out) <(pose_lines reloaded.out) >reload.diff ||
  fail "CTRL+L did not bring back the saved pose (reload.diff)"
echo "CTRL+L: the saved pose again"

sed 's/ elbow_ball_l$/ elbow_ball_x/' figure/Karvel.pose >broken.pose
status=0
run_karvel broken.out broken.err --pose broken.pose --play quiet.rec figure/Karvel.xml || status=$?
[ "$status" -eq 1 ] || fail "a broken --pose file ended with status $status, not 1"
grep -q '^Karvel: pose file "broken.pose" not read: line [0-9]*: the figure has no node "elbow_ball_x"$' broken.err ||
  fail "standard error does not name the unknown node"
python3 "$here/compare_pose.py" rest.out broken.out same || fail "a broken pose file changed the pose"
echo "ok: pose files"
