# The panel's body type choice, clicked as a person clicks: the mannequin kneeling (from
# --pose) becomes the child, still kneeling. The combo at the panel's foot opens its list and
# the list's "child" opens the child's figure file; the knee keeps its turn, and the child's
# figure is what the run ends with.
source "$(dirname "$0")/lib/common.sh"
: "${KARVEL_BINARY:?}" "${KARVEL_SOURCE_DIR:?}"
assets="$KARVEL_SOURCE_DIR/assets/mannequin"
cd "$work" || fail "no work folder $work"
rm -f run.out run.err

start_with_panel --print-pose --pose "$assets/Karvel.poses/kneeling.pose" "$assets/Karvel.xml"

# The Body type combo at the panel's foot, then its list's fourth row, in the 1024x768 client area.
xdotool mousemove $(at 822 728) || fail "xdotool mousemove failed"
xdotool click 1 || fail "xdotool click failed"
# The list opens above the combo; its rows are white where the "Hands" header is blue, so
# the "child" row's pixel turning white says the list is shown and takes the next click.
child_row_shown() {
  import -window root -crop 1x1+"$(at 754 687 | tr ' ' '+')" +repage "$work/list.png" &&
    convert "$work/list.png" -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info: |
    awk '{ exit !($1 >= 245 && $2 >= 245 && $3 >= 245) }'
}
wait_for 20 "the body type list (its white \"child\" row at 754,687 in a screenshot)" child_row_shown
xdotool mousemove $(at 754 687) || fail "xdotool mousemove failed"
xdotool click 1 || fail "xdotool click failed"
wait_for 30 "the switch (\"body type child, the pose kept\" in run.out)" \
  grep -q '^body type child, the pose kept$' run.out
grep -q "^Open file $assets/Karvel-child.xml$" run.out || fail "the child's figure file was not opened"

status=0
close_and_wait || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after the close request, not 0"
# The knee still bent: its world turn is no identity.
knee="$(grep '^pose knee_ball_l ' run.out | tail -1)"
[ -n "$knee" ] || fail "no knee in the printed pose"
read -r _ _ m0 _ <<<"$knee"
awk -v m0="$m0" 'BEGIN { exit !(m0 < 0.99) }' || fail "the knee is not bent after the switch: $knee"
echo "ok: the child kneels"
